/*
 * Draws the histogram bar graph as an image and shows it in a label. The caller stores the shares,
 * the title and the I0 kind with SetHistogramGraphData before showing the window. On each
 * activation, resize, quantity tick, style change or redraw action, GraphInput collects the
 * settings. PlanHistogramGraph then lays the graph out for the label's size, and
 * PaintHistogramGraph turns the plan's items into pixels. The picture last drawn is kept for the
 * clipboard and the printer.
 */
#include "evaluation/Hist_graf.h"

#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace vrx {

TForm_hgraf* Form_hgraf = nullptr;

namespace {

constexpr int NameIds[HistogramRowCount] = {2254, 2255, 2256, 2257, 2258, 2259, 2260};
constexpr int TemperatureNameId = 2271;

// Splits a 0xRRGGBB value into its channels: 0x00FF80 gives red 0, green 255 and blue 128.
QColor Rgb(uint32_t rgb) {
    return QColor(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

} // namespace

QImage PaintHistogramGraph(const HistogramGraphPlan& plan) {
    // Both sizes are clamped to at least one, so a plan of zero or negative size still yields a 1
    // x 1 white image.
    QImage image(std::max(plan.width, 1), std::max(plan.height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (const HistogramItem& item : plan.items) {
        const QColor colour = Rgb(item.colour);
        switch (item.kind) {
        case HistogramItem::Line:
            // Flat caps end each line exactly at its points, with no half pen width beyond them.
            p.setPen(QPen(colour, item.penWidth, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(item.x1, item.y1, item.x2, item.y2);
            break;
        case HistogramItem::Rect: {
            // Normalising accepts the two corners in either order; a pen width of 0 gives a fill
            // without an outline.
            const QRect r = QRect(QPoint(item.x1, item.y1), QPoint(item.x2, item.y2)).normalized();
            p.fillRect(r, colour);
            if (item.penWidth > 0) {
                p.setPen(QPen(colour, item.penWidth));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            break;
        }
        case HistogramItem::Text: {
            const QString text = Q(item.text);
            // y1 is the top of the text, so the ascent is added to reach the baseline. The text's
            // bounds are cleared to white first, so lines drawn earlier do not cross it.
            const QRect bounds =
                p.fontMetrics().boundingRect(text).translated(item.x1, item.y1 + p.fontMetrics().ascent());
            p.fillRect(bounds, Qt::white);
            p.setPen(colour);
            p.drawText(item.x1, item.y1 + p.fontMetrics().ascent(), text);
            break;
        }
        }
    }
    return image;
}

TForm_hgraf::TForm_hgraf(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_hgraf");
    setWindowTitle(QString::fromUtf8("Histogramy napětí a proudů"));
    resize(700, 464);         // 708 x 491 with the frame
    setMinimumSize(520, 373); // 528 x 400 with the frame
    setSizeGripEnabled(true);

    FormCreate();
}

// The controls, made when the window is first shown or used.
void TForm_hgraf::BuildContents() {
    // The graph is a label's pixmap, aligned to the top left so that a smaller picture stays in
    // the corner.
    Image1 = MakeLabel(this, "Image1", QString(), 10, 10, 580, 441);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Veličiny"), 610, 5, 84, 201);
    static const char* names[HistogramRowCount] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
                                                   "CheckBox5", "CheckBox6", "CheckBox7"};
    static const char* texts[HistogramRowCount] = {"U1", "U2", "U3", "I0", "I1", "I2", "I3"};
    // All seven quantities start ticked, and each toggle redraws the whole graph at once.
    for (int q = 0; q < HistogramRowCount; ++q) {
        QCheckBox* box = MakeCheckBox(GroupBox1, names[q], texts[q], 16, 24 + 24 * q, 41);
        box->setChecked(true);
        // The boxes carry their quantity's colour; the dark ones white text.
        box->setStyleSheet(QString("QCheckBox { background-color: %1; color: %2; }")
                               .arg(Rgb(HistogramColours[q]).name(), q < 4 ? "white" : "black"));
        CheckBoxes[static_cast<size_t>(q)] = box;
        connect(box, &QCheckBox::toggled, this, [this] { DrawHistogramGraph(); });
    }
    // The style names are longer than the boxes of the quantities; the group
    // reaches as far right as the window allows.
    GroupBox2 = MakeGroupBox(this, "GroupBox2", "Styl grafu", 610, 221, 92, 97);
    RadioButton1 = MakeRadioButton(GroupBox2, "RadioButton1", "Obrys", 6, 24, 84);
    RadioButton2 = MakeRadioButton(GroupBox2, "RadioButton2", QString::fromUtf8("Výplň"), 6, 48, 84);
    RadioButton3 = MakeRadioButton(GroupBox2, "RadioButton3", "Vedle", 6, 72, 84);
    QFont small = GroupBox2->font();
    small.setPixelSize(11);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        r->setFont(small);
    RadioButton3->setChecked(true);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                DrawHistogramGraph();
        });
    Btn_zavrit = MakeButton(this, "Btn_zavrit", QString::fromUtf8(" &Zavřít"), 610, 426);
    connect(Btn_zavrit, &QPushButton::clicked, this, &QDialog::reject);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Zkoprovatobrzekdoschrnky1 = PopupMenu1->addAction(QString::fromUtf8("Zkopírovat obrázek do schránky"));
    Zkoprovatobrzekdoschrnky1->setObjectName("Zkoprovatobrzekdoschrnky1");
    Pekreslitgraf1 = PopupMenu1->addAction(QString::fromUtf8("Překreslit graf"));
    Pekreslitgraf1->setObjectName("Pekreslitgraf1");
    Tisk1 = PopupMenu1->addAction("Tisk");
    Tisk1->setObjectName("Tisk1");
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
    connect(Zkoprovatobrzekdoschrnky1, &QAction::triggered, this,
            [this] { Zkoprovatobrzekdoschrnky1Click(); });
    connect(Pekreslitgraf1, &QAction::triggered, this, [this] { Pekreslitgraf1Click(); });
    connect(Tisk1, &QAction::triggered, this, [this] { Tisk1Click(); });
}

void TForm_hgraf::FormCreate() {
    CentreOnScreen();
}

// Box texts are set on each activation. I0 takes its temperature name when the data came from a
// temperature input, and GraphInput does the same for the legend.
void TForm_hgraf::FormActivate() {
    EnsureContents();
    setWindowTitle(T(2250));
    for (int q = 0; q < HistogramRowCount; ++q)
        CheckBoxes[static_cast<size_t>(q)]->setText(
            T(q == 3 && temperatureInput_ ? TemperatureNameId : NameIds[q]));
    ApplyCaptions({{GroupBox1, 2261},
                   {GroupBox2, 2262},
                   {RadioButton1, 2263},
                   {RadioButton2, 2264},
                   {RadioButton3, 2265},
                   {Btn_zavrit, 2266},
                   {Zkoprovatobrzekdoschrnky1, 2267},
                   {Pekreslitgraf1, 2268},
                   {Tisk1, 62}});
    DrawHistogramGraph();
}

void TForm_hgraf::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    if (Image1) // the contents are built before the window is first shown
        FormResize();
}

void TForm_hgraf::FormResize() {
    EnsureContents();
    DrawHistogramGraph();
}

// Only stores the data; the graph is drawn when the window activates or is redrawn.
void TForm_hgraf::SetHistogramGraphData(const FileHistogramShares& percent, const std::string& title,
                                        bool temperatureInput) {
    GraphHistogramData = percent;
    GraphHistogramTitle = title;
    temperatureInput_ = temperatureInput;
}

HistogramGraphInput TForm_hgraf::GraphInput() const {
    HistogramGraphInput in;
    in.percent = GraphHistogramData;
    in.title = GraphHistogramTitle;
    for (int q = 0; q < HistogramRowCount; ++q) {
        in.ticked[static_cast<size_t>(q)] = CheckBoxes[static_cast<size_t>(q)]->isChecked();
        in.names[static_cast<size_t>(q)] =
            GetText(q == 3 && temperatureInput_ ? TemperatureNameId : NameIds[q]);
    }
    // When neither of the first two styles is ticked, the bars are drawn side by side.
    in.style = RadioButton1->isChecked()   ? HistogramStyle::Outline
               : RadioButton2->isChecked() ? HistogramStyle::Filled
                                           : HistogramStyle::SideBySide;
    in.classAxis = GetText(2251);
    in.percentAxis = GetText(2252);
    in.legend = GetText(2253);
    return in;
}

// Places the controls from the outer size: both groups on the right, the close button near the
// bottom, and the picture filling the rest. The plan is then made for the picture's exact size.
void TForm_hgraf::DrawHistogramGraph() {
    EnsureContents();
    const QSize outer = FormOuterSize(this);
    const int FW = outer.width(), FH = outer.height();
    Btn_zavrit->move(FW - 98, FH - 65);
    GroupBox1->move(FW - 98, 5);
    GroupBox2->move(FW - 104, GroupBox1->height() + 20);
    Image1->setGeometry(10, 10, FW - 128, FH - 50);
    picture_ = PaintHistogramGraph(PlanHistogramGraph(GraphInput(), Image1->width(), Image1->height()));
    Image1->setPixmap(QPixmap::fromImage(picture_));
}

void TForm_hgraf::Pekreslitgraf1Click() {
    EnsureContents();
    DrawHistogramGraph();
}

void TForm_hgraf::Zkoprovatobrzekdoschrnky1Click() {
    EnsureContents();
    // Copies the picture last drawn; no new one is painted.
    QApplication::clipboard()->setImage(picture_);
}

void TForm_hgraf::Tisk1Click() {
    EnsureContents();
    if (PrintService::Instance().ChoosePrinter(this))
        PrintBitmap(100, picture_);
}

} // namespace vrx
