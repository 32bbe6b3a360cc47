#pragma once

#include "platform/Quad.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace QLMFramework
{

// One text as a font drew it, on the screen: the box its glyphs cover, the box it was laid out in
// when it was drawn into one, its colour (the glyphs' fill; their outline stays dark) and the
// height of a line.
struct STextDrawn
{
    std::string text;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    bool bBoxed = false;
    float boxX1 = 0.0f, boxY1 = 0.0f, boxX2 = 0.0f, boxY2 = 0.0f;
    std::uint32_t color = 0; // ARGB
    float lineHeight = 0.0f;
};

// Tests look at every text the fonts draw: the watcher hears each one as it is drawn; an empty one
// stops the watching. The game itself never watches.
void WatchTexts(std::function<void(const STextDrawn&)> watcher);
// While hidden, fonts lay their texts out and tell the watcher but draw nothing, so a picture can be
// drawn again without them: what lies behind the texts.
void HideTexts(bool hidden);
// While a fill is given, fonts draw every text's glyphs in it, fully opaque, whatever their own
// colour: a picture drawn so shows where a text can be seen at all, however faint its own colour.
void ProbeTexts(std::optional<std::uint32_t> fill);
// The pictures around the texts: the watcher hears each quad a sprite hands the core, so a test
// can tell on which window's frame a text was drawn; an empty one stops the watching.
void WatchSprites(std::function<void(const SQuad&)> watcher);

} // namespace QLMFramework
