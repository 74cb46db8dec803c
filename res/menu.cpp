// Menu ZIDODI: one pop-up, "&Help", with the four commands. The text after
// the tab is the key that does the same, shown beside the item.
#include "res/KIRVAD.h"
#include "res/resources_parts.h"

namespace {

constexpr MenuItemTemplate kHelpItems[] = {
    {"&About KIRVA...\tF1", IDM_ABOUT},
    {"&See Another Quote\tF2", IDM_ANOTHERQUOTE},
    {"Search &For Quote\tF3", IDM_SEARCH},
    {"&Close\tshift+ESC", IDM_CLOSE},
};

constexpr MenuPopupTemplate kPopups[] = {{"&Help", kHelpItems}};

}  // namespace

const MenuTemplate zidodi_menus[] = {{{"ZIDODI", 0}, kPopups}};
const int zidodi_menu_count = 1;
