#include "gui/ui/PagePrinter.h"

#include "gui/ui/ContainedPictures.h"
#include "gui/ui/DocumentZoom.h"
#include "gui/ui/FileDialogs.h"
#include "gui/ui/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>
#include <utility>

namespace ovr {

namespace {

constexpr double kPageMarginCm = 1.0; // inside the printer's own margins

TPrintDialogInterceptor& Interceptor() {
    static TPrintDialogInterceptor interceptor;
    return interceptor;
}

// The resolution the page's pixel sizes were meant for.
double ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
}

bool ExecPrintDialog(QWidget* parent, QPrinter& printer) {
    if (Interceptor())
        return Interceptor()(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    return dialog.exec() == QDialog::Accepted;
}

// A name a file may have: the title without characters file systems refuse.
QString FileNameOf(const QString& title) {
    QString name = title.trimmed();
    for (const QChar bad : QStringLiteral("\\/:*?\"<>|"))
        name.replace(bad, QLatin1Char(' '));
    name = name.simplified();
    return (name.isEmpty() ? QStringLiteral("Страница") : name) + QStringLiteral(".pdf");
}

} // namespace

void SetPrintDialogInterceptor(TPrintDialogInterceptor interceptor) {
    Interceptor() = std::move(interceptor);
}

void PrintDocument(QTextDocument& page, QPrinter& printer) {
    // A copy laid out on the paper, at the normal size whatever the zoom on screen. It asks the
    // page for pictures it has not fetched yet.
    std::unique_ptr<QTextDocument> copy(page.clone(&page));
    TContainedPictures::Install(*copy);
    ZoomDocument(*copy, 1.0);
    const double sourceDpi = ScreenDpi();
    const QSizeF paper = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    // Laid out in screen pixels and scaled to the printer, so pixel sizes print as seen.
    copy->setPageSize(paper * (sourceDpi / printer.resolution()));
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setMargin(kPageMarginCm / 2.54 * sourceDpi);
    copy->rootFrame()->setFrameFormat(frame);
    copy->print(&printer);
}

bool PrintPage(QWidget* parent, QTextDocument& page, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (!ExecPrintDialog(parent, printer))
        return false;
    PrintDocument(page, printer);
    return true;
}

bool WritePagePdf(QTextDocument& page, const QString& fileName, const QString& title) {
    {
        QFile probe(fileName); // the printer says nothing when it cannot write
        if (!probe.open(QIODevice::WriteOnly))
            return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("Ольверно"));
    PrintDocument(page, printer);
    return QFileInfo(fileName).size() > 0;
}

bool SavePageAsPdf(QWidget* parent, QTextDocument& page, const QString& title) {
    TFileDialog dialog(TFileDialog::TKind::Save);
    dialog.Title = QStringLiteral("Сохранить в PDF");
    dialog.Filter = QStringLiteral("Документ PDF|*.pdf");
    dialog.DefaultExt = QStringLiteral("pdf");
    dialog.InitialDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.FileName = FileNameOf(title);
    dialog.OverwritePrompt = true;
    if (!dialog.Execute(parent))
        return false;
    if (WritePagePdf(page, dialog.FileName, title))
        return true;
    ShowErrorBox(parent,
                 QStringLiteral("Не удалось записать файл: ") + QDir::toNativeSeparators(dialog.FileName));
    return false;
}

} // namespace ovr
