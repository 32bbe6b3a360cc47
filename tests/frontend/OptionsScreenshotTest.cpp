#include "frontend/OptionsScreen.h"

#include "framework/gui/GUIEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "platform/Core.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::HasHueOf;
using QLMTest::IsInk;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

// A box of the screen in whole pixels, right and bottom included.
struct SBox
{
    int x1 = kScreenWidth, y1 = kScreenHeight, x2 = -1, y2 = -1;

    bool IsEmpty() const { return x2 < x1 || y2 < y1; }
    void Add(int x, int y)
    {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    bool Holds(const SBox& inner) const
    {
        return inner.x1 >= x1 && inner.y1 >= y1 && inner.x2 <= x2 && inner.y2 <= y2;
    }
};

std::ostream& operator<<(std::ostream& out, const SBox& box)
{
    return out << "(" << box.x1 << "," << box.y1 << ")-(" << box.x2 << "," << box.y2 << ")";
}

// The white of a missing picture: the parchment, the check boxes' patches and the glints all keep
// some yellow, so nothing painted is this white.
bool IsBlankWhite(std::uint32_t color)
{
    return Channel(color, 16) >= 248 && Channel(color, 8) >= 248 && Channel(color, 0) >= 248;
}

// The options as the main menu opens them, over an empty screen, with the system cursor chosen so
// that one box shows its "on" look and the other its "off" look.
class COptionsCamera : public QLMTest::CScreenshotCamera
{
public:
    COptionsScreen* m_pOptions = nullptr;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        m_pCore->Ini_SetInt("SYSTEM", "SysCursor", 1);
        m_pOptions = new COptionsScreen();
        m_pOptions->SetLayer(15.0f);
        m_pEntityManager->AddEntity(m_pOptions);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pOptions->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

using OptionsScreenshotTest = QLMTest::CScreenshotTest;

// The window on its parchment: the title and the four labels in ink on the parchment, each
// label left of its control with a gap; the sliders and the boxes painted (no white square), the
// buttons in their tints with their captions on them, and nothing beside the frame.
TEST_F(OptionsScreenshotTest, TheOptionsStandOnTheirParchment)
{
    auto* game = new COptionsCamera();
    std::vector<std::uint32_t> frame;
    float wx = 0.0f, wy = 0.0f;
    std::map<std::string, SBox> controls;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/options.png", frame,
                      [&]
                      {
                          wx = game->m_pOptions->GetWindow()->GetWorldX();
                          wy = game->m_pOptions->GetWindow()->GetWorldY();
                          for (CEntity* child : game->m_pOptions->GetWindow()->m_Children)
                          {
                              if (const auto* control = dynamic_cast<CGUIEntity*>(child))
                              {
                                  const CRect& r = control->m_Rect;
                                  controls[child->GetName()] = {
                                      static_cast<int>(r.x1), static_cast<int>(r.y1),
                                      static_cast<int>(r.x2) - 1, static_cast<int>(r.y2) - 1};
                              }
                          }
                      }));
    ASSERT_EQ(wx, 400.0f);
    ASSERT_EQ(wy, 290.0f);
    ASSERT_EQ(controls.size(), 7u);
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };

    // The panel's art: the parchment is the middle 440 of its 512 pixels, the panel drawn 1.1 wide.
    const SBox panel{118, 34, 681, 545};
    const SBox parchment{158, 70, 642, 509};

    // Rows with letters above the buttons, in runs: the title, then the four labels left of the
    // controls, all in ink. A letter is ink where the picture drawn without texts differs, so the
    // controls' dark wood is never taken for one.
    std::vector<SBox> texts;
    const auto isText = [&](int x, int y)
    {
        const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
        return m_LastShown[i] != m_LastBehind[i];
    };
    // Below the parchment's shaded top rim.
    for (int y = parchment.y1 + 15; y < controls["OK"].y1; ++y)
    {
        SBox row;
        for (int x = parchment.x1; x <= parchment.x2; ++x)
        {
            if (isText(x, y) && IsInk(at(x, y)))
                row.Add(x, y);
        }
        if (row.IsEmpty())
            continue;
        if (texts.empty() || texts.back().y2 < y - 1)
            texts.push_back(row);
        texts.back().Add(row.x1, y);
        texts.back().Add(row.x2, y);
    }
    ::testing::Message found;
    for (const SBox& text : texts)
        found << " " << text;
    ASSERT_EQ(texts.size(), 5u) << "the title and four labels, found" << found;
    const SBox& title = texts[0];
    EXPECT_TRUE(parchment.Holds(title)) << "the title at " << title;
    EXPECT_NEAR((title.x1 + title.x2) / 2.0, wx, 3.0) << "the title in the middle";
    const char* const labelled[] = {"music", "sound", "windowed", "sys_cursor"};
    for (std::size_t i = 0; i < std::size(labelled); ++i)
    {
        const SBox& label = texts[i + 1];
        const SBox& control = controls[labelled[i]];
        SCOPED_TRACE(labelled[i]);
        EXPECT_TRUE(parchment.Holds(label)) << "the label at " << label;
        EXPECT_LT(label.x2 + 8, control.x1) << "the label ends clear of its control";
        EXPECT_TRUE(label.y1 >= control.y1 && label.y2 <= control.y2) << "the label beside its control";
        // The first capital's middle (no tail of a "y" below it) on the control's middle: the
        // slider labels once stood higher than their rails.
        SBox letters;
        for (int y = label.y1; y <= label.y2; ++y)
        {
            for (int x = label.x1; x < label.x1 + 10; ++x)
            {
                if (isText(x, y) && IsInk(at(x, y)))
                    letters.Add(x, y);
            }
        }
        EXPECT_NEAR((letters.y1 + letters.y2) / 2.0, (control.y1 + control.y2) / 2.0, 3.0)
            << "the label at " << letters << " beside " << control;
    }

    // The controls, painted: no white square, the boxes' "on" look apart from the "off" one, and
    // the rails' wood darker than any parchment; boxes and rails stand on the parchment.
    // The pixels of the kind inside a box: how many, and the box round them.
    const auto pixelsIn = [&](const SBox& box, const auto& isOfKind)
    {
        std::pair<int, SBox> found{0, SBox{}};
        for (int y = box.y1; y <= box.y2; ++y)
        {
            for (int x = box.x1; x <= box.x2; ++x)
            {
                if (isOfKind(x, y))
                {
                    ++found.first;
                    found.second.Add(x, y);
                }
            }
        }
        return found;
    };
    const auto isBlankWhite = [&](int x, int y) { return IsBlankWhite(at(x, y)); };
    const auto area = [](const SBox& box) { return (box.x2 - box.x1 + 1) * (box.y2 - box.y1 + 1); };
    const auto isWood = [](std::uint32_t c) { return Channel(c, 16) + Channel(c, 8) + Channel(c, 0) < 500; };
    for (const char* name : {"windowed", "sys_cursor"})
    {
        SCOPED_TRACE(name);
        const SBox& box = controls[name];
        EXPECT_TRUE(parchment.Holds(box));
        EXPECT_LT(pixelsIn(box, isBlankWhite).first, area(box) / 20);
        const int middleX = (box.x1 + box.x2) / 2, middleY = (box.y1 + box.y2) / 2;
        EXPECT_TRUE(isWood(at(box.x1 + 5, middleY)) && isWood(at(box.x2 - 5, middleY)) &&
                    isWood(at(middleX, box.y1 + 5)) && isWood(at(middleX, box.y2 - 5)))
            << "the box's wooden frame";
    }
    // The tick: pixels of the "on" look far from the same pixels of the "off" look.
    int tick = 0;
    const SBox off = controls["windowed"], on = controls["sys_cursor"];
    for (int y = 0; y <= off.y2 - off.y1; ++y)
    {
        for (int x = 0; x <= off.x2 - off.x1; ++x)
        {
            const std::uint32_t a = at(off.x1 + x, off.y1 + y), b = at(on.x1 + x, on.y1 + y);
            int distance = 0;
            for (const int shift : {16, 8, 0})
                distance += std::abs(Channel(a, shift) - Channel(b, shift));
            tick += distance > 150 ? 1 : 0;
        }
    }
    EXPECT_GT(tick, 40) << "the ticked box shows its tick";
    for (const char* name : {"music", "sound"})
    {
        SCOPED_TRACE(name);
        const SBox& slider = controls[name];
        EXPECT_TRUE(parchment.Holds(slider));
        EXPECT_LT(pixelsIn(slider, isBlankWhite).first, area(slider) / 20);
        const int middle = (slider.y1 + slider.y2) / 2;
        int wood = 0;
        for (int x = slider.x1 + 5; x < slider.x1 + 105; ++x)
            wood += isWood(at(x, middle)) ? 1 : 0;
        EXPECT_GT(wood, 90) << "the rail";
    }

    // Each button in its tint with its caption on it, and on the parchment.
    const struct
    {
        const char* name;
        std::uint32_t tint;
    } buttons[] = {{"OK", 0xFFBF4899}, {"CREDITS", 0xFFFF7200}, {"CANCEL", 0xFFB0DE18}};
    for (const auto& button : buttons)
    {
        SCOPED_TRACE(button.name);
        const SBox& look = controls[button.name];
        const auto [count, caption] = pixelsIn(look, isText);
        EXPECT_GT(count, 60) << "the caption's letters";
        EXPECT_TRUE((SBox{look.x1 + 8, look.y1 + 8, look.x2 - 8, look.y2 - 8}.Holds(caption)))
            << "the caption at " << caption << " on its button";
        EXPECT_TRUE(parchment.Holds(caption)) << "the caption at " << caption;
        EXPECT_TRUE(HasHueOf(at(look.x1 + 22, (look.y1 + look.y2) / 2), button.tint));
    }

    // Outside the buttons' rows: no letter on the frame round the parchment, and nothing beside
    // the frame.
    int lettersOnFrame = 0, drawnBeside = 0;
    for (int y = 0; y < kScreenHeight; ++y)
    {
        if (y >= controls["OK"].y1 && y <= controls["OK"].y2)
            continue;
        for (int x = 0; x < kScreenWidth; ++x)
        {
            const bool inPanel = panel.Holds({x, y, x, y});
            if (!inPanel)
                drawnBeside += (at(x, y) & 0x00FFFFFFu) != 0 ? 1 : 0;
            else if (!parchment.Holds({x, y, x, y}))
                lettersOnFrame += isText(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(lettersOnFrame, 0);
    EXPECT_EQ(drawnBeside, 0);
}

} // namespace
