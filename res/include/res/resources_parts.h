// The pieces the module is assembled from, one file each.
#pragma once

#include "platform/wintypes.h"

extern const MenuTemplate zidodi_menus[];
extern const int zidodi_menu_count;
extern const AccelTable zidodi_accelerators[];
extern const int zidodi_accelerator_count;
extern const StringEntry zidodi_strings[];
extern const int zidodi_string_count;
extern const IconResource zidodi_icons[];
extern const int zidodi_icon_count;
extern const DialogTemplate zidodi_dialogs[];
extern const int zidodi_dialog_count;
