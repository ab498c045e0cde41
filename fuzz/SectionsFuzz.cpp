// The section syntax with includes: the input is the record and also the file it may include.
#include "FuzzSupport.h"

#include "core/text/FileAccess.h"

#include "core/content/GameInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovr;
    try {
        const std::string_view text = fuzz::AsText(data, size);
        TMemoryFiles files;
        fuzz::MemoryContent(files, "Creatures/inc.txt", text);
        TGameInfo record;
        record.LoadFromFile(fuzz::MemoryContent(files, "Creatures/r.creature", text));
    } catch (const EFileOpenError&) {
        // a missing table or picture named in the content: that record's error, not a fault
    }
    return 0;
}
