// A map file with its hint areas, and one hint entry read on its own.
#include "FuzzSupport.h"

#include "core/text/FileAccess.h"

#include "core/modules/MapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovr;
    try {
        const std::string_view text = fuzz::AsText(data, size);
        TMemoryFiles files;
        TMapInfo map;
        map.LoadFromFile(fuzz::MemoryContent(files, "Modules/m/a.map", text));
        map.MakeHtml(map.Dir);
        TMapRect rect;
        std::string hint;
        ParseHintEntry(text, rect, hint);
    } catch (const EFileOpenError&) {
        // a missing table or picture named in the content: that record's error, not a fault
    }
    return 0;
}
