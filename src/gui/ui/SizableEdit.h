#pragma once
// TSizableEdit: a one-line edit box that may be given any height and keeps its line of text in
// the vertical middle, with a thin flat frame. It never holds more than one line: text with a
// line break (typed, set or pasted) is cut before the break.
#include <QLineEdit>

namespace ovr {

class TSizableEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TSizableEdit(QWidget* parent = nullptr);

    // Where the line of text starts: (height - font height) / 2, font height in pixels.
    int TextTop() const;

signals:
    // The text changed and holds one line (textChanged also reports text about to be cut).
    void Changed(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateTextRect();
    void Change(const QString& text);
};

} // namespace ovr
