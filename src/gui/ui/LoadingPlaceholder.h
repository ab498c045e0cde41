#pragma once
// "Загрузка..." over a page whose content has not arrived yet: a label that covers the whole page
// (and keeps the mouse from the controls under it) until it is removed.
#include <QLabel>

namespace ovr {

class TLoadingPlaceholder : public QLabel {
    Q_OBJECT
public:
    // Covers `page` from now on, following its size.
    explicit TLoadingPlaceholder(QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ovr
