#pragma once
// The bars and small glyphs the bestiary, characters and dice pages share: a page title bar, a
// section header, and the pictures of their buttons.
#include <QIcon>
#include <QLabel>
#include <QString>

namespace ovr {

// The dark bar with the page's title across its top.
QLabel* MakeTitleBar(const QString& text, QWidget* parent);
// The light caption bar above a group of controls.
QLabel* MakeHeaderBar(const QString& text, QWidget* parent);
// The light blue caption bar of the modules page's groups.
QLabel* MakeBlueHeaderBar(const QString& text, QWidget* parent);

enum class TPageGlyph { Filter, All, Bookmark, Show, Reset, Help, Contents };
QIcon PageGlyph(TPageGlyph glyph);

} // namespace ovr
