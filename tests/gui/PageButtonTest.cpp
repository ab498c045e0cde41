// The page strip's buttons: a caption keeps its words whole, its letters made smaller where the
// button is too narrow for a word.
#include "gui/modules/PageButton.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPixmap>
#include <QTest>

namespace ovr {

class TPageButtonTest : public QObject {
    Q_OBJECT

private slots:
    // For each caption, every space-separated word the button holds must fit the text area's
    // width, unless the font has already dropped to 7 points or less, and the caption font must be
    // smaller than the button's own exactly when the case says so.
    void captionWordsStayWhole() {
        const struct {
            const char* caption;
            bool smaller;
        } cases[] = {{"Текст модуля", false},
                     {"Серая Заводь и окрестности", false},
                     {"Обитель Святого Ирмона и её окрестности с кладбищем", true},
                     {"Достопримечательностииокрестности", true}};
        for (const auto& c : cases) {
            TPageButton button;
            button.setFont(QFont(QStringLiteral("Verdana"), 10));
            // A fixed size and a 24×24 glyph give every case the same layout, so only the caption
            // decides the result.
            button.resize(179, 54);
            QPixmap glyph(24, 24);
            glyph.fill(Qt::white);
            button.SetGlyph(glyph);
            button.SetCaption(QString::fromUtf8(c.caption));
            const QFont font = button.CaptionFont();
            const QRect area = button.TextArea();
            const QFontMetrics metrics(font);
            // Splits Caption() rather than the input, so words are checked as the button holds
            // them.
            for (const QString& word : button.Caption().split(QLatin1Char(' ')))
                QVERIFY2(metrics.horizontalAdvance(word) <= area.width() || font.pointSizeF() <= 7,
                         c.caption);
            QCOMPARE(font.pointSizeF() < button.font().pointSizeF(), c.smaller);
        }
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TPageButtonTest)
#include "PageButtonTest.moc"
