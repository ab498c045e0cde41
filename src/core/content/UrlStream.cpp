/*
 * Turns a name a page asks for into a path under the base folder, and reads that file into one
 * static buffer. LoadUrlToStream clears the buffer and returns null when the file cannot be
 * opened.
 */
#include "core/content/UrlStream.h"

#include "core/content/GameInfo.h"
#include "core/text/FileAccess.h"

namespace ovr {

std::string UrlStreamPath(const std::string& baseFolder, const std::string& name) {
    size_t start = 0;
    while (start < name.size() && name[start] == '/')
        ++start;
    std::string relative = name.substr(start);
    // Forward slashes become backslashes, so "/styles/items.css" is resolved as "styles\items.css"
    // under the base folder.
    for (char& c : relative)
        if (c == '/')
            c = '\\';
    return ResolvePath(baseFolder, relative);
}

const std::string* LoadUrlToStream(const std::string& baseFolder, const std::string& name) {
    static std::string buffer;
    try {
        buffer = ReadFileBytes(UrlStreamPath(baseFolder, name));
    } catch (const EFileOpenError&) {
        buffer.clear();
        return nullptr;
    }
    return &buffer;
}

} // namespace ovr
