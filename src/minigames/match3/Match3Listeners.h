#pragma once

namespace QLMFramework
{

// How the cells, pieces and stones of the match-three board report to the field. Every operation
// takes the reporter's column and row and has an empty default. Reporters hold their listener as
// a plain pointer; the field outlives them, since they are its descendants.

class CCellListener
{
public:
    // The left button went down over the cell.
    virtual void OnCellPressed(int /*column*/, int /*row*/) {}
    // The left button went up after a press on this cell, wherever the mouse is now.
    virtual void OnCellReleased(int /*column*/, int /*row*/) {}
    virtual void OnCellEnter(int /*column*/, int /*row*/) {}
    virtual void OnCellLeave(int /*column*/, int /*row*/) {}
    // The fly-in ended.
    virtual void OnCellOpened(int /*column*/, int /*row*/) {}
    // The close ended; the cell removes itself right after.
    virtual void OnCellClosed(int /*column*/, int /*row*/) {}

protected:
    ~CCellListener() = default;
};

// Each call comes from the piece's own update (or a neighbour's settling) after the animation has
// been let go, so the listener may start a new one or move the piece in its grid.
class CItemListener
{
public:
    virtual void OnItemAppeared(int /*column*/, int /*row*/) {}
    // The piece reports the cell it has arrived at.
    virtual void OnItemMoved(int /*column*/, int /*row*/) {}
    // The piece kills itself right after.
    virtual void OnItemDestroyed(int /*column*/, int /*row*/) {}

protected:
    ~CItemListener() = default;
};

// A stone keeps the field as its listener, but nothing of a stone needs telling yet.
class CStoneListener
{
protected:
    ~CStoneListener() = default;
};

} // namespace QLMFramework
