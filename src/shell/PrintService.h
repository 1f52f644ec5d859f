#pragma once
// The one print service: every table and picture the program
// prints goes through its QPrinter. Where a printer exists the user chooses
// it with the print dialog; where none exists the output is a PDF file,
// asked for by the job itself, which offers its title as the file's name. A
// PDF file is written beside its target and renamed into place only when
// complete. Every job names itself (the document title of a PDF file). The
// page arithmetic lives in PrintLayout.h.
#include "shell/PrintLayout.h"

#include <QPointer>
#include <QSizeF>
#include <QTextDocument>
#include <QTextFormat>

#include <functional>
#include <memory>
#include <string>

class QFileDialog;
class QImage;
class QPainter;
class QPrinter;
class QWidget;

namespace vrx {

class PrintService {
public:
    static PrintService& Instance();

    // The printer every job goes to (the class library's `Printer`). Jobs
    // start through StartJob (the print functions below), which gives them
    // their destination and name and writes a PDF file whole or not at all.
    QPrinter& Printer();
    // True when the system has at least one printer.
    bool HasPrinter() const;
    // The main window's print dialog where a printer exists; false when
    // cancelled. Without a printer the job that follows asks for its PDF file
    // (so the dialog can offer the job's title), and this is true where
    // windows can be shown.
    bool ChoosePrinter(QWidget* parent);
    // Sends the following jobs into this PDF file (tests; the no-printer case).
    void PrintToPdf(const std::string& path);

    // The start of a job named `title` (empty: the caption of the window that
    // chose the printer): its destination, asked for where there is none
    // yet, and its document name. Null when nothing can be printed. For the
    // print functions below.
    QPrinter* StartJob(const std::string& title);

private:
    PrintService();
    bool AskForPdfFile(QWidget* parent, const std::string& title);
    std::unique_ptr<QPrinter> printer_;
    bool askForFile_ = false;   // ChoosePrinter found no printer: the job asks
    QPointer<QWidget> chooser_; // the window whose print command runs
    std::string chooserTitle_;  // its caption
};

// Sets up a dialog that asks for the PDF file of a printout: it says that it
// prints to a PDF file, offers a file name made of the title, takes PDF
// files and adds ".pdf" to a name typed without it.
void SetUpPdfFileDialog(QFileDialog& dialog, const std::string& title);

// Prints a table as one job named after the title, all pages, in the given
// orientation; rowHeight in tenths of a millimetre (0 = 36) is the font
// height and the line pitch of the cells. False when nothing could be
// printed (no printer and no PDF file chosen, or the job failed).
bool PrintStringGrid(const std::string& title, const StringGrid& grid, PrintOrientation orientation,
                     int rowHeight = 0);
// Prints a picture as one page, fitted to the printable area and scaled by
// percent. A picture without pixels prints nothing. The job is named after
// the title, or without one after the window whose print command runs.
bool PrintBitmap(int percent, const QImage& image, const std::string& title = {});

// The block property (bool) of a paragraph printed on the page of the
// paragraph after it, as a word processor's "keep with next" does: a
// heading, or a table's heading line.
inline constexpr int KeepWithNextProperty = QTextFormat::UserProperty + 1;

// A formatted text laid out for the printer's pages: a copy of the document
// on the printer's resolution, its lines as the document has them (a line
// that does not wrap stays whole), in the orientation and at the scale that
// bring its widest line inside the text area (FitTextToPage). The printer's
// orientation is set to the one chosen. Paragraphs kept with the next one
// (KeepWithNextProperty) that a page's end would part from it start the next
// page, together with it, unless they start a page already (such a chain is
// longer than a page and breaks where it must).
struct TextPrintLayout {
    std::unique_ptr<QTextDocument> document; // laid out on pages of pageSize
    TextPageFit fit;
    QSizeF pageSize;   // the text area of one page in the copy's units (printer pixels / fit.scale)
    double margin = 0; // around the text area on each side, in printer pixels
    int PageCount() const;
};
TextPrintLayout LayOutTextForPrint(const QTextDocument& document, QPrinter& printer);
// Prints a formatted text as one job named after the title, laid out as
// LayOutTextForPrint does, with the page number under each page.
bool PrintTextDocument(const std::string& title, const QTextDocument& document);
// Prints one page drawn by `draw` on the printer's canvas (device pixels of
// the printer's resolution) as one job named after the title.
bool PrintPage(const std::string& title, const std::function<void(QPainter&, const QPrinter&)>& draw);
// Stretches the whole picture into the rectangle (device units).
void DrawBitmapScaled(QPainter& painter, int left, int top, int width, int height, const QImage& bitmap);

} // namespace vrx
