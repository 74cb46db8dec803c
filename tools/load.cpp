// Loading for the tool: the program's own load, of zidodi.txt found as the
// program finds it or of a file named with -f.
#include "platform/kernel.h"
#include "quote/messages.h"
#include "quote/quote.h"
#include "tool.h"

std::string collection_name(const ToolOptions& options) {
    return options.file ? *options.file : std::string("zidodi.txt");
}

LoadResult load_collection(const ToolOptions& options) {
    const std::string name = collection_name(options);
    // A name given without a directory means the file here, not a search.
    const std::string open_as = options.file && name.find('/') == std::string::npos ? "./" + name : name;
    const LoadResult result = load_quotes(open_as.c_str(), name.c_str());
    // Only a failed open is reported here; the load has shown its own box.
    if (result.status == LoadStatus::not_opened) {
        char text[255];
        MessageBox(nullptr, open_error_text(text, sizeof text, result.error, name.c_str()), "FILE ERROR", MB_ICONHAND);
    }
    return result;
}
