/*
 * Shows a read-only sheet of the connected monitor's identity, hardware and state. BuildContents
 * makes caption and value label pairs, FillDeviceInformation fills the member sheet_ from the
 * monitor, and ShowSheet copies its strings into the value labels. Every activation, the refresh
 * button and a double click on the window re-read the monitor; printing refreshes first, while
 * copying uses sheet_ as it stands. Two labels and the icon act as links through the event filter,
 * opening the memory map, the port window or the live meter.
 */
#include "service/Informace.h"

#include "datafile/Mapa.h"
#include "link/IdentityCommands.h"
#include "link/LinkState.h"
#include "link/Port.h"
#include "live/Meridlo.h"
#include "shell/Clock.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/WindowKit.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>

namespace vrx {

TForm_informace* Form_informace = nullptr;

namespace {

// Layout in pixels within a group: captions start at x 10, values at x 190, and rows are 18 apart.
constexpr int CaptionX = 10, ValueX = 190, RowHeight = 18;

// Styles a label as a hyperlink (dark blue, underlined, hand cursor); its clicks are handled
// separately by the window's event filter.
QLabel* Link(QLabel* label) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(p);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Makes a caption/value label pair on row `row` of a group.
void Pair(QGroupBox* group, QLabel*& caption, QLabel*& value, const char* captionName, const char* valueName,
          const char* captionText, int row) {
    // Row 3 lands at y = 20 + 3 * 18 = 74; the caption is 190 - 10 - 4 = 176 wide, and in a
    // 420-wide group the value is 420 - 190 - 8 = 222 wide.
    const int y = 20 + row * RowHeight;
    caption =
        MakeLabel(group, captionName, QString::fromUtf8(captionText), CaptionX, y, ValueX - CaptionX - 4);
    // The value keeps this placeholder text until ShowSheet replaces it.
    value = MakeLabel(group, valueName, QString::fromUtf8("Neznámé"), ValueX, y, group->width() - ValueX - 8);
}

} // namespace

TForm_informace::TForm_informace(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_informace");
    setWindowTitle(QString::fromUtf8("Informace o přístroji"));
    setFixedSize(436, 486);
    SetInfoPalette(this);
    FormCreate();
}

// The groups of name and value labels and the buttons, made when the window
// is first shown or used.
void TForm_informace::BuildContents() {
    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Identifikace"), 8, 8, 420, 64);
    Pair(GroupBox1, Label1, Label2, "Label1", "Label2", "Typ přístroje:", 0);
    Pair(GroupBox1, Label3, Label4, "Label3", "Label4", "Výrobní číslo:", 1);
    for (QLabel* l : {Label1, Label2, Label3, Label4}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }

    GroupBox4 = MakeGroupBox(this, "GroupBox4", QString::fromUtf8("Hardware"), 8, 80, 420, 172);
    Pair(GroupBox4, Label25, Label26, "Label25", "Label26", "Verze:", 0);
    Pair(GroupBox4, Label27, Label28, "Label27", "Label28", "Displej:", 1);
    Pair(GroupBox4, Label29, Label30, "Label29", "Label30", "Relé:", 2);
    Pair(GroupBox4, Label31, Label32, "Label31", "Label32", "Napěťové vstupy:", 3);
    Pair(GroupBox4, Label33, Label34, "Label33", "Label34", "Proudové vstupy:", 4);
    Pair(GroupBox4, Label11, Label12, "Label11", "Label12", "Vstup I0/t:", 5);
    Pair(GroupBox4, Label13, Label14, "Label13", "Label14", "Ovládání RC-Loop:", 6);
    Pair(GroupBox4, Label15, Label16, "Label15", "Label16", "GSM:", 7);

    GroupBox2 = MakeGroupBox(this, "GroupBox2", QString::fromUtf8("Stav"), 8, 260, 420, 136);
    Pair(GroupBox2, Label5, Label6, "Label5", "Label6", "Režim:", 0);
    Pair(GroupBox2, Label7, Label8, "Label7", "Label8", "Relé:", 1);
    Pair(GroupBox2, Label19, Label20, "Label19", "Label20", "Záznam:", 2);
    Pair(GroupBox2, Label21, Label22, "Label21", "Label22", "Obsazení paměti:", 3);
    Pair(GroupBox2, Label23, Label24, "Label23", "Label24", "Do konce měření:", 4);
    Pair(GroupBox2, Label9, Label10, "Label9", "Label10", "Komunikační port:", 5);
    Link(Label21);
    Link(Label9);
    // Labels give no click signal, so mouse releases on these two labels and on Image1 are caught
    // in eventFilter.
    Label21->installEventFilter(this);
    Label9->installEventFilter(this);

    Image1 = MakeLabel(this, "Image1", "", 390, 404, 36, 38);
    Image1->setPixmap(StandardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);

    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("&Obnovit"), 8, 450, 100, 27);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("Tisk"), 116, 450, 100, 27);
    BitBtn4 = MakeButton(this, "BitBtn4", QString::fromUtf8("Kopírovat"), 224, 450, 100, 27);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Zavřít"), 328, 450, 100, 27);
    BitBtn3->setIcon(PrintIcon());
    BitBtn4->setIcon(CopyIcon());
    connect(BitBtn1, &QPushButton::clicked, this, [this] { FillDeviceInformation(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
}

void TForm_informace::FormCreate() {
    CentreOnScreen();
}

void TForm_informace::FormActivate() {
    EnsureContents();
    ApplyCaptions({{this, 160},    {GroupBox1, 187}, {Label1, 172},   {Label3, 173},    {GroupBox4, 189},
                   {Label25, 190}, {Label27, 191},   {Label29, 192},  {Label31, 193},   {Label33, 194},
                   {Label11, 195}, {Label13, 178},   {Label15, 2641}, {GroupBox2, 188}, {Label5, 179},
                   {Label7, 180},  {Label19, 181},   {Label21, 182},  {Label23, 183},   {Label9, 184},
                   {BitBtn1, 185}, {BitBtn2, 186},   {BitBtn3, 62},   {BitBtn4, 61}});
    Image1->setToolTip(T(13));
    FillDeviceInformation();
}

void TForm_informace::FillDeviceInformation() {
    EnsureContents();
    // When the link is open the port actually opened is named, otherwise the configured one; the
    // clock's present time is passed in as well.
    vrx::FillDeviceInformation(sheet_, LinkIsOpen() ? OpenedPortName() : LinkPortName(), GetClock().Now());
    ShowSheet();
}

void TForm_informace::ShowSheet() {
    const DeviceInfoSheet& s = sheet_;
    // Pairs each value label with the sheet field it shows; a new sheet field appears only once it
    // has an entry here.
    const std::pair<QLabel*, const std::string*> values[] = {
        {Label2, &s.identification}, {Label4, &s.serialNumber}, {Label26, &s.version},
        {Label28, &s.display},       {Label30, &s.relayFitted}, {Label32, &s.voltageInputs},
        {Label34, &s.currentInputs}, {Label12, &s.fourthInput}, {Label14, &s.rcLoopControl},
        {Label16, &s.gsm},           {Label6, &s.mode},         {Label8, &s.relay},
        {Label20, &s.memoryMode},    {Label22, &s.occupancy},   {Label24, &s.timeLeft},
        {Label10, &s.port}};
    for (const auto& [label, text] : values)
        label->setText(Q(*text));
    // The state group's heading also comes from the sheet.
    GroupBox2->setTitle(Q(s.stateHeading));
}

void TForm_informace::Label21Click() {
    EnsureContents();
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string identity;
    // The identity fields it fills are not read here; the query is made before the memory map
    // opens.
    IdentifyDevice(serial, state, further, identity, 1);
    if (Form_mapa)
        Form_mapa->ShowModal();
}

void TForm_informace::Label9Click() {
    EnsureContents();
    if (Form_port)
        Form_port->ShowModal();
    // Refills after the port window closes, so the sheet shows the port that may just have
    // changed.
    FillDeviceInformation();
}

void TForm_informace::Image1Click() {
    EnsureContents();
    OpenLiveMeter();
}

void TForm_informace::BitBtn3Click() {
    EnsureContents();
    // Refreshed before printing so the page shows the monitor's present state; a cancelled printer
    // choice prints nothing.
    FillDeviceInformation();
    if (PrintService::Instance().ChoosePrinter(this))
        PrintInformation();
}

bool TForm_informace::PrintInformation() {
    EnsureContents();
    const std::string title = S(windowTitle());
    const auto texts = DeviceInfoPrintLayout(title, DeviceInfoGroups(sheet_));
    // Layout positions are in 1/300 inch; at 600 dpi a text at x 300 lands 600 * 300 / 300 = 600
    // pixels in.
    return PrintPage(title, [&texts](QPainter& painter, const QPrinter& printer) {
        const double dpiX = printer.resolution(), dpiY = printer.resolution();
        for (const PrintedText& t : texts) {
            QFont font("Arial");
            font.setPointSize(t.pointSize);
            font.setBold(t.bold);
            painter.setFont(font);
            const int x = static_cast<int>(dpiX * t.x / 300);
            const int y = static_cast<int>(dpiY * t.y / 300);
            // Adding the ascent makes t.y the top of the text rather than its baseline.
            painter.drawText(x, y + painter.fontMetrics().ascent(), Q(t.text));
        }
    });
}

void TForm_informace::BitBtn4Click() {
    EnsureContents();
    QApplication::clipboard()->setText(
        Q(DeviceInfoClipboardText(S(windowTitle()), DeviceInfoGroups(sheet_))));
}

void TForm_informace::mouseDoubleClickEvent(QMouseEvent* event) {
    EnsureContents();
    FillDeviceInformation();
    // A double click anywhere on the window's own surface refreshes the sheet before the base
    // handler runs.
    TFormBase::mouseDoubleClickEvent(event);
}

bool TForm_informace::eventFilter(QObject* watched, QEvent* event) {
    // Clicks act on button release, and every event is still passed on to the base filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label21)
            Label21Click();
        else if (watched == Label9)
            Label9Click();
        else if (watched == Image1)
            Image1Click();
    }
    return TFormBase::eventFilter(watched, event);
}

} // namespace vrx
