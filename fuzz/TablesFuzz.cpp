// A table file placed by a table tag; its cells may place the same file again.
#include "FuzzSupport.h"

#include "core/content/GameInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovr;
    TMemoryFiles files;
    fuzz::MemoryContent(files, "t.tbl", fuzz::AsText(data, size));
    TGameInfo record;
    record.Dir = fuzz::Installation();
    try {
        record.ConvertText("<table=t.tbl>");
    } catch (const EFileOpenError&) {
        // a table naming a missing table: the record's error, not a fault
    }
    return 0;
}
