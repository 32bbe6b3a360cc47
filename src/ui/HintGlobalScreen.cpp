#include "ui/HintGlobalScreen.h"

namespace QLMFramework
{

int CHintGlobalScreen::s_nOpenCount = 0;

CHintGlobalScreen::CHintGlobalScreen()
{
    ++s_nOpenCount;
}

CHintGlobalScreen::~CHintGlobalScreen()
{
    --s_nOpenCount;
}

} // namespace QLMFramework
