#pragma once
// The mouse wheel over an HTML viewer of the window scrolls the box the viewer sits in, wherever
// the keyboard is: the viewer under the mouse is looked up from the window down.
#include <QObject>

class QWidget;

namespace ovr {

class TViewerWheel : public QObject {
public:
    explicit TViewerWheel(QWidget& window);
    ~TViewerWheel() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool Scroll(QObject* receiver, QEvent* event);

    QWidget& Window;
};

} // namespace ovr
