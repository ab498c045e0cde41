#pragma once
// TCardWindow: the card of a spell or a character class in a window of its own, opened from a
// link (Ctrl+click, a middle click, the link's context menu). At most one exists per record; the
// bookmarks menu lists it, Escape closes it, minimising puts it away.
#include <QWidget>
#include <string>

namespace ovr {

class THtmlViewer;

class TCardWindow : public QWidget {
    Q_OBJECT
public:
    // `owner`: the main window, which owns the card windows. `record`: what the card shows.
    TCardWindow(QWidget* owner, const void* record);

    // Shows the card (Windows-1251 HTML) under the title; names resolve in `programFolder`.
    void ShowCard(const QString& title, const std::string& html1251, const std::string& programFolder);

    const void* Record() const { return Record_; }
    // True once the window has been closed (it is then about to be destroyed).
    bool IsClosing() const { return Closing_; }
    // The open card window of the record, or null.
    static TCardWindow* Find(const void* record);

    THtmlViewer* CardViewer = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const void* Record_;
    bool Closing_ = false;
};

} // namespace ovr
