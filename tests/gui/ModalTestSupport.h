#pragma once
// Checks that run inside a modal window's own event loop. A check that fails there returns from
// its lambda early and would leave the window waiting for a click that never comes; here the
// window left open is closed, so the test fails instead of hanging.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace ovr::test {

// Runs `check` once a modal window is up, inside that window's event loop: start the call that
// opens the window right after this. When no modal window comes up within `timeoutMs`, the test
// fails. A modal window still open once `check` has returned is closed; unless the check failed
// already, that fails the test too (the check was meant to close it).
inline void WhenModal(QObject* context, std::function<void()> check, int timeoutMs = 10000) {
    auto* timer = new QTimer(context);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, timeoutMs, check = std::move(check)] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (modal == nullptr && !waited->hasExpired(timeoutMs))
            return;
        timer->stop();
        timer->deleteLater();
        if (modal == nullptr) {
            QTest::qFail("no modal window came up", __FILE__, __LINE__);
            return;
        }
        check();
        if (modal == nullptr || !modal->isVisible())
            return;
        if (!QTest::currentTestFailed())
            QTest::qFail("the modal window was left open", __FILE__, __LINE__);
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    });
    timer->start();
}

} // namespace ovr::test
