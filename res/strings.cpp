// The string table: the two start-up failures.
#include "res/KIRVAD.h"
#include "res/resources_parts.h"

const StringEntry zidodi_strings[] = {
    {IDS_REGISTER_FAILED, "Error registering window class"},
    {IDS_CREATE_FAILED, "Window creation failed!"},
};
const int zidodi_string_count = 2;
