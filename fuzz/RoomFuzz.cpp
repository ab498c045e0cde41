// A room file, its text blocks and its page.
#include "FuzzSupport.h"

#include "core/text/FileAccess.h"

#include "core/modules/RoomInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovr;
    try {
        TMemoryFiles files;
        TRoomInfo room(nullptr, true);
        room.LoadFromFile(fuzz::MemoryContent(files, "Modules/m/r.room", fuzz::AsText(data, size)));
        MakeRoomPageHtml(room);
    } catch (const EFileOpenError&) {
        // a missing table or picture named in the content: that record's error, not a fault
    }
    return 0;
}
