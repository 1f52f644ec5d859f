/*
 * Runs the firmware update window: BuildContents makes the widgets on first use, FormActivate
 * resets every flag and label, and the button handlers then move the window through its steps,
 * each ending in SetButtons to enable the next ones. FirmwareBusy guards the file and close
 * actions, and transferring_ guards the read, write and verify transfers. FirmwareImageLoaded and
 * FirmwareUpdateMode decide which buttons open. Image is the one shared buffer: file loads and
 * monitor reads replace it, and the table's cell callback reads it live. The transfers call the
 * FirmwareUpdate functions with a gauge callback and always finish in EndTransfer.
 */
#include "service/Firmware.h"

#include "link/IdentityCommands.h"
#include "link/MemoryCommands.h"
#include "shell/Clock.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <filesystem>
#include <utility>

namespace vrx {

TForm_firmware* Form_firmware = nullptr;

namespace {

// 0x20000 bytes at 16 per row gives 8192 rows.
constexpr int TableRows = FirmwareImageSize / 16;
const QColor UpdateModeColour{255, 204, 255};
const QColor FailedWriteColour{255, 0, 0};
const QColor GaugeBlue{0, 0, 255}, GaugeRed{255, 0, 0}, GaugeGreen{0, 255, 0}, GaugeYellow{255, 255, 0};
// The gauge takes one step per second: 25, 50, 75, then 100 percent.
constexpr int UpdateModeWaitSeconds = 4;

// States 0 to 3 pick texts 1737 to 1740 (state 2 gives 1739); any higher state falls back to 1741.
std::string StateText(uint8_t state) {
    return GetText(state <= 3 ? 1737 + state : 1741);
}

} // namespace

TForm_firmware::TForm_firmware(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_firmware");
    setWindowTitle(QString::fromUtf8("Aktualizace firmwaru VRX20"));
    setFixedSize(786, 464);

    OpenDialog1.PrepareOpen(this, "OpenDialog1");
    SaveDialog1.PrepareSave(this, "SaveDialog1");
    // Both dialogs get the same .bin filter, passed through QtFileFilter.
    for (LazyFileDialog* dialog : {&OpenDialog1, &SaveDialog1})
        dialog->SetNameFilter(QtFileFilter(std::string("Binární soubory (*.bin)|*.bin")));

    // Only centres the window; the table, labels and buttons are not made yet.
    FormCreate();
}

// The table, the details, the buttons and the gauge, made when the window is
// first shown or used.
void TForm_firmware::BuildContents() {
    Tabulka_firmware = MakeTableView(this, "Tabulka_firmware", 8, 8, 490, 422);
    // The model is parented to the window, so Qt frees it with the window; the destructor empties
    // it first.
    FirmwareTable = new TextTableModel(this);
    Tabulka_firmware->setModel(FirmwareTable);
    Tabulka_firmware->horizontalHeader()->hide();
    Tabulka_firmware->horizontalHeader()->setMinimumSectionSize(1);
    SetInfoPalette(Tabulka_firmware);

    // Each detail has room for two lines: the update mode's firmware text
    // and the states' texts are longer than one.
    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Podrobnosti"), 506, 8, 272, 164);
    // Each value label is 2 * 16 = 32 pixels high, so a wrapped second line still fits inside the
    // 34-pixel row step.
    const int titleW = 118, valueX = 132, valueW = 134, rowStep = 34;
    const std::pair<const char*, const char*> rows[] = {
        {"Label1", "Label2"}, {"Label3", "Label4"}, {"Label5", "Label7"}, {"Label6", "Label8"}};
    const char* const titles[] = {
        "Firmware v tabulce:", "Firmware VRX20:", "Výrobní číslo:", "Aktuální režim:"};
    QLabel* made[4][2] = {};
    for (int k = 0; k < 4; ++k) {
        // The rows fall at y = 24, 58, 92 and 126 inside the 164-high box.
        const int y = 24 + k * rowStep;
        made[k][0] = MakeLabel(GroupBox1, rows[k].first, QString::fromUtf8(titles[k]), 8, y, titleW);
        made[k][1] = MakeLabel(GroupBox1, rows[k].second, QString(), valueX, y, valueW, 2 * 16);
        made[k][1]->setWordWrap(true);
        made[k][1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // The names do not follow the rows in order: row 2's value is Label7 and row 3's title is
    // Label6, which FormActivate and ShowDeviceState rely on.
    Label1 = made[0][0];
    Label2 = made[0][1];
    Label3 = made[1][0];
    Label4 = made[1][1];
    Label5 = made[2][0];
    Label7 = made[2][1];
    Label6 = made[3][0];
    Label8 = made[3][1];

    const int bx = 506, bw = 134;
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("Režim aktualizace"), bx, 184, 272, 27);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Načíst soubor"), bx, 220, bw, 27);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("Uložit soubor"), bx + 138, 220, bw, 27);
    BitBtn4 = MakeButton(this, "BitBtn4", QString::fromUtf8("Načíst FW"), bx, 256, bw, 27);
    BitBtn5 = MakeButton(this, "BitBtn5", QString::fromUtf8("Zapsat FW"), bx + 138, 256, bw, 27);
    BitBtn6 = MakeButton(this, "BitBtn6", QString::fromUtf8("&Verifikace"), bx, 292, bw, 27);
    CheckBox1 = MakeCheckBox(this, "CheckBox1", QString::fromUtf8("Přístroj v nouzi"), bx, 336, 272);
    BitBtn7 = MakeButton(this, "BitBtn7", QString::fromUtf8("Zavřít"), bx + 138, 403, bw, 27);
    Procenta = MakeProgressBar(this, "Procenta", 8, 440, 770);
    Procenta->setRange(0, 100);
    Procenta->setTextVisible(false);
    // The gauge stays hidden until a step calls ShowGauge.
    Procenta->hide();
    // The emergency box stays hidden until SetServiceControls(true) shows it.
    CheckBox1->hide();

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    // toggled fires on both check and uncheck; CheckBox1Click acts only on check.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
}

TForm_firmware::~TForm_firmware() {
    // The tables' cells come from this window's data: the view asks for them
    // until the window is gone, after the data is freed.
    if (FirmwareTable)
        FirmwareTable->Clear();
}

void TForm_firmware::FormCreate() {
    CentreOnScreen();
}

QColor TForm_firmware::WindowColour() const {
    return palette().color(QPalette::Window);
}

// Without auto-fill the Window colour set in the palette would not be painted behind the widgets.
void TForm_firmware::SetWindowColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
}

// The colour goes into a style sheet for the chunk, and the value is reset to 0 so each step
// starts from an empty bar.
void TForm_firmware::ShowGauge(const QColor& colour) {
    Procenta->setStyleSheet(
        QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(colour.name()));
    Procenta->setValue(0);
    Procenta->show();
}

void TForm_firmware::HideGauge() {
    Procenta->hide();
    Procenta->setValue(0);
}

// Leaves CheckBox1 untouched; FormActivate and CheckBox1Click set its enabled state.
void TForm_firmware::AllButtonsOff() {
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7})
        b->setEnabled(false);
}

// Each step only changes the buttons it names and leaves the others as they are. Example: a file
// loaded before update mode leaves BitBtn5 and BitBtn6 off, and the later UpdateMode step turns
// them on because an image is loaded.
void TForm_firmware::SetButtons(After step) {
    // The flags are read once, so every button in a case is decided from the same state.
    const bool image = FirmwareImageLoaded, mode = FirmwareUpdateMode;
    switch (step) {
    case After::Activation:
        AllButtonsOff();
        BitBtn1->setEnabled(true);
        BitBtn2->setEnabled(true);
        BitBtn7->setEnabled(true);
        break;
    case After::UpdateMode:
    case After::Emergency:
    case After::Transfer:
        BitBtn1->setEnabled(false);
        // UpdateMode leaves BitBtn2 as Activation enabled it; Emergency and Transfer turn it on
        // explicitly.
        if (step != After::UpdateMode)
            BitBtn2->setEnabled(true);
        BitBtn3->setEnabled(image);
        BitBtn4->setEnabled(true);
        BitBtn5->setEnabled(image);
        BitBtn6->setEnabled(image);
        // The window can always be closed after a transfer, with or without
        // an image (a failed first read must not lock the user in).
        if (step == After::Transfer)
            BitBtn7->setEnabled(true);
        break;
    // FileLoaded only turns buttons on; write and verify wait for update mode.
    case After::FileLoaded:
        BitBtn3->setEnabled(true);
        BitBtn5->setEnabled(mode);
        BitBtn6->setEnabled(mode);
        break;
    }
}

// Column 0 holds the row's start address in decimal and columns 1 to 16 hold its bytes. Example:
// row 3, column 5 reads Image[3 * 16 + 4] = Image[52]. Cells are blank while no image is loaded,
// so the zero-filled buffer from activation shows as an empty table.
void TForm_firmware::ShowImage() {
    FirmwareTable->Reset(TableRows, 17, [this](int row, int column) -> std::string {
        if (column == 0)
            return std::to_string(row * 16);
        const size_t i = static_cast<size_t>(row) * 16 + static_cast<size_t>(column - 1);
        if (!FirmwareImageLoaded || i >= Image.size())
            return {};
        return ByteToHex(Image[i]);
    });
    // Wide enough for two hexadecimal digits with the cell's padding.
    Tabulka_firmware->setColumnWidth(0, 52);
    for (int c = 1; c <= 16; ++c)
        Tabulka_firmware->setColumnWidth(c, 26);
}

// Every activation starts from a clean state. FirmwareBusy stays true until the end, so the
// busy-guarded handlers do nothing meanwhile.
void TForm_firmware::FormActivate() {
    EnsureContents();
    ApplyCaptions({{this, 1720},
                   {GroupBox1, 1721},
                   {Label1, 1722},
                   {Label3, 1723},
                   {Label5, 1724},
                   {Label6, 1725},
                   {BitBtn1, 1726},
                   {BitBtn2, 1727},
                   {BitBtn3, 1728},
                   {BitBtn4, 1729},
                   {BitBtn5, 1730},
                   {BitBtn6, 1731},
                   {BitBtn7, 1733},
                   {CheckBox1, 1732}});
    const std::pair<QWidget*, int> hints[] = {{BitBtn1, 1756},  {BitBtn2, 1757}, {BitBtn3, 1758},
                                              {BitBtn4, 1759},  {BitBtn5, 1760}, {BitBtn6, 1761},
                                              {CheckBox1, 1762}};
    for (const auto& [control, id] : hints)
        control->setToolTip(T(id));
    // The box can be ticked only in service mode, and it is enabled again on each activation after
    // CheckBox1Click disabled it.
    CheckBox1->setEnabled(serviceMode_);
    SetWindowColour(QWidget::palette().color(QPalette::Button));
    AllButtonsOff();
    FirmwareImageLoaded = false;
    FirmwareUpdateMode = false;
    FirmwareBusy = true;
    writeIncomplete_ = false;
    {
        // The blocker keeps this reset from reaching CheckBox1Click.
        const QSignalBlocker block(CheckBox1);
        CheckBox1->setChecked(false);
    }
    // Image keeps its full size so cell indices stay in range, but with FirmwareImageLoaded false
    // the cells stay blank.
    Image.assign(FirmwareImageSize, 0);
    ShowImage();
    Label2->setText(T(1734));
    Label4->setText(T(1735));
    Label7->setText(T(1736));
    Label8->setText(T(1735));
    // If the monitor does not answer, the default texts set just above stay.
    ShowDeviceState();
    HideGauge();
    SetButtons(After::Activation);
    FirmwareBusy = false;
}

void TForm_firmware::ShowDeviceState() {
    EnsureContents();
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    // On a failed identification the labels keep whatever they showed.
    if (IdentifyDevice(serial, state, further, text, 1) != 0)
        return;
    Label4->setText(Q(text));
    Label7->setText(Q(std::to_string(serial)));
    Label8->setText(Q(StateText(state)));
    // Any nonzero state is shown in red.
    Label8->setStyleSheet(state == 0 ? QStringLiteral("color: black") : QStringLiteral("color: red"));
}

// Confirms, identifies the monitor, brings a nonzero state back to mode 0 with the user's consent,
// then sends StartFirmwareUpdate twice with a four-second wait between them. Every failure goes
// through fail, which restores the button and the gauge.
void TForm_firmware::BitBtn1Click() {
    EnsureContents();
    // Only Yes goes on; No and Cancel both leave the window unchanged.
    if (ShowMessage(1747, 1746, MsgIcon::Information, BtnYes | BtnNo | BtnCancel, 1) != MsgAnswer::Yes)
        return;
    FirmwareBusy = true;
    BitBtn1->setEnabled(false);
    auto fail = [this] {
        BitBtn1->setEnabled(true);
        HideGauge();
        FirmwareBusy = false;
    };
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    if (IdentifyDevice(serial, state, further, text, 1) != 0)
        return fail();
    if (state != 0) {
        if (ShowMessage(1749, 1748, MsgIcon::Warning, BtnYes | BtnNo | BtnCancel, 1) != MsgAnswer::Yes)
            return fail();
        if (SetDeviceMode(0, 1) != 0)
            return fail();
        // Text 1737 is the same one StateText(0) gives, so the label matches the mode just set.
        Label8->setText(T(1737));
        Label8->setStyleSheet(QStringLiteral("color: black"));
    }
    if (StartFirmwareUpdate() != 0)
        return fail();
    // The monitor restarts into its update mode; the second "fw" confirms it.
    ShowGauge(GaugeRed);
    for (int s = 1; s <= UpdateModeWaitSeconds; ++s) {
        WaitSeconds(1, true);
        // Example: after the second second, 2 * 100 / 4 = 50 percent.
        Procenta->setValue(s * 100 / UpdateModeWaitSeconds);
    }
    if (StartFirmwareUpdate() != 0)
        return fail();
    HideGauge();
    FirmwareUpdateMode = true;
    SetButtons(After::UpdateMode);
    SetWindowColour(UpdateModeColour);
    // If the query fails, Label4 keeps the text from before.
    if (QueryIdentityText(text) == 0)
        Label4->setText(Q(GetText(1750) + "  " + text));
    Label8->setText(T(1751));
    FirmwareBusy = false;
}

// Test hooks come first; the dialogs are used only when no hook is set.
std::string TForm_firmware::ChooseFile(bool save) {
    if (save && ChooseSaveFile)
        return ChooseSaveFile();
    if (!save && ChooseOpenFile)
        return ChooseOpenFile();
    return save ? SaveDialog1.Choose() : OpenDialog1.Choose();
}

void TForm_firmware::BitBtn2Click() {
    EnsureContents();
    // An empty path from a cancelled dialog below skips everything except clearing the busy flag.
    if (FirmwareBusy || transferring_)
        return;
    FirmwareBusy = true;
    const std::string path = ChooseFile(false);
    if (!path.empty()) {
        // The chosen file is named also when it is refused, so that the
        // message that follows is about a file the window names.
        Label2->setText(Q(std::filesystem::path(path).filename().string()));
        ShowGauge(GaugeBlue);
        // On either error LoadFirmwareFile leaves Image as it was, so the table and
        // FirmwareImageLoaded still describe the previous image.
        switch (LoadFirmwareFile(path, Image)) {
        case FirmwareFileError::CannotOpen:
            ShowPlainMessage(GetText(1742));
            break;
        case FirmwareFileError::WrongSize:
            ShowPlainMessage(GetText(1743));
            break;
        case FirmwareFileError::None:
            FirmwareImageLoaded = true;
            ShowImage();
            SetButtons(After::FileLoaded);
            break;
        }
        HideGauge();
    }
    FirmwareBusy = false;
}

// Saving is refused while busy, transferring or when no image is loaded. Any error text is
// dropped, and only message 1745 is shown.
void TForm_firmware::BitBtn3Click() {
    EnsureContents();
    if (FirmwareBusy || transferring_ || !FirmwareImageLoaded)
        return;
    FirmwareBusy = true;
    const std::string path = ChooseFile(true);
    if (!path.empty() && !SaveFirmwareFile(path, Image))
        ShowPlainMessage(GetText(1745));
    FirmwareBusy = false;
}

// Clears both guards, so a transfer started without setting FirmwareBusy still leaves it false.
void TForm_firmware::EndTransfer() {
    HideGauge();
    SetButtons(After::Transfer);
    transferring_ = false;
    FirmwareBusy = false;
}

// Reads the monitor into Image. On failure Image keeps its old bytes, because ReadFirmwareImage
// replaces it only when every block arrived, and the message names the failing block's address.
void TForm_firmware::BitBtn4Click() {
    EnsureContents();
    if (transferring_)
        return;
    transferring_ = true;
    AllButtonsOff();
    ShowGauge(GaugeGreen);
    const FirmwareTransferOutcome out = ReadFirmwareImage(Image, [this](int p) { Procenta->setValue(p); });
    Beep();
    if (out.complete) {
        FirmwareImageLoaded = true;
        ShowImage();
        Label2->setText(T(1752));
    } else {
        ShowPlainMessage(GetText(2809) + " " + std::to_string(out.failedAddress) + ".");
    }
    EndTransfer();
}

// The write result is kept in writeIncomplete_ so that closing asks before a reset; a failed write
// also turns the window red.
void TForm_firmware::BitBtn5Click() {
    EnsureContents();
    if (transferring_ || !FirmwareImageLoaded)
        return;
    transferring_ = true;
    AllButtonsOff();
    ShowGauge(GaugeRed);
    const FirmwareTransferOutcome out = WriteFirmwareImage(Image, [this](int p) { Procenta->setValue(p); });
    Beep();
    writeIncomplete_ = !out.complete;
    if (out.complete) {
        SetWindowColour(UpdateModeColour);
    } else {
        SetWindowColour(FailedWriteColour);
        ShowPlainMessage(GetText(2806) + " " + std::to_string(out.failedAddress) + ". " + GetText(2807));
    }
    EndTransfer();
}

// Reports one of three outcomes: the read failed at an address, no differences, or the count of
// differing bytes with the lowest differing address.
void TForm_firmware::BitBtn6Click() {
    EnsureContents();
    if (transferring_ || !FirmwareImageLoaded)
        return;
    transferring_ = true;
    AllButtonsOff();
    ShowGauge(GaugeYellow);
    const FirmwareVerifyOutcome out = VerifyFirmwareImage(Image, [this](int p) { Procenta->setValue(p); });
    Beep();
    if (!out.read.complete)
        ShowPlainMessage(GetText(2809) + " " + std::to_string(out.read.failedAddress) + ".");
    else if (out.differences == 0)
        ShowPlainMessage(GetText(1753));
    else
        ShowPlainMessage(GetText(1754) + " " + std::to_string(out.differences) + ", " + GetText(1755) + " " +
                         std::to_string(out.firstDifference));
    EndTransfer();
}

void TForm_firmware::BitBtn7Click() {
    EnsureContents();
    if (FirmwareBusy || transferring_)
        return;
    // Outside update mode the monitor is never reset on close.
    if (FirmwareUpdateMode) {
        bool reset = true;
        if (writeIncomplete_) {
            // A reset now starts a half-written program: only on the user's word.
            const MsgAnswer a = ShowMessage(1747, 2808, MsgIcon::Warning, BtnYes | BtnNo | BtnCancel, 1);
            if (a == MsgAnswer::Cancel)
                return;
            // No closes without a reset; Cancel has already kept the window open.
            reset = a == MsgAnswer::Yes;
        }
        if (reset)
            ResetDevice();
    }
    Image.clear();
    FirmwareImageLoaded = false;
    FirmwareUpdateMode = false;
    SetWindowColour(QWidget::palette().color(QPalette::Button));
    // Calls the base class directly: this class's reject() leads back to BitBtn7Click and would
    // loop.
    QDialog::reject();
}

// Escape and any other reject call go through the close button's checks, so a busy window does not
// close.
void TForm_firmware::reject() {
    BitBtn7Click();
}

// The emergency path treats the monitor as already in update mode without going through BitBtn1.
// Disabling the box makes it one-way until the next activation.
void TForm_firmware::CheckBox1Click() {
    EnsureContents();
    if (!CheckBox1->isChecked())
        return;
    CheckBox1->setEnabled(false);
    FirmwareUpdateMode = true;
    SetButtons(After::Emergency);
}

// Visibility changes at once; the enabled state follows serviceMode_ at the next FormActivate.
void TForm_firmware::SetServiceControls(bool on) {
    EnsureContents();
    serviceMode_ = on;
    CheckBox1->setVisible(on);
}

} // namespace vrx
