#pragma once
// The one print service: every table and picture the program
// prints goes through its QPrinter. Where a printer exists the user chooses
// it with the print dialog; where none exists the output is a PDF file. A
// PDF file is written beside its target and renamed into place only when
// complete. The page arithmetic lives in PrintLayout.h.
#include "shell/PrintLayout.h"

#include <functional>
#include <memory>
#include <string>

class QImage;
class QPainter;
class QPrinter;
class QTextDocument;
class QWidget;

namespace vrx {

enum class PrintOrientation { Portrait, Landscape };

class PrintService {
public:
    static PrintService& Instance();

    // The printer every job goes to (the class library's `Printer`).
    QPrinter& Printer();
    // True when the system has at least one printer.
    bool HasPrinter() const;
    // The main window's print dialog: QPrintDialog where a printer exists,
    // else a file dialog that chooses the PDF file. False when cancelled.
    bool ChoosePrinter(QWidget* parent);
    // Sends the following jobs into this PDF file (tests; the no-printer case).
    void PrintToPdf(const std::string& path);

private:
    PrintService();
    std::unique_ptr<QPrinter> printer_;
};

// Prints a table as one job named after the title, all pages, in the given
// orientation; rowHeight in tenths of a millimetre (0 = 36) is the font
// height and the line pitch of the cells. False when nothing could be
// printed (no printer and no PDF file chosen, or the job failed).
bool PrintStringGrid(const std::string& title, const StringGrid& grid, PrintOrientation orientation,
                     int rowHeight = 0);
// Prints a picture as one page, fitted to the printable area and scaled by
// percent. A picture without pixels prints nothing.
bool PrintBitmap(int percent, const QImage& image);
// Prints a formatted text as one job named after the title; the document
// lays itself out on the printer's pages.
bool PrintTextDocument(const std::string& title, const QTextDocument& document);
// Prints one page drawn by `draw` on the printer's canvas (device pixels of
// the printer's resolution) as one job named after the title.
bool PrintPage(const std::string& title, const std::function<void(QPainter&, const QPrinter&)>& draw);
// Stretches the whole picture into the rectangle (device units).
void DrawBitmapScaled(QPainter& painter, int left, int top, int width, int height, const QImage& bitmap);

} // namespace vrx
