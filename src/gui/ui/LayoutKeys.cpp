/*
 * Keeps a widget's layout key as a dynamic property, so the key survives a change of object name;
 * LayoutKey falls back to the object name when no key was kept.
 */
#include "gui/ui/LayoutKeys.h"

#include <QVariant>
#include <QWidget>

namespace ovr {

namespace {
constexpr const char* kLayoutKeyProperty = "ovrLayoutKey";
}

void KeepLayoutKey(QWidget& widget, const char* storedKey) {
    widget.setProperty(kLayoutKeyProperty, QString::fromLatin1(storedKey));
}

QString LayoutKey(const QWidget& widget) {
    const QVariant stored = widget.property(kLayoutKeyProperty);
    return stored.isValid() ? stored.toString() : widget.objectName();
}

} // namespace ovr
