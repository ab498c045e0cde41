/*
 * Converts between 1251 path text and file-system names, using the foreign-name form for names
 * that 1251 cannot carry back unchanged. ForeignNamePathOf and PathFromNative produce the form,
 * and DecodeForeignName recognises it. NativeOf and DisplayPath walk a path component by
 * component, turning each form into its native bytes or into its 1251 text.
 */
#include "core/text/ForeignNames.h"

#include "core/text/Cp1251.h"
#include "core/text/FilePaths.h"
#include "core/text/TextTools.h"

#include <algorithm>

namespace ovr {
namespace {

constexpr char kForeignNameMark = '\x98';

} // namespace

bool DecodeForeignName(std::string_view component, std::string& native) {
    // A form is the mark plus two hex digits per byte, so its length is odd and at least 3.
    // Example: mark + "4A" has size 3 and gives one byte, 4*16+10 = 74.
    if (component.size() < 3 || component.front() != kForeignNameMark || component.size() % 2 == 0)
        return false;
    std::string bytes;
    for (size_t i = 1; i + 1 < component.size(); i += 2) {
        const int high = HexDigitValue(component[i]);
        const int low = HexDigitValue(component[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    // A decoded name cannot hold a separator or NUL, or be "." or "..", so a form can never step
    // into another folder.
    if (bytes.find('/') != std::string::npos || bytes.find('\0') != std::string::npos || bytes == "." ||
        bytes == "..")
        return false;
    native = std::move(bytes);
    return true;
}

std::string NativeOf(std::string_view normalised1251) {
    if (normalised1251.find(kForeignNameMark) == std::string_view::npos)
        return Cp1251ToUtf8(normalised1251);
    std::string native;
    size_t pos = 0;
    for (;;) {
        // find gives npos for the last component; min turns that into the path's end.
        const size_t end = std::min(normalised1251.find('/', pos), normalised1251.size());
        const std::string_view component = normalised1251.substr(pos, end - pos);
        std::string decoded;
        // A component that merely starts with the mark but is no valid form is converted as
        // ordinary 1251 text.
        native += DecodeForeignName(component, decoded) ? decoded : Cp1251ToUtf8(component);
        if (end == normalised1251.size())
            return native;
        native += '/';
        pos = end + 1;
    }
}

// The form is also used when the 1251 name holds the mark itself, so that the name is never later
// read as a form.
std::string ForeignNamePathOf(std::string_view nativeName, const std::string& name1251) {
    // A backslash in a name would read as a separator: such a name takes the form as well.
    if (name1251.find(kForeignNameMark) == std::string::npos && name1251.find('\\') == std::string::npos &&
        Cp1251ToUtf8(name1251) == nativeName)
        return name1251;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string form(1, kForeignNameMark);
    for (const char c : nativeName) {
        // High nibble first, in upper-case digits: byte 0xD0 becomes "D0".
        form += kDigits[static_cast<unsigned char>(c) >> 4];
        form += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return form;
}

std::string ForeignNamePath(std::string_view nativeName) {
    return ForeignNamePathOf(nativeName, Utf8ToCp1251(nativeName));
}

std::string DisplayPath(std::string_view path1251) {
    if (path1251.find(kForeignNameMark) == std::string_view::npos)
        return std::string(path1251);
    std::string shown;
    size_t pos = 0;
    for (;;) {
        size_t end = pos;
        // Unlike NativeOf, this splits on either separator and keeps each separator as written.
        while (end < path1251.size() && !IsPathSeparator(path1251[end]))
            ++end;
        const std::string_view component = path1251.substr(pos, end - pos);
        std::string decoded;
        shown += DecodeForeignName(component, decoded) ? Utf8ToCp1251(decoded) : std::string(component);
        if (end == path1251.size())
            return shown;
        shown += path1251[end];
        pos = end + 1;
    }
}

std::string PathFromNative(std::string_view nativePath) {
    std::string path;
    size_t pos = 0;
    for (;;) {
        const size_t end = std::min(nativePath.find('/', pos), nativePath.size());
        const std::string_view component = nativePath.substr(pos, end - pos);
        // Empty components (a leading or doubled '/') add nothing, but their '/' is kept, so
        // "/home" stays rooted.
        if (!component.empty())
            path += ForeignNamePath(component);
        if (end == nativePath.size())
            return path;
        path += '/';
        pos = end + 1;
    }
}

} // namespace ovr
