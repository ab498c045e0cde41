#pragma once
// The way back to play: when a link in the game text has switched the window to another page
// (a spell, a character class, a rules book page), the "К игре" button shows and Alt+Left on
// that page returns to the game text as it was left. Leaving that page any other way forgets it.
#include <QObject>
#include <functional>

class QAbstractButton;
class QStackedWidget;
class QWidget;

namespace ovr {

class TPlayReturn : public QObject {
    Q_OBJECT
public:
    // `window`: the main window; `pages`: its notebook; `button`: the "К игре" button (hidden
    // here while there is no way back); `returnToPlay`: shows the game text page.
    TPlayReturn(QWidget& window, QStackedWidget& pages, QAbstractButton& button, int playPage,
                std::function<void()> returnToPlay);
    ~TPlayReturn() override;

    // A link of the game text has been followed while `pageBefore` was shown.
    void LinkFollowed(int pageBefore);
    // Whether the page shown was opened from the game text.
    bool Armed() const { return ArmedPage_ >= 0; }
    // Back to the game text, when the page shown was opened from it.
    void Return();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Disarm();
    bool IsReturnKey(QObject* watched, QEvent* event) const;

    QWidget& Window;
    QStackedWidget& Pages;
    QAbstractButton& Button;
    int PlayPage;
    std::function<void()> ReturnToPlay;
    int ArmedPage_ = -1;
};

} // namespace ovr
