#pragma once
// Pictures: reading picture files of the content, and the pictures of the main window's tool
// buttons (drawn here, so the program ships no image files of its own).
#include <QIcon>
#include <QImage>
#include <string>

namespace ovr {

// Reads the file as PNG, then as BMP, then as JPEG, whatever its extension, and puts the first
// picture that decodes into `bitmap`. False (and `bitmap` unchanged) when none does.
bool LoadPictureToBitmap(QImage& bitmap, const std::string& file1251);

enum class TToolPicture { Book, Creatures, Characters, Spells, Dice, Modules, Bookmarks, Fight, Night };

// The picture above a tool button's caption.
QIcon ToolButtonPicture(TToolPicture picture);

} // namespace ovr
