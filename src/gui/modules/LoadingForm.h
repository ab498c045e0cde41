#pragma once
// TovrLoadingForm: the small window shown while play waits for a module's rooms. It closes when
// that module's loading completes, and only then; another module completing leaves it open.
#include <QDialog>

class QLabel;

namespace ovr {

class TModuleInfo;

class TovrLoadingForm : public QDialog {
    Q_OBJECT
public:
    TovrLoadingForm(TModuleInfo* module, QWidget* parent);

    TModuleInfo* const Module; // the module it waits for
    QLabel* MessageLabel = nullptr;

    // A module's loading has completed: closes the window when it is the awaited one. True when
    // it closed.
    bool ModuleLoaded(const TModuleInfo* module);

    // Escape, Alt+F4 and the window manager's close button leave it open: only the completion of
    // its module closes it, so that the move waiting for the rooms is never lost.
    void reject() override;
};

} // namespace ovr
