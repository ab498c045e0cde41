#pragma once
// What every fuzz target shares: a private installation folder in the temporary folder, set as
// AppDir, into which the target writes the input as one or more content files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ovr::fuzz {

// The installation folder (1251, trailing separator); made and set as AppDir on the first call.
const std::string& Installation();
// Writes the bytes to the path relative to the installation, creating folders; returns the path.
std::string WriteContent(const std::string& relative, std::string_view bytes);
// The input as text.
inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace ovr::fuzz
