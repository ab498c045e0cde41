#pragma once
// Content never reaches outside the installation folder (AppDir), and only documents of the kinds
// a game master keeps beside a game are handed to the desktop.
#include <string>
#include <string_view>

namespace ovr {

// Whether the path, read as written, stays inside the installation folder: it starts with AppDir
// and its ".." never climb above it (symbolic links are left to IsInsideInstallation).
bool NamesPlaceInside(std::string_view path1251);
// Whether the path, after every "..", symbolic link and letter-case match, stays inside the
// installation folder (AppDir). Always true while no installation folder is set.
bool IsInsideInstallation(std::string_view path1251);
// The real path of the installation folder with its trailing separator, worked out once per AppDir
// text ("" when no installation folder is set).
std::string InstallationRoot();
// The path `native` leads to after every link and "..", when it stays inside the installation;
// "" when it leads outside. Without an installation folder every path is taken as it is.
std::string ContainedRealPath(const std::string& native);
// Whether the file name ends with one of the kinds of document a game master keeps beside a game:
// documents (html, htm, txt, pdf, rtf, odt, ods, odp, doc, docx, xls, xlsx, ppt, pptx, epub, djvu,
// fb2), pictures (png, jpg, jpeg, gif, svg, bmp, webp) and sound or video (mp3, ogg, oga, flac,
// wav, m4a, mp4, webm, mkv); letter case ignored.
bool IsDocumentKind(std::string_view path);
// Whether a document may be handed to the desktop's opener: a regular file inside the
// installation of one of the document kinds (IsDocumentKind) that is not executable.
bool IsOpenableDocument(std::string_view path1251);

} // namespace ovr
