// The store's globals: they live for the whole run.
#include "quote/quote.h"

char szText[MAXQUOTE + 1];
char* pEditBuffer = nullptr;
HLOCAL hEditBuffer = nullptr;
char OpenName[30];
OFSTRUCT OfStruct;
struct stat FileStatus;
char str[255];
HWND hWndMain = nullptr;
SearchState search_state;
