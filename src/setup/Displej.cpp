/*
 * Builds the display configuration dialog: a slider for the time between screens and 32 check
 * boxes spread over three groups. On each activation the dialog reads the monitor through
 * ReadDisplayFromMonitor and shows the result; Zadat turns the controls back into a table based on
 * the last reading, sends it and closes the dialog. haveReading_ and the Zadat button's enabled
 * state track whether a successful reading is available to write back.
 */
#include "setup/Displej.h"

#include "link/SetupCommands.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace vrx {

TForm_displej* Form_displej = nullptr;

namespace {

// Where one check box goes: its group box and its row inside that group.
struct ScreenBox {
    const char* caption; // built-in caption
    int textId;
    int group; // 0 live values, 1 extremes, 2 means
    int row;
};

// CheckBox1 .. CheckBox32: table bytes 1 .. 32.
const ScreenBox screenBoxes[DisplayScreenCount] = {
    {"Stav", 200, 0, 0},
    {"Čas", 201, 0, 1},
    {"Napětí [%]", 202, 0, 2},
    {"Proud [%]", 203, 0, 3},
    {"Proud I0 [%]", 204, 0, 4},
    {"účiník", 205, 0, 5},
    {"Frekvence", 206, 0, 6},
    {"P [W]", 207, 0, 7},
    {"Q [VAr]", 208, 0, 8},
    {"S [VA]", 209, 0, 9},
    {"Napětí [V]", 210, 0, 10},
    {"Proud [A]", 211, 0, 11},
    {"Proud I0 [A]", 212, 0, 12},
    {"Maximum I0", 214, 1, 0},
    {"Maximum I1", 215, 1, 1},
    {"Maximum I2", 216, 1, 2},
    {"Maximum I3", 217, 1, 3},
    {"Maximum U1", 219, 1, 4},
    {"Maximum U2", 220, 1, 5},
    {"Maximum U3", 221, 1, 6},
    {"Minimum U1", 222, 1, 7},
    {"Minimum U2", 223, 1, 8},
    {"Minimum U3", 224, 1, 9},
    {"Maximum I", 218, 1, 10},
    {"Průměr U [%]", 226, 2, 0},
    {"Průměr I [%]", 227, 2, 1},
    {"Průměr I0 [%]", 228, 2, 2},
    {"Průměr U [V]", 229, 2, 3},
    {"Průměr I [A]", 230, 2, 4},
    {"Průměr I0 [A]", 231, 2, 5},
    {"Plovoucí energie", 232, 2, 6},
    {"Fázové úhly", 213, 0, 13},
};

// With rows 21 apart starting at 22, row 13 sits at y 295 inside the first group, which is 322
// high.
constexpr int RowHeight = 21;

} // namespace

TForm_displej::TForm_displej(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_displej");
    setWindowTitle(QString::fromUtf8("Konfigurace údajů na dispeji"));
    setFixedSize(600, 392);

    FormCreate();
}

// The controls, made when the window is first shown or used.
void TForm_displej::BuildContents() {
    Label1 = MakeLabel(this, "Label1", QString::fromUtf8("Doba mezi přepnutím obrazovek:"), 8, 8, 584);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    // The slider's range is the 1 .. 255 that a table byte can hold.
    TrackBar1->setRange(1, 255);
    TrackBar1->setValue(200);
    TrackBar1->setGeometry(8, 28, 584, 26);

    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Aktuální hodnoty"), 8, 62, 196, 322);
    GroupBox2 = MakeGroupBox(this, "GroupBox2", QString::fromUtf8("Extrémy"), 210, 62, 190, 258);
    GroupBox3 = MakeGroupBox(this, "GroupBox3", QString::fromUtf8("Průměry"), 406, 62, 186, 174);
    // Indexed by ScreenBox::group, so 0, 1 and 2 pick the three groups.
    QGroupBox* groups[3] = {GroupBox1, GroupBox2, GroupBox3};
    for (int i = 0; i < DisplayScreenCount; ++i) {
        const ScreenBox& b = screenBoxes[i];
        const std::string name = "CheckBox" + std::to_string(i + 1);
        QGroupBox* group = groups[b.group];
        // Each box is 20 narrower than its group, so it fits inside the group's frame.
        CheckBoxes[static_cast<size_t>(i)] = MakeCheckBox(group, name.c_str(), QString::fromUtf8(b.caption),
                                                          12, 22 + b.row * RowHeight, group->width() - 20);
    }

    GroupBox4 = MakeGroupBox(this, "GroupBox4", QString(), 406, 242, 186, 142);
    Button_nacti = MakeButton(GroupBox4, "Button_nacti", QString::fromUtf8("&Načíst z VRX"), 18, 18, 150, 30);
    Button_zadej = MakeButton(GroupBox4, "Button_zadej", QString::fromUtf8("&Zadat do VRX"), 18, 58, 150, 30);
    BitBtn1 = MakeButton(GroupBox4, "BitBtn1", QString::fromUtf8("Zrušit"), 18, 98, 150, 30);
    Button_zadej->setDefault(true);
    // Nothing is written back before the monitor's choice has been read.
    Button_zadej->setEnabled(false);
    connect(Button_nacti, &QPushButton::clicked, this, [this] { Button_nactiClick(); });
    connect(Button_zadej, &QPushButton::clicked, this, [this] { Button_zadejClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_displej::FormCreate() {
    CentreOnScreen();
}

void TForm_displej::FormActivate() {
    EnsureContents();
    ApplyCaptions({{this, 241},
                   {Label1, 225},
                   {GroupBox1, 238},
                   {GroupBox2, 239},
                   {GroupBox3, 240},
                   {Button_nacti, 233},
                   {Button_zadej, 234},
                   {BitBtn1, 235}});
    // Each box takes the text named by its textId; ReadDisplaySetup then replaces the four
    // fourth-input captions.
    for (int i = 0; i < DisplayScreenCount; ++i)
        SetCaption(CheckBoxes[static_cast<size_t>(i)], T(screenBoxes[i].textId));
    // Pending events are handled before the monitor is queried.
    ProcessPendingEvents();
    // Every activation reads the monitor again, so the controls show its current choice.
    ReadDisplaySetup();
}

void TForm_displej::Button_zadejClick() {
    EnsureContents();
    // The dialog is accepted whatever the write returns; the write's own messages report how it
    // went.
    WriteDisplaySetup();
    accept();
}

DisplayControls TForm_displej::Controls() const {
    EnsureContents();
    DisplayControls c;
    // The slider's value is already limited to 1 .. 255.
    c.switchTime = TrackBar1->value();
    for (size_t i = 0; i < CheckBoxes.size(); ++i)
        c.screens[i] = CheckBoxes[i]->isChecked();
    return c;
}

void TForm_displej::SetControls(const DisplayControls& c) {
    EnsureContents();
    // A value outside 1 .. 255 is limited to the slider's range by QSlider.
    TrackBar1->setValue(c.switchTime);
    for (size_t i = 0; i < CheckBoxes.size(); ++i)
        CheckBoxes[i]->setChecked(c.screens[i]);
}

int TForm_displej::ReadDisplaySetup() {
    EnsureContents();
    DisplayReading reading;
    const CommandResult result = ReadDisplayFromMonitor(reading);
    if (result != 0) {
        // "o?" reports its own failure; the constants are read silently.
        if (result == -2)
            ShowMessageText(0, GetText(246), MsgIcon::Error);
        // What the controls show was not read now: it is not written back.
        haveReading_ = false;
        Button_zadej->setEnabled(false);
        return -1;
    }
    // The reading is kept, so a later write can copy bytes 33 .. 42 from it.
    lastReading_ = reading;
    haveReading_ = true;
    Button_zadej->setEnabled(true);
    SetControls(ControlsFromDisplay(reading.table));
    // The fourth input's probe code decides whether those four boxes show current or temperature
    // captions.
    const auto ids = FourthInputCaptionIds(reading.fourthProbeCode);
    for (size_t k = 0; k < FourthInputBoxes.size(); ++k)
        SetCaption(CheckBoxes[static_cast<size_t>(FourthInputBoxes[k])], T(ids[k]));
    return 0;
}

int TForm_displej::WriteDisplaySetup() {
    EnsureContents();
    // Without a successful reading, nothing is sent and -1 is returned.
    if (!haveReading_)
        return -1;
    const DisplaySetup table = DisplayFromControls(Controls(), lastReading_.table);
    const CommandResult result = SendDisplaySetup(table);
    // Only -1 counts as failure; any other result is treated as a success.
    if (result == -1) {
        ShowMessageText(0, GetText(236), MsgIcon::Error);
    } else {
        // The sent table becomes the new base, so a later write keeps what was just written.
        lastReading_.table = table;
        ShowMessageText(0, GetText(237), MsgIcon::Information);
    }
    return result;
}

} // namespace vrx
