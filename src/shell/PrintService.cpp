#include "shell/PrintService.h"

#include "shell/FileDialogPlaces.h"
#include "shell/FormBase.h"
#include "shell/Language.h"
#include "shell/LazyFileDialog.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

namespace vrx {
namespace {

// The hourglass while a job is composed.
class WaitCursor {
public:
    WaitCursor() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (active_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_;
};

// A PDF job is written to a temporary file beside its target and renamed
// into place only when it is complete; a failed job leaves the target as it
// was.
class PdfTarget {
public:
    explicit PdfTarget(QPrinter& printer) : printer_(printer) {
        if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
            return;
        target_ = printer.outputFileName();
        const QFileInfo info(target_);
        temp_ = info.absolutePath() + "/." + info.fileName() + ".tmp" +
                QString::number(QCoreApplication::applicationPid()) + ".pdf";
        printer.setOutputFileName(temp_);
    }
    ~PdfTarget() {
        if (!done_)
            Finish(false);
    }
    PdfTarget(const PdfTarget&) = delete;
    PdfTarget& operator=(const PdfTarget&) = delete;

    bool Finish(bool ok) {
        done_ = true;
        if (target_.isEmpty())
            return ok;
        printer_.setOutputFileName(target_);
        std::error_code ec;
        if (ok)
            std::filesystem::rename(temp_.toStdString(), target_.toStdString(), ec);
        if (!ok || ec)
            std::filesystem::remove(temp_.toStdString(), ec);
        return ok && !ec;
    }

private:
    QPrinter& printer_;
    QString target_, temp_;
    bool done_ = false;
};

constexpr int PdfFileFilterText = 2506;
constexpr int PrintToPdfTitleText = 2516;
constexpr const char* PrintToPdfTitleBuiltIn = "Tisk do souboru PDF";
// The one dialog that asks for PDF files remembers its folder under this name.
constexpr const char* PdfDialogPlace = "PrintToPdf";
// The margin around a printed text on every side.
constexpr double kTextMarginMm = 20.0;

bool WindowsCanBeShown() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The right end of a document's widest line (the document laid out as it is,
// without margins).
double WidestLine(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    double widest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int k = 0; lines && k < lines->lineCount(); ++k) {
            const QTextLine line = lines->lineAt(k);
            widest = std::max(widest, box.left() + line.x() + line.naturalTextWidth());
        }
    }
    return widest;
}

void SetRootMargins(QTextDocument& document, double margin) {
    QTextFrameFormat format = document.rootFrame()->frameFormat();
    format.setMargin(margin);
    document.rootFrame()->setFrameFormat(format);
}

// The width of the text area of the printer's page in an orientation, in
// device pixels.
double TextAreaWidth(QPrinter& printer, QPageLayout::Orientation orientation, double margin) {
    printer.setPageOrientation(orientation);
    return printer.pageRect(QPrinter::DevicePixel).width() - 2 * margin;
}

bool KeptWithNext(const QTextBlock& block) {
    return block.blockFormat().boolProperty(KeepWithNextProperty);
}

// The page a line of a block is on (the first line: 0, the last: -1), from
// the document's layout on its pages. A line is never cut by a page's end,
// so its middle tells its page even where the page boundaries are rounded.
int PageOfLine(QTextDocument& document, const QTextBlock& block, int line) {
    // The layout up to the block, as it stands after the last change.
    const QRectF box = document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    double middle = box.center().y();
    if (lines && lines->lineCount() > 0) {
        const QTextLine l = lines->lineAt(line < 0 ? lines->lineCount() - 1 : line);
        middle = box.top() - lines->boundingRect().top() + l.y() + l.height() / 2;
    }
    return static_cast<int>(std::floor(middle / document.pageSize().height()));
}

// Moves every chain of paragraphs kept with their next one that a page's end
// parts from that next one to the top of the next page: its first paragraph
// gets a page break before it. The document is laid out on its pages; after
// each break the search goes on where it was, laying out the pages again.
void KeepParagraphsWithNext(QTextDocument& document) {
    if (document.pageSize().height() <= 0)
        return;
    for (QTextBlock block = document.begin(); block.isValid();) {
        if (!KeptWithNext(block)) {
            block = block.next();
            continue;
        }
        const QTextBlock first = block;
        while (block.isValid() && KeptWithNext(block))
            block = block.next();
        if (!block.isValid())
            break; // kept with nothing: the document's end
        const int page = PageOfLine(document, first, 0);
        if (PageOfLine(document, block, 0) == page)
            continue;
        // A chain that starts its page already is longer than a page.
        const QTextBlock before = first.previous();
        if (!before.isValid() || PageOfLine(document, before, -1) != page)
            continue;
        QTextBlockFormat format = first.blockFormat();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(first).setBlockFormat(format);
        // Laid out anew from the start: Qt's own update after a change of
        // format leaves the blocks its lazy layout had not reached without
        // lines, and moves the others rather than laying them out on their
        // pages again.
        document.setPageSize(document.pageSize());
    }
}

} // namespace

PrintService::PrintService() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

PrintService& PrintService::Instance() {
    static PrintService service;
    return service;
}

QPrinter& PrintService::Printer() {
    return *printer_;
}

bool PrintService::HasPrinter() const {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool PrintService::ChoosePrinter(QWidget* parent) {
    chooser_ = parent;
    chooserTitle_ = parent ? parent->window()->windowTitle().toStdString() : std::string();
    askForFile_ = false;
    if (!HasPrinter()) {
        askForFile_ = WindowsCanBeShown();
        return askForFile_;
    }
    QPrintDialog dialog(printer_.get(), parent);
    return dialog.exec() == QDialog::Accepted;
}

void PrintService::PrintToPdf(const std::string& path) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(path));
}

bool PrintService::AskForPdfFile(QWidget* parent, const std::string& title) {
    if (!WindowsCanBeShown())
        return false;
    FileDialog dialog(parent);
    dialog.setObjectName("PrintToPdfDialog");
    dialog.SetPlaceName(PdfDialogPlace);
    SetUpPdfFileDialog(dialog, title);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString path = dialog.selectedFiles().front();
    if (!path.endsWith(".pdf", Qt::CaseInsensitive))
        path += ".pdf";
    PrintToPdf(path.toStdString());
    return true;
}

QPrinter* PrintService::StartJob(const std::string& title) {
    QPrinter& printer = *printer_;
    const std::string name = title.empty() ? chooserTitle_ : title;
    QWidget* parent = chooser_ ? chooser_.data() : QApplication::activeWindow();
    bool ready;
    if (askForFile_)
        ready = AskForPdfFile(parent, name);
    else if (printer.outputFormat() == QPrinter::PdfFormat)
        ready = !printer.outputFileName().isEmpty() || AskForPdfFile(parent, name);
    else
        ready = HasPrinter() || AskForPdfFile(parent, name);
    // The choice of the print command is used up by its job.
    askForFile_ = false;
    chooser_ = nullptr;
    chooserTitle_.clear();
    if (!ready)
        return nullptr;
    printer.setDocName(QString::fromStdString(name));
    return &printer;
}

void SetUpPdfFileDialog(QFileDialog& dialog, const std::string& title) {
    dialog.setWindowTitle(QString::fromStdString(GetTextOr(PrintToPdfTitleText, PrintToPdfTitleBuiltIn)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QtFileFilter(GetText(PdfFileFilterText) + "|*.pdf"));
    dialog.setDefaultSuffix("pdf");
    dialog.selectFile(QString::fromStdString(FileNameFromTitle(title, ".pdf")));
}

bool PrintStringGrid(const std::string& title, const StringGrid& grid, PrintOrientation orientation,
                     int rowHeight) {
    QPrinter* job = PrintService::Instance().StartJob(title);
    if (!job)
        return false;
    QPrinter& printer = *job;
    WaitCursor wait;
    printer.setPageOrientation(orientation == PrintOrientation::Landscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);

    // Device pixels per tenth of a millimetre.
    const double scale = printer.resolution() / 254.0;
    std::map<int, QFont> fonts;
    auto fontOf = [&](int height) -> const QFont& {
        auto it = fonts.find(height);
        if (it == fonts.end()) {
            QFont font;
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * scale))));
            it = fonts.emplace(height, font).first;
        }
        return it->second;
    };
    auto textWidth = [&](const std::string& text, int height) {
        const QFontMetricsF metrics(fontOf(height), &printer);
        return static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::fromStdString(text)) / scale));
    };

    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const int pageW = PrintPageSide(static_cast<int>(paper.width()), printer.logicalDpiX());
    const int pageH = PrintPageSide(static_cast<int>(paper.height()), printer.logicalDpiY());
    const GridPrintPlan plan = PlanGridPrint(title, grid, pageW, pageH, rowHeight, textWidth);

    PdfTarget target(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return target.Finish(false);
    for (size_t p = 0; p < plan.pages.size(); ++p) {
        if (p > 0)
            printer.newPage();
        for (const auto& rule : plan.pages[p].rules) {
            painter.setPen(QPen(Qt::black, rule.penWidth * scale));
            painter.drawLine(QPointF(rule.x1 * scale, rule.y1 * scale),
                             QPointF(rule.x2 * scale, rule.y2 * scale));
        }
        for (const auto& item : plan.pages[p].texts) {
            const QFont& font = fontOf(item.fontHeight);
            painter.setFont(font);
            const QFontMetricsF metrics(font, &printer);
            painter.drawText(QPointF(item.x * scale, item.y * scale + metrics.ascent()),
                             QString::fromStdString(item.text));
        }
    }
    return target.Finish(painter.end());
}

int TextPrintLayout::PageCount() const {
    return document ? std::max(1, document->pageCount()) : 0;
}

TextPrintLayout LayOutTextForPrint(const QTextDocument& document, QPrinter& printer) {
    TextPrintLayout out;
    out.document.reset(document.clone());
    QTextDocument& copy = *out.document;
    // The copy takes the first block's formats from the block it is pasted
    // into: they are given back.
    QTextCursor first(&copy);
    first.setBlockFormat(document.begin().blockFormat());
    first.setBlockCharFormat(document.begin().charFormat());
    // Laid out in the printer's pixels, as the document's own printing does:
    // fonts are measured at the resolution they are printed in, and tab
    // positions are scaled to it. The margins are left around the layout.
    copy.documentLayout()->setPaintDevice(&printer);
    SetRootMargins(copy, 0);
    out.margin = kTextMarginMm / 25.4 * printer.resolution();
    const double portrait = TextAreaWidth(printer, QPageLayout::Portrait, out.margin);
    const double landscape = TextAreaWidth(printer, QPageLayout::Landscape, out.margin);
    // The widest line as the document lays it out upright: a paragraph that
    // wraps fits there; a line that does not may not.
    copy.setTextWidth(portrait);
    const double widest = WidestLine(copy);
    out.fit = FitTextToPage(widest, portrait, landscape);
    printer.setPageOrientation(out.fit.orientation == PrintOrientation::Landscape ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait);
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    out.pageSize = QSizeF(page.width() - 2 * out.margin, page.height() - 2 * out.margin) / out.fit.scale;
    copy.setPageSize(out.pageSize);
    KeepParagraphsWithNext(copy);
    return out;
}

bool PrintTextDocument(const std::string& title, const QTextDocument& document) {
    QPrinter* job = PrintService::Instance().StartJob(title);
    if (!job)
        return false;
    QPrinter& printer = *job;
    WaitCursor wait;
    const TextPrintLayout layout = LayOutTextForPrint(document, printer);
    QAbstractTextDocumentLayout* lines = layout.document->documentLayout();
    const double scale = layout.fit.scale, margin = layout.margin;
    const QSizeF area = layout.pageSize;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);

    PdfTarget target(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return target.Finish(false);
    const int pages = layout.PageCount();
    QFont numberFont(document.defaultFont(), &printer);
    numberFont.setPointSizeF(10);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer.newPage();
        painter.save();
        painter.translate(margin, margin);
        painter.scale(scale, scale);
        painter.translate(0, -p * area.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, p * area.height(), area.width(), area.height());
        painter.setClipRect(context.clip);
        lines->draw(&painter, context);
        painter.restore();
        // The page number at the right, in the bottom margin.
        painter.setFont(numberFont);
        painter.drawText(QRectF(0, page.height() - margin, page.width() - margin, margin / 2),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(p + 1));
    }
    return target.Finish(painter.end());
}

bool PrintPage(const std::string& title, const std::function<void(QPainter&, const QPrinter&)>& draw) {
    QPrinter* job = PrintService::Instance().StartJob(title);
    if (!job)
        return false;
    QPrinter& printer = *job;
    WaitCursor wait;
    PdfTarget target(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return target.Finish(false);
    draw(painter, printer);
    return target.Finish(painter.end());
}

bool PrintBitmap(int percent, const QImage& image, const std::string& title) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    QPrinter* job = PrintService::Instance().StartJob(title);
    if (!job)
        return false;
    QPrinter& printer = *job;
    WaitCursor wait;
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const BitmapPrintSize size =
        FitBitmapToPage(image.width(), image.height(), page.width(), page.height(), percent);
    if (!size.print)
        return false;
    PdfTarget target(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return target.Finish(false);
    DrawBitmapScaled(painter, 0, 0, size.width, size.height, image);
    return target.Finish(painter.end());
}

void DrawBitmapScaled(QPainter& painter, int left, int top, int width, int height, const QImage& bitmap) {
    painter.drawImage(QRect(left, top, width, height), bitmap);
}

} // namespace vrx
