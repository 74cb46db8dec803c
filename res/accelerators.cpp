// Accelerator table ZIDODI: F1, F2 and F3 with no modifier; Esc only with
// Shift, so Esc alone does nothing in the main window. Ctrl+C and
// Ctrl+Insert copy the quote; they have no menu item.
#include "res/KIRVAD.h"
#include "res/resources_parts.h"

namespace {

constexpr AccelEntry kKeys[] = {
    {FVIRTKEY, VK_F1, IDM_ABOUT},
    {FVIRTKEY, VK_F2, IDM_ANOTHERQUOTE},
    {FVIRTKEY, VK_F3, IDM_SEARCH},
    {FVIRTKEY | FSHIFT, VK_ESCAPE, IDM_CLOSE},
    {FVIRTKEY | FCONTROL, 'C', IDM_COPY},
    {FVIRTKEY | FCONTROL, VK_INSERT, IDM_COPY},
};

}  // namespace

const AccelTable zidodi_accelerators[] = {{{"ZIDODI", 0}, kKeys}};
const int zidodi_accelerator_count = 1;
