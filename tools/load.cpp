// Loading for the tool: the program's own load, or the same load on a file
// named with -f.
#include "platform/kernel.h"
#include "quote/messages.h"
#include "quote/quote.h"
#include "tool.h"


std::string collection_name(const ToolOptions& options) {
    return options.file ? *options.file : std::string("zidodi.txt");
}

bool load_collection(const ToolOptions& options) {
    if (!options.file) {
        if (GetQuote() == 0) return true;
    } else {
        // A name without a directory means the file here, not a search.
        const std::string& name = *options.file;
        const std::string path = name.find('/') == std::string::npos ? "./" + name : name;
        OfStruct = OFSTRUCT{};
        const HFILE quote_file = OpenFile(path.c_str(), &OfStruct, OF_READ);
        if (quote_file >= 0) return load_quote_text(quote_file, name.c_str()) == 0;
    }
    // Only a failed open is reported here; the load has shown its own box.
    if (OfStruct.nErrCode != 0) {
        open_error_text(str, sizeof str, OfStruct.nErrCode, options.file ? options.file->c_str() : OpenName);
        MessageBox(hWndMain, str, "FILE ERROR", MB_ICONHAND);
    }
    return false;
}
