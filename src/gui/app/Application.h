#pragma once
// The application object. Exceptions cannot travel through Qt's event loop: the one that escapes
// an event handler is caught here and handed to the installed handler (the main window's), so
// that a content error never ends the program.
#include <QApplication>
#include <exception>
#include <functional>

namespace ovr {

class TovrApplication : public QApplication {
    Q_OBJECT
public:
    using TExceptionHandler = std::function<void(std::exception_ptr)>;

    TovrApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The window layer's exception hand-off (gui/ui/Guarded.h), named on the application.
    static void SetExceptionHandler(TExceptionHandler handler);
    static void HandleException(std::exception_ptr error) noexcept;
};

// Loads Qt's own Russian texts (standard dialogs and buttons); false when they are not installed.
bool LoadRussianTranslations(QCoreApplication& app);

} // namespace ovr
