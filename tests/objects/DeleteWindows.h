#pragma once

#include "framework/gui/BestTextEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"

#include <gtest/gtest.h>

#include <string>

// What an object's delete request leaves on the screen stack.
namespace QLMTest
{

// The window on top of the screen stack, taken off it and killed so that the next one is the top;
// null without one.
inline QLMFramework::CEntity* TakeTopWindow(QLMFramework::EntityManager& manager)
{
    if (manager.GetScreenStack().empty())
        return nullptr;
    QLMFramework::CEntity* window = manager.GetScreenStack().back();
    manager.RemoveScreen(window);
    window->Kill();
    return window;
}

// The window a delete request opened over the island's windows: the "delete" question without a
// message name, else the named message with its text above the window's middle.
inline ::testing::AssertionResult IsDeleteWindow(QLMFramework::CEntity* window, const char* message,
                                                 const std::string& text, float textY)
{
    if (!window)
        return ::testing::AssertionFailure() << "no window";
    if (window->m_fLayer != 43.0f)
        return ::testing::AssertionFailure() << "on layer " << window->m_fLayer;
    if (!message)
    {
        if (!dynamic_cast<QLMFramework::CQuestionScreen*>(window) || window->GetName() != "delete")
            return ::testing::AssertionFailure() << "not the delete question but " << window->GetName();
        return ::testing::AssertionSuccess();
    }
    auto* shown = dynamic_cast<QLMFramework::CWinMiniGameScreen*>(window);
    if (!shown || shown->GetName() != message || !shown->GetText())
        return ::testing::AssertionFailure() << "not the message " << message << " but " << window->GetName();
    if (shown->GetText()->m_sText != text || shown->GetText()->m_fY != textY)
        return ::testing::AssertionFailure()
               << "says \"" << shown->GetText()->m_sText << "\" at " << shown->GetText()->m_fY;
    return ::testing::AssertionSuccess();
}

} // namespace QLMTest
