#pragma once

#include "framework/gui/MyButtonEntity.h"

#include <string>

namespace QLMFramework
{

// The island screen's "Task" button, which reopens the new-task window. It draws its backdrop
// "BgTaskBttn" in the screen's top-left corner, and the island asks it whether the mouse lies on
// that backdrop, where clicks must not reach the island.
class CTaskButtonEntity : public CMyButtonEntity
{
public:
    // The listener is not owned and must outlive the button.
    CTaskButtonEntity(const std::string& name, CButtonListener* listener);

    // The backdrop at the screen's corner, with the button's world alpha, then the button over it.
    void Render() override;

    // Whether the screen point lies in the bounding box of "BgTaskBttn" placed at (0, 0), also
    // where the button's own hit rectangle does not reach. False without that sprite.
    virtual bool IsOverBackground(float x, float y) const;
};

} // namespace QLMFramework
