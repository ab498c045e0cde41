#include "gui/ui/Guarded.h"

#include "core/text/Log.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/QtText.h"

#include <QCoreApplication>
#include <QThread>
#include <string>

namespace ovr {

namespace {

std::string Message(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown error";
    }
}

// An error that cannot be shown goes to the log, if even that can be done.
void LogQuietly(std::exception_ptr error) noexcept {
    try {
        Log("Exception: " + Message(error));
    } catch (...) {
    }
}

void ShowDefaultBox(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        ShowErrorBox(nullptr, ToQString(exception.what()));
    } catch (...) {
        ShowErrorBox(nullptr, QStringLiteral("Неизвестная ошибка"));
    }
}

TExceptionHandler& Handler() {
    static TExceptionHandler handler;
    return handler;
}

} // namespace

void SetExceptionHandler(TExceptionHandler handler) {
    Handler() = std::move(handler);
}

void HandleException(std::exception_ptr error) noexcept {
    // One error at a time: an event that fails again while the box of the first error is open (a
    // page painted anew under it) is only logged, instead of stacking boxes until the stack ends.
    // Nothing leaves this function: an exception out of an event handler would end the program.
    static bool handling = false;
    if (handling || QCoreApplication::instance() == nullptr ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        LogQuietly(error);
        return;
    }
    handling = true;
    try {
        if (Handler())
            Handler()(error);
        else
            ShowDefaultBox(error);
    } catch (...) {
        LogQuietly(std::current_exception());
    }
    handling = false;
}

} // namespace ovr
