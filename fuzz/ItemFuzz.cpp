// An item file and its page.
#include "FuzzSupport.h"

#include "core/text/FileAccess.h"

#include "core/modules/ItemInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovr;
    try {
        TMemoryFiles files;
        TItemInfo item("i");
        item.LoadFromFile(fuzz::MemoryContent(files, "Modules/m/i.item", fuzz::AsText(data, size)));
        item.MakeHtml(item.Dir);
    } catch (const EFileOpenError&) {
        // a missing table or picture named in the content: that record's error, not a fault
    }
    return 0;
}
