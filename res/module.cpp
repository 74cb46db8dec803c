// Module ZIDODI: all the resources, as the start-up code hands them to the
// instance.
#include "res/resources.h"
#include "res/resources_parts.h"

const ResourceModule zidodi_resources = {
    "ZIDODI",
    {zidodi_menus, static_cast<std::size_t>(zidodi_menu_count)},
    {zidodi_accelerators, static_cast<std::size_t>(zidodi_accelerator_count)},
    {zidodi_strings, static_cast<std::size_t>(zidodi_string_count)},
    {zidodi_icons, static_cast<std::size_t>(zidodi_icon_count)},
    {zidodi_dialogs, static_cast<std::size_t>(zidodi_dialog_count)},
};
