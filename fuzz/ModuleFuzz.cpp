// A module description file and its page.
#include "FuzzSupport.h"

#include "core/text/FileAccess.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovr;
    try {
        TMemoryFiles files;
        TModuleInfo module;
        module.LoadFromFile(fuzz::MemoryContent(files, "Modules/m/m.module", fuzz::AsText(data, size)));
        module.MakeHtml(module.Dir);
        ClearItemRegistry();
    } catch (const EFileOpenError&) {
        // a missing table or picture named in the content: that record's error, not a fault
    }
    return 0;
}
