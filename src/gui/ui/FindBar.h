#pragma once
// The find bar of a page viewer (Ctrl+F): finds text in the page shown, ignoring letter case and
// the difference of "е" and "ё", with the next and previous match (Enter and Shift+Enter, F3 and
// Shift+F3) and wrapping round at the page's end. Escape closes it.
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextEdit;
class QToolButton;

namespace ovr {

class TFindBar : public QWidget {
    Q_OBJECT
public:
    // The bar searches `viewer`'s page and sits inside it.
    explicit TFindBar(QTextEdit& viewer);

    // Shows the bar with its text selected for typing.
    void Open();
    // Hides the bar and gives the keyboard back to the page.
    void Close();
    // Selects the next (or previous) match after (before) the current one; false when the page
    // does not hold the text.
    bool FindNext();
    bool FindPrevious();

    QLineEdit* Edit = nullptr;
    QToolButton* PreviousButton = nullptr;
    QToolButton* NextButton = nullptr;
    QLabel* NotFoundLabel = nullptr;
    QToolButton* CloseButton = nullptr;

signals:
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Searches from `from` in the direction given, wrapping round once.
    bool Find(int from, bool backward);
    void ShowFound(bool found);

    QTextEdit& Viewer;
};

} // namespace ovr
