/*
 * Shows the summary report of the current data file in a read-only rich-text box and lets the user
 * save, copy, print or select it. BuildContents makes the tool bar and the box, and every handler
 * calls EnsureContents first because those widgets exist only after it. FormActivate rebuilds
 * document_ through BuildSummaryReport, and ShowDocument turns its paragraphs into blocks of the
 * box, with tab stops that FittedTabStops widens to the fonts actually shown. Saving writes
 * document_ itself as RTF, while copying and printing use the box's own text.
 */
#include "quality/Souhrn.h"

#include "datafile/DataFileLoader.h"
#include "quality/SummaryReport.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QFileDialog>
#include <QFontMetricsF>
#include <QFrame>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFormat>
#include <QToolButton>

namespace vrx {

TForm_souhrn* Form_souhrn = nullptr;

namespace {

// Numbers of language texts read with GetText: the message shown when saving fails, and the name
// shown for the RTF filter of the save dialog.
constexpr int SaveFailedText = 2789;
constexpr int RichTextFilterText = 2505;

// Where a font of the report is missing, a metric-compatible one takes its
// place, then one of the same kind.
QStringList FontFamilies(const std::string& font) {
    if (font == "Times New Roman")
        return {"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif", "serif"};
    if (font == "Arial Narrow")
        return {"Arial Narrow", "Liberation Sans Narrow", "Nimbus Sans Narrow", "DejaVu Sans Condensed",
                "Arimo",        "Liberation Sans",        "sans-serif"};
    // Any other font is asked for by its own name, with no fallback list.
    return {Q(font)};
}

// The same conversion serves both for measuring cells in FittedTabStops and for inserting text in
// ShowDocument, so the measured widths belong to the font the box draws.
QTextCharFormat CharFormat(const TextFormat& f) {
    QTextCharFormat c;
    c.setFontFamilies(FontFamilies(f.font));
    c.setFontPointSize(f.size);
    c.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    return c;
}

// The tool buttons' pictures, drawn in the dark grey of glyphs.
QIcon Glyph(int kind) {
    // kind follows the button index of BuildContents: 0 is save, 1 copy, 2 print, and 3 or any
    // other value select all; the transparent 18 x 18 pixmap matches the buttons' icon size.
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 110), paper(255, 255, 255);
    p.setPen(QPen(ink, 1.2));
    switch (kind) {
    case 0: // save: a floppy disk
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 1.5, 1.5);
        p.setBrush(paper);
        p.drawRect(QRectF(5, 3, 8, 5));
        p.drawRect(QRectF(5.5, 11, 7, 4.5));
        break;
    case 1: // copy: two sheets
        p.setBrush(paper);
        p.drawRect(QRectF(2.5, 2.5, 9, 11));
        p.drawRect(QRectF(6.5, 5.5, 9, 11));
        for (double y = 8.5; y < 15; y += 2.5)
            p.drawLine(QPointF(8.5, y), QPointF(13.5, y));
        break;
    case 2: // print: a printer with a sheet
        p.setBrush(paper);
        p.drawRect(QRectF(5.5, 1.5, 7, 6));
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(1.5, 7, 15, 6.5), 1.5, 1.5);
        p.setBrush(paper);
        p.drawRect(QRectF(5.5, 11, 7, 5.5));
        break;
    default: // select all: a dashed frame around lines of text
        p.setPen(QPen(ink, 1.2, Qt::DashLine));
        p.drawRect(QRectF(1.5, 1.5, 15, 15));
        p.setPen(QPen(ink, 1.6));
        for (double y = 5.5; y < 14; y += 3)
            p.drawLine(QPointF(4.5, y), QPointF(13.5, y));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

TForm_souhrn::TForm_souhrn(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_souhrn");
    setWindowTitle(QString::fromUtf8("Souhrn"));
    // The window's 813 x 486 pixels are its outer size.
    resize(813 - 8, 486 - 27);
    // The dialog is set up through this callback: save mode, a .rtf suffix added to a name typed
    // without one, and overwrite confirmation left switched on.
    SaveDialog1.Prepare(this, [](QFileDialog* dialog) {
        dialog->setObjectName("SaveDialog1");
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix("rtf");
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    });

    FormCreate();
}

// The white page, the tool bar and the report box, made when the window is
// first shown or used.
void TForm_souhrn::BuildContents() {
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 0, 801, 28);
    Panel1->setAutoFillBackground(true);
    QPalette bar = Panel1->palette();
    bar.setColor(QPalette::Window, QColor(212, 208, 200));
    Panel1->setPalette(bar);

    // Pointers to the four button fields let one loop make the buttons and store each in its
    // field; k also picks the Glyph, so the pictures follow this order, and lefts 1, 25 and 49
    // butt the first three 25-pixel buttons together while 88 leaves a gap before select all.
    QToolButton** buttons[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton4};
    const int lefts[] = {1, 25, 49, 88};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QString("SpeedButton%1").arg(k + 1));
        b->setGeometry(lefts[k], 1, 25, 25);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setIcon(Glyph(k));
        b->setIconSize(QSize(18, 18));
        *buttons[k] = b;
    }
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setGeometry(0, 27, 801, 420);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setReadOnly(true);
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setPalette(white);
    // A placeholder only: ShowDocument clears the box before it writes the report.
    RichEdit1->setPlainText("RichEdit1");
}

void TForm_souhrn::FormCreate() {
    CentreOnScreen();
}

void TForm_souhrn::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    if (!RichEdit1) // the contents are built before the window is first shown
        return;
    const QSize outer = FormOuterSize(this);
    // The box takes the outer size less 8 pixels in width and 70 in height, and the tool bar
    // follows its width; an outer size of 813 x 486 gives a box of 805 x 416.
    RichEdit1->resize(outer.width() - 8, outer.height() - 70);
    Panel1->resize(RichEdit1->width(), Panel1->height());
}

void TForm_souhrn::FormActivate() {
    // The hints below are set on buttons that BuildContents makes, so the contents must exist
    // first.
    EnsureContents();
    setWindowTitle(T(2730));
    SpeedButton1->setToolTip(T(2773));
    SpeedButton2->setToolTip(T(2775));
    SpeedButton3->setToolTip(T(2774));
    SpeedButton4->setToolTip(T(2776));

    document_.Clear();
    const std::string path = CurrentDataFile();
    SummaryReportOutcome outcome = BuildSummaryReport(path, LoadedData());
    // The outcome's document is empty unless the header was read, so on a failure the box is
    // emptied before the message appears.
    document_ = std::move(outcome.document);
    ShowDocument();
    // A file that cannot be opened has its own message; every other header status goes to
    // ShowHeaderProblem.
    if (outcome.status == HeaderStatus::CannotOpen)
        ShowMessage(953, 952, MsgIcon::Error);
    else if (outcome.status != HeaderStatus::Ok)
        ShowHeaderProblem(outcome.status);
}

std::map<const std::vector<int>*, std::vector<double>>
TForm_souhrn::FittedTabStops(double pixelsPerPoint) const {
    // The lines under each setting of tab stops, measured in the font the
    // box really uses: where the report's narrow font is missing, its
    // substitute is wider, and the stops make room for the widest cell.
    std::map<const std::vector<int>*, std::vector<std::vector<double>>> widths;
    for (const ReportParagraph& p : document_.Paragraphs()) {
        if (!p.tabStops)
            continue;
        // Keyed by the address of the shared stop setting, so all paragraphs that share one
        // setting are fitted together; each run counts as one line of cells.
        auto& lines = widths[p.tabStops.get()];
        for (const TextRun& r : p.runs) {
            const QFontMetricsF metrics(CharFormat(r.format).font(), RichEdit1);
            std::vector<double> cells;
            // Cells are split at ReportTab and measured in pixels, then turned into points: at 96
            // dpi a 40-pixel cell is 30 points.
            for (const QString& cell : Q(r.text).split(QChar(ReportTab)))
                cells.push_back(metrics.horizontalAdvance(cell) / pixelsPerPoint);
            lines.push_back(std::move(cells));
        }
    }
    std::map<const std::vector<int>*, std::vector<double>> fitted;
    for (const auto& [stops, lines] : widths)
        fitted[stops] = FitTabStops(*stops, lines);
    return fitted;
}

void TForm_souhrn::ShowDocument() {
    QTextDocument* doc = RichEdit1->document();
    doc->clear();
    doc->setUndoRedoEnabled(false);
    // Tab stops are given in points; the box lays its text out in pixels.
    const double pixelsPerPoint = RichEdit1->logicalDpiX() / 72.0;
    // Measured before any text is inserted; at() below finds every setting, since both walks go
    // over the same paragraphs of document_.
    const std::map<const std::vector<int>*, std::vector<double>> stops = FittedTabStops(pixelsPerPoint);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    bool first = true;
    for (const ReportParagraph& p : document_.Paragraphs()) {
        QTextBlockFormat block;
        QList<QTextOption::Tab> tabs;
        if (p.tabStops)
            for (double stop : stops.at(p.tabStops.get()))
                tabs.append(QTextOption::Tab(stop * pixelsPerPoint, QTextOption::LeftTab));
        block.setTabPositions(tabs);
        // The printout keeps the paragraph on the page of the next one.
        if (p.keepWithNext)
            block.setProperty(KeepWithNextProperty, true);
        const QTextCharFormat format = CharFormat(p.format);
        // The cleared document still holds one empty block; the first paragraph takes it over
        // rather than inserting a block after it, which would lead the report with an empty line.
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(format);
            first = false;
        } else {
            cursor.insertBlock(block, format);
        }
        for (const TextRun& r : p.runs)
            cursor.insertText(Q(r.text), CharFormat(r.format));
    }
    cursor.endEditBlock();
    doc->setModified(false);
}

void TForm_souhrn::SpeedButton1Click() {
    EnsureContents();
    SaveDialog1.SetNameFilter(QtFileFilter(GetText(RichTextFilterText) + "|*.rtf"));
    // A cancelled dialog, or one without a chosen file, only beeps.
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) {
        Beep();
        return;
    }
    SaveAs(S(SaveDialog1->selectedFiles().first()));
}

bool TForm_souhrn::SaveAs(const std::string& path) {
    EnsureContents();
    std::string error;
    if (!SaveReportRtf(path, document_, &error)) {
        std::string text = GetText(SaveFailedText);
        // The writer's reason, when it gives one, follows the message after a blank line; the
        // message box is titled with the same text as the window caption.
        if (!error.empty())
            text += "\n\n" + error;
        ShowMessageText(2730, text, MsgIcon::Error);
        return false;
    }
    RichEdit1->document()->setModified(false);
    return true;
}

void TForm_souhrn::SpeedButton2Click() {
    EnsureContents();
    // The box puts its selection on the clipboard as rich text and as plain
    // text; without a selection it leaves the clipboard alone.
    RichEdit1->copy();
}

void TForm_souhrn::SpeedButton3Click() {
    EnsureContents();
    // Nothing is printed unless the user chooses a printer; the box's own document is printed,
    // titled with the caption text.
    if (!PrintService::Instance().ChoosePrinter(this))
        return;
    PrintTextDocument(S(T(2730)), *RichEdit1->document());
}

void TForm_souhrn::SpeedButton4Click() {
    EnsureContents();
    RichEdit1->selectAll();
}

} // namespace vrx
