#pragma once
// Files an HTML viewer asks for while it lays out a page: style sheets and pictures.
#include <string>

namespace ovr {

// The bytes of the file a page names, taken from `baseFolder`: leading slashes of the name are
// dropped, so "/styles/creatures.css" is found under the base folder. Null when the file cannot
// be read. The result is the one process-wide buffer, valid until the next call; main thread only.
const std::string* LoadUrlToStream(const std::string& baseFolder, const std::string& name);
// The path of the file LoadUrlToStream reads for these arguments.
std::string UrlStreamPath(const std::string& baseFolder, const std::string& name);

} // namespace ovr
