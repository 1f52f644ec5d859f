/*
 * Implements the window for choosing which quantities the graph shows and in which colour, with
 * one swatch and one check box per quantity in four groups. Each widget method calls
 * EnsureContents first, so the controls are built before use. Activation reloads the captions, the
 * enabled states and the saved colours. A hide caused by OK writes the colours back to their file
 * and fills the graph's curve slots from the ticks, and those slots are then read when the graph
 * draws. Ticking is limited to nine quantities, matching the nine curve slots.
 */
#include "evaluation/Veliciny.h"

#include "datafile/LoadedDataFile.h"
#include "evaluation/TimeCoursePainter.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace vrx {

// A global pointer to the window, left null here until the window is created.
TForm_veliciny* Form_veliciny = nullptr;

ColourSwatch::ColourSwatch(QWidget* parent, int index) : QWidget(parent), index_(index) {
    setObjectName(QString("Shape%1").arg(index + 1));
    setFixedSize(17, 17);
    setCursor(Qt::PointingHandCursor);
}

void ColourSwatch::SetColour(uint32_t c) {
    colour = c;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(ColourOf(colour));
    // The half-pixel offset puts the 1-pixel white border on whole pixels.
    p.drawRoundedRect(QRectF(0.5, 0.5, 16, 16), 4, 4);
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
    // A release after dragging off the swatch does not count as a click.
    if (rect().contains(event->position().toPoint()))
        emit released(index_);
}

TForm_veliciny::TForm_veliciny(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_veliciny");
    setWindowTitle(QString::fromUtf8("Výběr veličin k zobrazení v grafu"));
    setFixedSize(549, 264);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 240, 246));
    setPalette(pal);

    FormCreate();
}

// The four groups of quantities with their colours and the buttons, made when the window is first shown or
// used.
void TForm_veliciny::BuildContents() {
    const char* boxCaptions[] = {"Průměry", "Maxima", "Minima", "Výkony"};
    const int boxX[] = {8, 144, 280, 416};
    for (int b = 0; b < 4; ++b) {
        GroupBox[b] = MakeGroupBox(this, ("GroupBox" + std::to_string(b + 1)).c_str(),
                                   QString::fromUtf8(boxCaptions[b]), boxX[b], 8, 129, b < 3 ? 201 : 241);
        GroupBox[b]->setAutoFillBackground(true);
        QPalette gp = GroupBox[b]->palette();
        gp.setColor(QPalette::Window, Qt::white);
        GroupBox[b]->setPalette(gp);
    }
    for (int k = 0; k < QuantityChoiceCount; ++k) {
        // Quantities 0–29 fill the first three groups, ten rows each, and the rest go to the
        // fourth group from row 1.
        const int box = k < 30 ? k / 10 : 3;
        const int r = k < 30 ? k % 10 + 1 : k - 29;
        // In the fourth group, rows from 10 on start at 176, which leaves an extra 8-pixel gap
        // after row 9 (24 + 16·9 = 168).
        const int y = box < 3 || r <= 9 ? 24 + 16 * (r - 1) : 176 + 16 * (r - 10);
        QGroupBox* parent = GroupBox[box];
        Shape[k] = new ColourSwatch(parent, k);
        Shape[k]->move(8, y);
        CheckBox[k] = MakeCheckBox(parent, ("CheckBox" + std::to_string(k + 1)).c_str(), "", 32, y, 94);
        QFont small = CheckBox[k]->font(); // the captions fit the narrow columns
        small.setPixelSize(11);
        CheckBox[k]->setFont(small);
        // Passes a 1-based number, which CheckBoxClick turns back into an index.
        connect(CheckBox[k], &QCheckBox::toggled, this, [this, k] { CheckBoxClick(k + 1); });
        connect(Shape[k], &ColourSwatch::released, this, &TForm_veliciny::ChooseSwatchColour);
    }
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("Implicitní barvy"), 8, 224, 113);
    BitBtn1 = MakeButton(this, "BitBtn1", "OK", 160, 224, 99);
    BitBtn1->setIcon(StandardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Zrušit"), 296, 224, 99);
    BitBtn2->setIcon(StandardIcon(QStyle::SP_DialogCancelButton));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_veliciny::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_veliciny::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_veliciny::BitBtn3Click);
    // The swatches start with the default colours until FormActivate loads the saved ones.
    SetDefaultColours();
}

void TForm_veliciny::FormCreate() {
    CentreOnScreen();
}

void TForm_veliciny::FormActivate() {
    EnsureContents();
    // Cleared on every activation, so only an OK press during this showing makes FormHide apply
    // the choice.
    ChoiceConfirmed = 0;
    ColoursFilePath = vrx::ColoursFilePath();
    const LoadedDataFile& file = LoadedData();
    const auto& rows = QuantityChoiceRows();
    setWindowTitle(T(1300));
    for (int b = 0; b < 4; ++b)
        GroupBox[b]->setTitle(T(1301 + b));
    for (size_t k = 0; k < rows.size(); ++k) {
        CheckBox[k]->setText(T(CaptionIdOf(rows[k], file.I0InputType)));
        const bool recorded = QuantityArrayOf(file, rows[k]) != nullptr;
        CheckBox[k]->setEnabled(recorded);
        // A quantity the file did not record is disabled and unticked, so it cannot reach the
        // curve slots.
        if (!recorded)
            CheckBox[k]->setChecked(false);
    }
    BitBtn1->setText(T(1385));
    BitBtn2->setText(T(1386));
    BitBtn3->setText(T(1387));
    QuantityColours colours{};
    // A missing or unreadable colours file falls back to the default colours.
    if (!ReadQuantityColours(ColoursFilePath, colours))
        colours = DefaultQuantityColours();
    for (size_t k = 0; k < colours.size(); ++k)
        Shape[k]->SetColour(colours[k]);
}

QuantityColours TForm_veliciny::Colours() const {
    EnsureContents();
    QuantityColours c{};
    for (size_t k = 0; k < c.size(); ++k)
        c[k] = Shape[k]->colour;
    return c;
}

void TForm_veliciny::FormHide() {
    EnsureContents();
    // Cancel or any other closing leaves the slots and the colours file unchanged.
    if (!ChoiceConfirmed)
        return;
    if (!WriteQuantityColours(ColoursFilePath, Colours()))
        ShowMessage(1231, 1249, MsgIcon::Warning);
    QuantityTicks ticks{};
    for (size_t k = 0; k < ticks.size(); ++k)
        ticks[k] = CheckBox[k]->isChecked();
    // Reads the colours from the swatches on screen, not from the file just written, so the slots
    // get them even if writing failed.
    TimeCourse().curveSlots = FillCurveSlots(LoadedData(), ticks, Colours());
}

void TForm_veliciny::hideEvent(QHideEvent* event) {
    // The slots are filled before the graph, woken by this window's closing,
    // reads them.
    if (!event->spontaneous())
        FormHide();
    TFormBase::hideEvent(event);
}

uint8_t TForm_veliciny::CountTickedQuantities() const {
    EnsureContents();
    uint8_t n = 0;
    for (QCheckBox* b : CheckBox)
        n += b->isChecked() ? 1 : 0;
    return n;
}

void TForm_veliciny::CheckBoxClick(int number) {
    EnsureContents();
    // A tenth tick is undone at once. Unticking emits toggled again, but the count is then nine
    // and nothing more happens, so at most nine stay ticked.
    if (CountTickedQuantities() >= 10)
        CheckBox[number - 1]->setChecked(false);
}

void TForm_veliciny::ChooseSwatchColour(int index) {
    EnsureContents();
    if (index < 0 || index >= QuantityChoiceCount)
        return;
    const QColor chosen = QColorDialog::getColor(ColourOf(Shape[index]->colour), this);
    // A cancelled colour dialog returns an invalid colour, and the swatch keeps its old colour.
    if (chosen.isValid())
        Shape[index]->SetColour(ColourValue(chosen));
}

void TForm_veliciny::SetDefaultColours() {
    EnsureContents();
    const QuantityColours c = DefaultQuantityColours();
    for (size_t k = 0; k < c.size(); ++k)
        Shape[k]->SetColour(c[k]);
}

void TForm_veliciny::BitBtn1Click() {
    EnsureContents();
    // Must be set before accept(), because accept() hides the window and hideEvent then reads it.
    ChoiceConfirmed = 1;
    accept();
}

void TForm_veliciny::BitBtn2Click() {
    EnsureContents();
    ChoiceConfirmed = 0;
    reject();
}

void TForm_veliciny::BitBtn3Click() {
    EnsureContents();
    SetDefaultColours();
}

} // namespace vrx
