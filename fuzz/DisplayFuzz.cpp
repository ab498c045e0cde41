// The display pass of the viewers over a page and over a style sheet.
#include "FuzzSupport.h"

#include "gui/ui/HtmlCompat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = ovr::fuzz::AsText(data, size);
    ovr::MakeDisplayHtml(text);
    ovr::MakeDisplayCss(text);
    return 0;
}
