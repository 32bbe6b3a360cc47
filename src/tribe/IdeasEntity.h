#pragma once

#include "framework/scene/ScreenEntity.h"

#include <string>

namespace QLMFramework
{

class CSprite;

// The thought bubble over a person: a cloud with one idea's picture on it. It counts its time
// down once fully faded in; its person closes it when the time has run out.
class CIdeasEntity : public CScreenEntity
{
public:
    // Invisible, fading in, with a second to show.
    explicit CIdeasEntity(const std::string& idea);

    // The fading first; the time runs only at full opacity and stops at 0.
    void Update(float dt) override;
    // Cloud, then idea, white at the bubble's alpha.
    void Render() override;

    const std::string& GetIdea() const { return m_sIdea; }
    float GetTimeLeft() const { return m_fTimeLeft; }
    void SetTimeLeft(float seconds) { m_fTimeLeft = seconds; }

private:
    std::string m_sIdea;
    CSprite* m_pBackground = nullptr;
    CSprite* m_pIdea = nullptr;
    float m_fTimeLeft = 1.0f;
};

} // namespace QLMFramework
