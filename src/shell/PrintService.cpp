#include "shell/PrintService.h"

#include "shell/FormBase.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"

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
#include <QTextDocument>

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

// Asks for a PDF file where the job has nowhere else to go.
bool AskForPdfFile(QWidget* parent) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    QString path = QFileDialog::getSaveFileName(parent, QString(), QString::fromStdString(ProgramDir()),
                                                QtFileFilter(GetText(PdfFileFilterText) + "|*.pdf"));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(".pdf", Qt::CaseInsensitive))
        path += ".pdf";
    PrintService::Instance().PrintToPdf(path.toStdString());
    return true;
}

// True when the printer has a destination: a printer of the system, or a
// PDF file (asked for when there is no printer).
bool EnsureDestination(QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty() || AskForPdfFile(QApplication::activeWindow());
    return PrintService::Instance().HasPrinter() || AskForPdfFile(QApplication::activeWindow());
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
    if (!HasPrinter())
        return AskForPdfFile(parent);
    QPrintDialog dialog(printer_.get(), parent);
    return dialog.exec() == QDialog::Accepted;
}

void PrintService::PrintToPdf(const std::string& path) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(path));
}

bool PrintStringGrid(const std::string& title, const StringGrid& grid, PrintOrientation orientation,
                     int rowHeight) {
    QPrinter& printer = PrintService::Instance().Printer();
    if (!EnsureDestination(printer))
        return false;
    WaitCursor wait;
    printer.setPageOrientation(orientation == PrintOrientation::Landscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    printer.setDocName(QString::fromStdString(title));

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

bool PrintTextDocument(const std::string& title, const QTextDocument& document) {
    QPrinter& printer = PrintService::Instance().Printer();
    if (!EnsureDestination(printer))
        return false;
    WaitCursor wait;
    printer.setDocName(QString::fromStdString(title));
    PdfTarget target(printer);
    document.print(&printer);
    return target.Finish(printer.printerState() != QPrinter::Error);
}

bool PrintPage(const std::string& title, const std::function<void(QPainter&, const QPrinter&)>& draw) {
    QPrinter& printer = PrintService::Instance().Printer();
    if (!EnsureDestination(printer))
        return false;
    WaitCursor wait;
    printer.setDocName(QString::fromStdString(title));
    PdfTarget target(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return target.Finish(false);
    draw(painter, printer);
    return target.Finish(painter.end());
}

bool PrintBitmap(int percent, const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    QPrinter& printer = PrintService::Instance().Printer();
    if (!EnsureDestination(printer))
        return false;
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
