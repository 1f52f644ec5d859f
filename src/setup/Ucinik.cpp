/*
 * Runs the substitute phase shift dialog. The constructor builds the widgets and wires the
 * buttons, and FormCreate sets the default angle and its power factor label. Each activation sets
 * the captions and tooltips, draws the picture, then reads the angle from the monitor without
 * explaining a refusal. The OK button's enabled state records whether the shown angle may be
 * written: a failed read disables it, while a user change, the default button or a good read
 * enables it again.
 */
#include "setup/Ucinik.h"

#include "link/SetupCommands.h"
#include "setup/PhaseShift.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

namespace vrx {

// Created elsewhere; while it is null, OpenPhaseShiftWindow does nothing.
TForm_ucinik* Form_ucinik = nullptr;

void OpenPhaseShiftWindow() {
    if (Form_ucinik)
        Form_ucinik->ShowModal();
}

namespace {

constexpr int PictureSize = 169;
// The exchange result that means the monitor refused; only this result gets a message, other
// failures pass silently.
constexpr CommandResult MonitorRefusal = -13;

// Maps the picture geometry's colours to pens; a value outside the three cases falls back to
// black.
QColor PenColour(PictureColour colour) {
    switch (colour) {
    case PictureColour::Silver:
        return QColor(0xC0, 0xC0, 0xC0);
    case PictureColour::Black:
        return Qt::black;
    case PictureColour::Red:
        return Qt::red;
    }
    return Qt::black;
}

void ShowRefusal() {
    ShowMessage(119, 2851, MsgIcon::Error);
}

} // namespace

TForm_ucinik::TForm_ucinik(QWidget* parent)
    : TFormBase(parent), picture_(PictureSize, PictureSize, QImage::Format_RGB32) {
    setObjectName("Form_ucinik");
    picture_.fill(Qt::white);
    setWindowTitle(QString::fromUtf8("Výchozí hodnota účiníku"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Při napětí nebo proudu <7% dosadit:"), 8,
                             8, 364, 197);
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(10, 20, PictureSize, PictureSize);
    Label2 = MakeLabel(GroupBox1, "Label2", QString::fromUtf8("Fázový posun UxI:"), 190, 24, 166);
    CSpinEdit1 = MakeSpinEdit(GroupBox1, "CSpinEdit1", 0, PhaseShiftMaximumDegrees, DefaultPhaseShiftDegrees,
                              190, 44, 80);
    Label3 = MakeLabel(GroupBox1, "Label3", QString::fromUtf8("Účiník:"), 190, 80, 166);
    Label4 = MakeLabel(GroupBox1, "Label4", QString(), 190, 100, 80);
    BitBtn1 = MakeButton(GroupBox1, "BitBtn1", QString::fromUtf8("Výchozí"), 190, 146, 80, 27);
    BitBtn3 = MakeButton(GroupBox1, "BitBtn3", QString::fromUtf8("Načíst"), 276, 146, 80, 27);
    BitBtn2 = MakeButton(this, "BitBtn2", "OK", 206, 212, 80, 27);
    BitBtn4 = MakeButton(this, "BitBtn4", QString::fromUtf8("Zrušit"), 292, 212, 80, 27);
    setFixedSize(380, 248);
    // Every value change redraws the label and picture through CSpinEdit1Change, including changes
    // made by code such as a successful read.
    connect(CSpinEdit1, &QSpinBox::valueChanged, this, [this] {
        CSpinEdit1Change();
        // A value the user sets may be written even after a failed reading.
        BitBtn2->setEnabled(true);
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TForm_ucinik::FormCreate() {
    CentreOnScreen();
    CSpinEdit1->setValue(DefaultPhaseShiftDegrees);
    // The picture is drawn when the window is activated.
    ShowPowerFactor();
}

void TForm_ucinik::FormActivate() {
    ApplyCaptions({{this, 2840},
                   {GroupBox1, 2841},
                   {Label3, 2842},
                   {Label2, 2843},
                   {BitBtn1, 2844},
                   {BitBtn3, 2845},
                   {BitBtn2, 2846},
                   {BitBtn4, 2847}});
    BitBtn4->setToolTip(T(2847));
    BitBtn3->setToolTip(T(2848));
    BitBtn2->setToolTip(T(2849));
    BitBtn1->setToolTip(T(2850));
    DrawPhaseShiftPicture();
    // Refusals are not explained on activation; only the read button, which passes true, shows the
    // message.
    ReadPhaseShift(false);
}

void TForm_ucinik::BitBtn1Click() {
    CSpinEdit1->setValue(DefaultPhaseShiftDegrees);
    BitBtn2->setEnabled(true);
}

void TForm_ucinik::BitBtn2Click() {
    // The write's result is not checked, so the dialog closes even after a failed write.
    WritePhaseShift();
    accept();
}

int TForm_ucinik::ReadPhaseShift(bool explainRefusal) {
    float radians = 0.0f;
    // The second argument 1 matches the one WritePhaseShift sends.
    CommandResult result = QueryPowerFactor(radians, 1);
    std::optional<int> degrees;
    if (result == 0) {
        degrees = DegreesFromRadians(radians);
        // A successful exchange whose angle converts to no number is treated as failure -2, so the
        // spin edit keeps its old value.
        if (!degrees) // not a number: nothing to show
            result = -2;
    }
    if (result != 0) {
        if (result == MonitorRefusal && explainRefusal)
            ShowRefusal();
        // The angle shown was not read now: it is not written back unless
        // the user sets one.
        BitBtn2->setEnabled(false);
        return result;
    }
    // This may fire valueChanged, which redraws and enables OK; OK is enabled below in any case.
    CSpinEdit1->setValue(*degrees);
    BitBtn2->setEnabled(true);
    return 0;
}

int TForm_ucinik::WritePhaseShift() {
    const CommandResult result = SendPowerFactor(RadiansFromDegrees(CSpinEdit1->value()), 1);
    if (result == MonitorRefusal)
        ShowRefusal();
    return result;
}

void TForm_ucinik::ShowPowerFactor() {
    Label4->setText(Q(PowerFactorText(CSpinEdit1->value())));
}

void TForm_ucinik::DrawPhaseShiftPicture() {
    const int degrees = CSpinEdit1->value();
    ShowPowerFactor();
    // The geometry is computed for the picture's own size, PictureSize square.
    const PhaseShiftPicture p = PhaseShiftGeometry(degrees, picture_.width(), picture_.height());
    // Clearing to white first is needed because the AND composition below would otherwise keep the
    // previous angle's lines.
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    // Every line is ANDed into the picture, so where two overlap the darker
    // one shows.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.setPen(QPen(PenColour(PictureColour::Silver), 1));
    painter.setBrush(Qt::NoBrush);
    // The silver circle is drawn before the lines, so darker lines crossing it win under the AND
    // mode.
    painter.drawEllipse(QRect(0, 0, p.circleRight, p.circleBottom));
    for (const PictureLine& l : p.lines) {
        painter.setPen(QPen(PenColour(l.colour), 1));
        painter.drawLine(l.from.x, l.from.y, l.to.x, l.to.y);
    }
    painter.end();
    // The label shows a copy of the image, and Picture() exposes the image itself.
    Image1->setPixmap(QPixmap::fromImage(picture_));
}

} // namespace vrx
