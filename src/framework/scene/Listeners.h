#pragma once

#include <string>

namespace QLMFramework
{

// Listener interfaces are extra bases of the screens and objects that own widgets, timers or ask
// questions; one listener tells its widgets apart by name (timers by id). Every operation has an
// empty default. Widgets hold their listener as a plain reference and never delete it.

class CButtonListener
{
public:
    // On the press, not the release.
    virtual void OnButtonPress(const std::string& /*name*/) {}
    // A widget that took the left press reports its release.
    virtual void OnButtonRelease(const std::string& /*name*/) {}
    virtual void OnButtonOver(const std::string& /*name*/) {}
    virtual void OnButtonOut(const std::string& /*name*/) {}

protected:
    ~CButtonListener() = default;
};

// How a mouse widget tells its listener of the mouse entering or leaving it, and of the left
// button going down or up on it, under its own name; nothing without a listener.
inline void ReportMouseOver(CButtonListener* listener, const std::string& name, bool over)
{
    if (!listener)
        return;
    if (over)
        listener->OnButtonOver(name);
    else
        listener->OnButtonOut(name);
}
inline void ReportLeftButton(CButtonListener* listener, const std::string& name, bool down)
{
    if (!listener)
        return;
    if (down)
        listener->OnButtonPress(name);
    else
        listener->OnButtonRelease(name);
}

class CTimerListener
{
public:
    // The timer's clock passed the time of one of its events; a long frame tells of every event it
    // passed, in order.
    virtual void OnTimer(int /*timerId*/, int /*eventId*/) {}

protected:
    ~CTimerListener() = default;
};

class CQuestionListener
{
public:
    // A window that offers choices reports the chosen one under its own name.
    virtual void OnQuestion(const std::string& /*sender*/, const std::string& /*text*/) {}
    // The answer to a question window, by the question's name.
    virtual void OnQuestionAnswer(const std::string& /*question*/, bool /*yes*/) {}

protected:
    ~CQuestionListener() = default;
};

class CListboxListener
{
public:
    // A left press in a list box.
    virtual void OnListboxSelect(const std::string& /*listName*/, const std::string& /*value*/) {}

protected:
    ~CListboxListener() = default;
};

class CSliderListener
{
public:
    // The value runs from 0 to 1.
    virtual void OnSliderChange(const std::string& /*sliderName*/, float /*value*/) {}

protected:
    ~CSliderListener() = default;
};

class CCheckBoxListener
{
public:
    virtual void OnCheckBoxChange(const std::string& /*boxName*/, bool /*checked*/) {}

protected:
    ~CCheckBoxListener() = default;
};

} // namespace QLMFramework
