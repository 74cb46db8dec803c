// The icon: ZIDODI for the window, MYICON (the same image) for the About box.
#include "res/resources_parts.h"

#include "zidodi.xpm"

const IconResource zidodi_icons[] = {
    {{"ZIDODI", 0}, zidodi_xpm},
    {{"MYICON", 0}, zidodi_xpm},
};
const int zidodi_icon_count = 2;
