#pragma once
// The names under which a page and its splitters keep their layout in the user's settings.
// Renaming a widget must not lose a layout saved under its old name: such a widget keeps its
// stored key beside its new object name.
#include <QString>

class QWidget;

namespace ovr {

// Stores the widget's layout under `storedKey` whatever its object name is.
void KeepLayoutKey(QWidget& widget, const char* storedKey);
// The key set by KeepLayoutKey, else the object name.
QString LayoutKey(const QWidget& widget);

} // namespace ovr
