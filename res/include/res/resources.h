// The program's resources, compiled in: menu, accelerators, strings, icons
// and dialog templates, as one module for the start-up code.
#pragma once

#include "platform/wintypes.h"

extern const ResourceModule zidodi_resources;
