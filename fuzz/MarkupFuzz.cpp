// The markup with the game-text and room tags, converted by a room of no module.
#include "FuzzSupport.h"

#include "core/modules/RoomInfo.h"
#include "core/text/FileAccess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovr;
    fuzz::Installation();
    TRoomInfo room(nullptr, true);
    room.Dir = fuzz::Installation();
    try {
        room.ConvertText(std::string(fuzz::AsText(data, size)));
    } catch (const EFileOpenError&) {
        // a missing table named in the text: the record's error, not a fault
    }
    return 0;
}
