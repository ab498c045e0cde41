#pragma once
// What every fuzz target shares: a private installation folder in the temporary folder, set as
// AppDir. The input is handed to the readers as one or more content files of that folder held in
// memory (TMemoryFiles), so a run touches the disk only for names the input itself makes up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ovr {
class TMemoryFiles;
}

namespace ovr::fuzz {

// The installation folder (1251, trailing separator); made and set as AppDir on the first call.
const std::string& Installation();
// Writes the bytes to the path relative to the installation, creating folders; returns the path.
// Only for files that other threads read too (memory files belong to one thread).
std::string WriteContent(const std::string& relative, std::string_view bytes);
// Holds the bytes in `files` as the file at the path relative to the installation; returns the path.
std::string MemoryContent(TMemoryFiles& files, const std::string& relative, std::string_view bytes);
// The input as text.
inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace ovr::fuzz
