#pragma once
// Printing a page at its normal size with its style sheet and pictures: through the system's
// print dialog, or into a PDF file ("Сохранить в PDF"). Tests put an interceptor in place of the
// print dialog, so that no dialog ever opens in a test.
#include <QString>
#include <functional>

class QPrinter;
class QTextDocument;
class QWidget;

namespace ovr {

// Answers the print dialog in place of the user: it may set the printer up (a PDF file, say);
// true prints, false is "Отмена". An empty function brings back the real dialog.
using TPrintDialogInterceptor = std::function<bool(QPrinter& printer)>;
void SetPrintDialogInterceptor(TPrintDialogInterceptor interceptor);

// Lays the page out on the printer's paper and prints it (the page itself is not changed).
void PrintDocument(QTextDocument& page, QPrinter& printer);
// Prints through the print dialog; false when it was cancelled.
bool PrintPage(QWidget* parent, QTextDocument& page, const QString& title);
// Writes the page into a PDF file; false when the file cannot be written.
bool WritePagePdf(QTextDocument& page, const QString& fileName, const QString& title);
// Asks for the file name ("Сохранить в PDF") and writes it; a file that cannot be written is
// reported in an error box. False when cancelled or not written.
bool SavePageAsPdf(QWidget* parent, QTextDocument& page, const QString& title);

} // namespace ovr
