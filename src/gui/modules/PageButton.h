#pragma once
// TPageButton: a tab-like button with a glyph and a word-wrapped caption. At most one button of a
// parent is down: pressing one releases its siblings, which it finds through their parent.
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

namespace ovr {

class TPageButton : public QWidget {
    Q_OBJECT
public:
    explicit TPageButton(QWidget* parent = nullptr);

    bool Down() const { return Down_; }
    const QPixmap& Glyph() const { return Glyph_; }
    const QString& Caption() const { return Caption_; }
    std::function<void(TPageButton*)> OnClick;

    void SetCaption(const QString& text);
    // The glyph is drawn with its bottom-left pixel's colour as the transparent colour.
    void SetGlyph(const QPixmap& glyph);
    void Press();
    // Only puts the button down: a button comes up through a sibling's press.
    void SetDownState(bool value);
    void ReleaseSiblings();
    // Shows the button down or up, leaving its siblings as they are.
    void ShowDown(bool down);
    // The button leaves its parent while down: the next sibling (wrapping) that is a page button
    // takes the down state.
    void PassDown();
    void Click();
    // Moves the button to another parent, handing its down state over as it leaves and taking it
    // from the buttons already there as it arrives.
    void SetParent(QWidget* parent);
    // Where the caption is drawn (for a glyph's width the text moves right).
    QRect TextArea() const;
    // The button's font, made smaller until every word of the caption fits the text area's width
    // and the wrapped caption its height.
    QFont CaptionFont() const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool Down_ = false;
    QPixmap Glyph_;
    QString Caption_;
};

} // namespace ovr
