#pragma once

#include <string>

namespace QLMFramework
{

// Listener interfaces are extra bases of the screens and objects that own widgets or ask questions;
// one listener tells its widgets apart by name. Every operation has an empty default.

class CQuestionListener
{
public:
    // A hook that no widget calls.
    virtual void OnQuestion(const std::string&, int) {}
    // The answer to a question window, by the question's name.
    virtual void OnQuestionAnswer(const std::string&, bool) {}

protected:
    ~CQuestionListener() = default;
};

} // namespace QLMFramework
