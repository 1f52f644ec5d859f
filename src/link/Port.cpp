/*
 * The link window: the constructor sets only the frame, and BuildContents makes the controls the
 * first time EnsureContents is reached, so every handler calls it before touching a control. The
 * USB/RS-232 page runs vrx::SearchPorts, which fills the list through a PortSearchView and keeps
 * the found rows in rows_; OK turns the selected row into the link. The modem page hands ModemView
 * callbacks to DialModem and HangUpModem and keeps the phone book combo in step with phones.r20.
 * Link().ModemConnected is the shared switch: while a call is up, activation skips the search, a
 * search beeps, OK hangs up first and adding a number leaves the port open.
 */
#include "link/Port.h"

#include "link/LinkState.h"
#include "link/Modem.h"
#include "link/PortLayer.h"
#include "shell/Language.h"
#include "shell/ShellEvents.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace vrx {

TForm_port* Form_port = nullptr;

// No control exists yet: every pointer member stays null until BuildContents runs.
TForm_port::TForm_port(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_port");
    setWindowTitle(QString::fromUtf8("Komunikace s VRX20"));
    setFixedSize(637, 374);
    CentreOnScreen();
}

TForm_port::~TForm_port() = default;

// The controls, made when the window is first shown or used: the modem
// page's port list is read then.
void TForm_port::BuildContents() {
    PageControl1 = MakePageControl(this, "PageControl1", 6, 6, 625, 362);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet1, "USB/RS-232");
    PageControl1->addTab(TabSheet2, "Modem");

    // Page "USB/RS-232".
    Seznam = new QTreeWidget(TabSheet1);
    Seznam->setObjectName("Seznam");
    Seznam->setGeometry(8, 8, 603, 190);
    Seznam->setColumnCount(5);
    Seznam->setHeaderLabels({"Port", "Popis portu", "Identifikace", QString::fromUtf8("Výr.č."), "Stav"});
    Seznam->setRootIsDecorated(false);
    Seznam->setSelectionBehavior(QAbstractItemView::SelectRows);
    Seznam->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The widths add up to 530 of the list's 603 pixels.
    for (auto [column, width] : {std::pair{0, 60}, {1, 150}, {2, 150}, {3, 70}, {4, 100}})
        Seznam->header()->resizeSection(column, width);
    // A double click takes the same path as OK, so it is checked the same way against the current,
    // selected row.
    connect(Seznam, &QTreeWidget::itemDoubleClicked, this, [this] { Button1Click(); });

    GroupBox2 =
        MakeGroupBox(TabSheet1, "GroupBox2", QString::fromUtf8("Nastavení prohledávání"), 8, 206, 320, 110);
    CheckBox1 =
        MakeCheckBox(GroupBox2, "CheckBox1", QString::fromUtf8("Prohledávat USB porty"), 12, 24, 290, 20);
    CheckBox1->setChecked(true);
    CheckBox2 =
        MakeCheckBox(GroupBox2, "CheckBox2", QString::fromUtf8("Prohledávat RS-232 porty"), 12, 48, 290, 20);
    Label1 = MakeLabel(GroupBox2, "Label1", QString::fromUtf8("Prohledávaný port:"), 12, 78, 130, 20);
    Label2 = MakeLabel(GroupBox2, "Label2", QString::fromUtf8("žádný"), 146, 78, 160, 20);

    Button2 = MakeButton(TabSheet1, "Button2", QString::fromUtf8("&Prohledat porty"), 340, 212, 130, 28);
    BitBtn1 = MakeButton(TabSheet1, "BitBtn1", QString::fromUtf8("Přerušit"), 480, 212, 130, 28);
    Button1 = MakeButton(TabSheet1, "Button1", "OK", 340, 288, 130, 28);
    Button1->setDefault(true);
    Button4 = MakeButton(TabSheet1, "Button4", QString::fromUtf8("Zrušit"), 480, 288, 130, 28);
    connect(Button1, &QPushButton::clicked, this, &TForm_port::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_port::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TForm_port::Button4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_port::BitBtn1Click);

    // Page "Modem": the port, the number and the packet length can be typed.
    Label4 = MakeLabel(TabSheet2, "Label4", "Port", 8, 10, 120, 20);
    ComboBox1 = MakeComboBox(TabSheet2, "ComboBox1", 8, 30, 140, 26);
    ComboBox1->setEditable(true);
    Label3 = MakeLabel(TabSheet2, "Label3", QString::fromUtf8("Vytáčené číslo"), 160, 10, 160, 20);
    ComboBox2 = MakeComboBox(TabSheet2, "ComboBox2", 160, 30, 180, 26);
    ComboBox2->setEditable(true);
    SpeedButton1 = new QToolButton(TabSheet2);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("+");
    SpeedButton1->setGeometry(344, 30, 26, 26);
    SpeedButton2 = new QToolButton(TabSheet2);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText(QString::fromUtf8("✕"));
    SpeedButton2->setGeometry(372, 30, 26, 26);
    Label5 = MakeLabel(TabSheet2, "Label5", QString::fromUtf8("Délka paketu [B]"), 410, 10, 150, 20);
    ComboBox3 = MakeComboBox(TabSheet2, "ComboBox3", 410, 30, 90, 26);
    ComboBox3->setEditable(true);
    BitBtn2 = MakeButton(TabSheet2, "BitBtn2", QString::fromUtf8("Vytočit"), 8, 64, 120, 28);
    BitBtn3 = MakeButton(TabSheet2, "BitBtn3", QString::fromUtf8("Položit"), 136, 64, 120, 28);
    Memo1 = new QPlainTextEdit(TabSheet2);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setGeometry(8, 100, 603, 224);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette tip = Memo1->palette();
    tip.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    Memo1->setPalette(tip);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_port::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_port::BitBtn3Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_port::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_port::SpeedButton2Click);

    FillModemPage();
}

void TForm_port::ShowSearchPort(const std::string& port) {
    // The label is seen only during a search of this window, which its
    // activation starts after setting the label's text anew: a search of the
    // link (the start-up's USB scan) before the window is first shown builds
    // nothing for it.
    if (!Label2)
        return;
    Label2->setText(Q(port));
}

void TForm_port::FillModemPage() {
    Memo1->clear();
    ComboBox1->clear();
    for (const std::string& name : ListSerialPorts())
        ComboBox1->addItem(Q(name));
    // With no serial port listed, the edit shows DefaultPortName ("ttyS0") so the field is never
    // empty.
    ComboBox1->setEditText(ComboBox1->count() ? ComboBox1->itemText(0) : QString(DefaultPortName));
    ComboBox2->clear();
    LoadPhoneBookItems();
    ComboBox2->setEditText(QString());
    ComboBox3->clear();
    // The presets stay inside the 20 .. 4000 range that DialModem limits the packet length to;
    // 4000 is the top of it.
    ComboBox3->addItems({"250", "500", "1000", "4000"});
    ComboBox3->setEditText("4000");
}

void TForm_port::LoadPhoneBookItems() {
    // QComboBox::clear also empties the edit text of an editable combo, so the typed number is
    // saved first and put back after the reload.
    const QString text = ComboBox2->currentText();
    ComboBox2->clear();
    for (const std::string& number : LoadPhoneBook())
        ComboBox2->addItem(Q(number));
    ComboBox2->setEditText(text);
}

void TForm_port::FormActivate() {
    EnsureContents();
    // Every text is set again on each activation from the language tables, so a change of language
    // shows the next time the window comes up.
    setWindowTitle(T(1400));
    Seznam->setHeaderLabels({T(1401), T(1402), T(1403), T(1404), T(1405)});
    GroupBox2->setTitle(T(1406));
    CheckBox1->setText(T(1407));
    CheckBox2->setText(T(1408));
    Label1->setText(T(1409));
    Label2->setText(T(1410));
    Button2->setText(T(1411));
    BitBtn1->setText(T(1412));
    Button1->setText(T(1413));
    Button4->setText(T(1414));
    Button2->setToolTip(T(1427));
    BitBtn1->setToolTip(T(1428));
    Button1->setToolTip(T(1429));
    Button4->setToolTip(T(1430));
    CheckBox1->setToolTip(T(1431));
    CheckBox2->setToolTip(T(1432));
    BitBtn2->setText(T(1433));
    BitBtn3->setText(T(1434));
    Label3->setText(T(1435));
    Label4->setText(T(1436));
    SpeedButton1->setToolTip(T(1454));
    SpeedButton2->setToolTip(T(1455));
    Label5->setText(T(1457));
    ComboBox3->setToolTip(T(1458));
    Label5->setToolTip(T(1458));

    BitBtn1->setEnabled(false);
    Button2->setEnabled(true);
    Button4->setEnabled(true);
    Label1->hide();
    Label2->hide();
    QPalette pale = Seznam->palette();
    pale.setColor(QPalette::Base, InfoColour);
    Seznam->setPalette(pale);
    // OK needs a row to act on; with an empty list it stays disabled.
    Button1->setEnabled(Seznam->topLevelItemCount() > 0);

    CheckBox1->setChecked(true);
    CheckBox2->setChecked(false);
    if (Link().ModemConnected) {
        // The call keeps the link: no search, the modem page in front.
        PageControl1->setCurrentWidget(TabSheet2);
        return;
    }
    ClosePort();
    SearchPorts();
    Button1->setEnabled(Seznam->topLevelItemCount() > 0);
}

// The caller is expected to re-check Button1 afterwards, since this method enables it even when
// nothing was found.
void TForm_port::SearchPorts() {
    EnsureContents();
    if (Link().ModemConnected) {
        Beep();
        return;
    }
    // For the length of the search only the abort button stays live, so no second search or OK can
    // start.
    Button1->setEnabled(false);
    Button4->setEnabled(false);
    Button2->setEnabled(false);
    BitBtn1->setEnabled(true);
    Label1->show();
    Label2->show();
    // Button1Click maps a tree item's index straight into rows_, so items must be added here in
    // the order of rows_.
    Seznam->clear();

    PortSearchView view;
    view.showPort = [this](const std::string& port) { Label2->setText(Q(port)); };
    view.addRow = [this](const FoundPort& row) {
        auto* item = new QTreeWidgetItem(Seznam);
        item->setText(0, Q(row.port));
        item->setText(1, Q(row.description));
        item->setText(2, Q(row.identity));
        item->setText(3, QString::number(row.serialNumber));
        item->setText(4, Q(DeviceStateText(row.state)));
    };
    vrx::SearchPorts(CheckBox1->isChecked(), CheckBox2->isChecked(), view, rows_);

    Button1->setEnabled(true);
    Button4->setEnabled(true);
    Button2->setEnabled(true);
    BitBtn1->setEnabled(false);
    Label1->hide();
    Label2->hide();
}

void TForm_port::Button2Click() {
    EnsureContents();
    SearchPorts();
    // This re-disables OK when the search found nothing, undoing the unconditional enable at the
    // end of SearchPorts.
    Button1->setEnabled(Seznam->topLevelItemCount() > 0);
}

void TForm_port::BitBtn1Click() {
    EnsureContents();
    // The flag is only set here; the running search must read it. ProcessPendingEvents lets the
    // interface update in the meantime.
    Link().PortSearchCancel = 1;
    ProcessPendingEvents();
}

void TForm_port::Button1Click() {
    EnsureContents();
    // Any OK resets the packet length to the default, also a leftover modem-page value, before
    // deciding anything else.
    SetLinkPacketLength(DefaultPacketLength);
    // With no rows, OK closes the window as accepted without changing the chosen port.
    if (Seznam->topLevelItemCount() == 0) {
        accept();
        return;
    }
    QTreeWidgetItem* item = Seznam->currentItem();
    if (!item || !item->isSelected()) {
        // A current item that is not selected counts as no choice: message 1426 with caption 1425,
        // and the window stays open.
        ShowMessage(1426, 1425, MsgIcon::Error);
        return;
    }
    const int index = Seznam->indexOfTopLevelItem(item);
    // An item with no matching row returns silently and leaves the window open.
    if (index < 0 || static_cast<size_t>(index) >= rows_.size())
        return;
    // A direct link chosen while a modem call is up replaces the call: the
    // modem hangs up first, so that no call stays up behind the new link.
    if (Link().ModemConnected) {
        ModemView view = MakeModemView();
        HangUpModem(view);
    }
    // The row becomes the link only after any call is hung up, so the status bar shows the new
    // port.
    TakeFoundPort(rows_[static_cast<size_t>(index)]);
    ShowLinkInStatusBar();
    accept();
}

void TForm_port::Button4Click() {
    EnsureContents();
    reject();
}

// It first writes the chosen port name with texts 1415 and 1416. When IdentifyForStatusBar reports
// success, all three panels are overwritten with the identified port, identity and serial.
void TForm_port::ShowLinkInStatusBar() {
    EnsureContents();
    Shell().ShowLinkStatus(LinkPortName(), GetText(1415), GetText(1416));
    LinkStatusTexts t = IdentifyForStatusBar();
    if (t.identified)
        Shell().ShowLinkStatus(t.port, t.identity, t.serial);
}

// Each callback captures this, so a view may only be used while the window and its controls exist.
ModemView TForm_port::MakeModemView() {
    ModemView v;
    v.clearLog = [this] { Memo1->clear(); };
    v.addLogLine = [this](const std::string& line) { Memo1->appendPlainText(Q(line)); };
    v.enableDial = [this](bool on) { BitBtn2->setEnabled(on); };
    v.setPacketLengthText = [this](const std::string& t) { ComboBox3->setEditText(Q(t)); };
    v.focusPacketLength = [this] { ComboBox3->setFocus(); };
    return v;
}

// The outcome is not checked here; DialModem reports how the dial-up ended in the log and in
// messages of its own.
void TForm_port::BitBtn2Click() {
    EnsureContents();
    ModemView view = MakeModemView();
    // The three texts are taken as typed; DialModem does all checks on the number and the packet
    // length.
    DialModem(ComboBox1->currentText().toStdString(), ComboBox2->currentText().toStdString(),
              ComboBox3->currentText().toStdString(), view);
}

void TForm_port::BitBtn3Click() {
    EnsureContents();
    ModemView view = MakeModemView();
    // The hang-up button also stops a dial-up that is still running, through the link's DialAbort
    // flag.
    HangUpModem(view);
}

void TForm_port::SpeedButton1Click() {
    EnsureContents();
    // The combo is reloaded only when the number was stored; a refused or empty number leaves the
    // list as it was.
    if (AddToPhoneBook(ComboBox2->currentText().toStdString()))
        LoadPhoneBookItems();
    // The link is closed as after any change of the port choice, but never
    // under a modem call, which that would end.
    if (!Link().ModemConnected)
        ClosePort();
}

void TForm_port::SpeedButton2Click() {
    EnsureContents();
    // Text typed in the number field survives, because LoadPhoneBookItems puts it back after the
    // list empties.
    DeletePhoneBook();
    LoadPhoneBookItems();
}

} // namespace vrx
