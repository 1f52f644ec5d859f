/*
 * Runs the live meter window and drives its refresh cycle against the device. Activation
 * identifies the device and switches it into live display mode if it is idle. It then reads the
 * live values and ranges into the table and reads the waveforms into the picture; the 1.5 s timer
 * or a double-click repeats that. MeterIdle guards the cycle, because ProcessPendingEvents lets
 * clicks, ticks and activations run in the middle of one. The members LiveValues, FullScale,
 * Samples and VoltageAngles are filled by a refresh and then handed to the phasor, FFT and
 * FFT-table windows. Widgets are built lazily, so methods call EnsureContents before touching
 * them.
 */
#include "live/Meridlo.h"

#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/LiveCommands.h"
#include "live/Fazory.h"
#include "live/Fft.h"
#include "live/Fft_tabulka.h"
#include "live/LiveHarmonics.h"
#include "live/LivePainting.h"
#include "live/LivePhasors.h"
#include "shell/Clock.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/TableText.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

namespace vrx {

// Both OpenLiveMeter overloads and StartLiveMeterTimer do nothing when this is null.
TForm_meridlo* Form_meridlo = nullptr;

namespace {

// The refresh period while "aktualizovat" is ticked.
constexpr int RefreshIntervalMs = 1500;
// Seconds of the pause after a failed cycle, and of the wait after "S2".
constexpr int FailurePauseSeconds = 2;
constexpr int LiveModeSettleSeconds = 1;
// "S2": the monitor's live display mode, in which the meter reads it.
constexpr int8_t LiveDisplayMode = 2;
// Device states: identifying a device in state 0 sends "S2" first, and state 2 is the only one
// that enables the voltage-mode radio buttons.
constexpr uint8_t StateIdle = 0;
constexpr uint8_t StateLiveDisplay = 2;

// Captions of the channel boxes: phase voltages, then line-to-line.
constexpr int PhaseChannelTexts = 625;
// Each set has seven consecutive texts, one per box: 625..631 and 632..638.
constexpr int LineChannelTexts = 632;
// Box captions used until a language's captions are applied on activation.
const char* const ChannelBoxDefaults[LiveChannels] = {"U1", "U2", "U3", "I1", "I2", "I3", "I0/t"};

// Cell colours of the table (0xBBGGRR).
uint32_t CellBackground(int row, int column) {
    // Headings (row 0, column 0) share one background. The rest goes by bands of rows (1–3, 4–6,
    // 7–9, 10–11, then the rest), with columns up to 3 set apart in some bands. For example, row
    // 5, column 2 falls in the 4–6 band.
    if (row == 0 || column == 0)
        return 0xEDE9EB;
    if (row <= 3)
        return column <= 3 ? 0xCAFEED : 0xD8E9EC;
    if (row <= 6)
        return 0xC6F6FC;
    if (row <= 9)
        return 0xFBF6E2;
    if (row <= 11)
        return column <= 3 ? 0xEDEDED : 0xD8E9EC;
    return column == 1 ? 0xEDEDED : 0xD8E9EC;
}
uint32_t CellText(int row, int column) {
    // Data cells of rows 1 and 4 get a text colour of their own; every other cell is black.
    bool range = (row == 1 || row == 4) && column > 0;
    return range ? 0xC0C0C0 : 0x000000;
}

} // namespace

// Only the timer exists after construction; widgets wait for EnsureContents, and FormCreate leaves
// the timer stopped.
TForm_meridlo::TForm_meridlo(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_meridlo");
    setWindowTitle(QString::fromUtf8("Měřidlo"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(534, 536);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(RefreshIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    FormCreate();
}

// The table, picture, boxes and menus are made when the window is first shown
// or used: most runs of the program never open the meter.
void TForm_meridlo::BuildContents() {
    Label1 = MakeLabel(this, "Label1", QString::fromUtf8("Čas přístroje:"), 24, 6, 124);
    Label2 = MakeLabel(this, "Label2", QString(), 150, 6, 132);
    Label3 = MakeLabel(this, "Label3", QString::fromUtf8("Probíhá komunikace ..."), 286, 6, 220);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->setStyleSheet("color: #008000;");
    Label3->hide();
    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    Shape1->setGeometry(512, 5, 17, 17);
    // The lamp starts red; FormActivate sets it again once texts are loaded.
    SetLamp(false);

    Tabulka_meridlo =
        MakeInfoTable(this, "Tabulka_meridlo", MeterTableRows, {112, 93, 93, 93, 93}, 24, 24, 489, 277);
    Tabulka_meridlo->verticalHeader()->setDefaultSectionSize(20);
    Tabulka_meridlo->setShowGrid(true);
    Tabulka_meridlo->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Tabulka_meridlo->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QFont cellFont = Tabulka_meridlo->font();
    cellFont.setPointSize(9);
    Tabulka_meridlo->setFont(cellFont);
    Tabulka_meridlo->setTextElideMode(Qt::ElideNone);
    Tabulka_meridlo->setWordWrap(false);
    QPalette tablePalette = Tabulka_meridlo->palette();
    tablePalette.setColor(QPalette::Highlight, BgrColour(0x9BCDFF));
    tablePalette.setColor(QPalette::HighlightedText, Qt::black);
    tablePalette.setColor(QPalette::Base, InfoColour);
    Tabulka_meridlo->setPalette(tablePalette);
    Tabulka_meridlo->setContextMenuPolicy(Qt::CustomContextMenu);
    // A double-click on a cell asks for a manual refresh, which runs only when automatic refresh
    // is off.
    connect(Tabulka_meridlo, &QTableWidget::cellDoubleClicked, this, [this] { FormDblClick(); });

    Image1 = new PictureBox(this, "Image1", 24, 310, 385, 220);
    Image1->DoubleClicked = [this] { FormDblClick(); };

    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Průběhy"), 414, 304, 116, 140);
    const uint32_t boxColours[LiveChannels] = {LiveColour::Blue,  LiveColour::Green, LiveColour::Red,
                                               LiveColour::Aqua,  LiveColour::Lime,  LiveColour::Fuchsia,
                                               LiveColour::Maroon};
    for (int i = 0; i < LiveChannels; ++i) {
        std::string name = "CheckBox" + std::to_string(i + 1);
        QCheckBox* box = MakeCheckBox(GroupBox1, name.c_str(), ChannelBoxDefaults[i], 10, 18 + 17 * i, 90);
        // Every box starts ticked. Toggling one triggers a manual refresh so the picture and
        // spectra follow the new choice.
        box->setChecked(true);
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, BgrColour(boxColours[i]));
        box->setPalette(p);
        connect(box, &QCheckBox::toggled, this, [this] { FormDblClick(); });
        CheckBoxes[i] = box;
    }
    GroupBox2 = MakeGroupBox(this, "GroupBox2", QString(), 414, 446, 116, 58);
    RadioFazove = MakeRadioButton(GroupBox2, "RadioFazove", QString::fromUtf8("U fázová"), 6, 12, 108);
    RadioSdruzene = MakeRadioButton(GroupBox2, "RadioSdruzene", QString::fromUtf8("U sdružená"), 6, 33, 108);
    RadioFazove->setChecked(true);
    for (QRadioButton* r : {RadioFazove, RadioSdruzene}) {
        // The radios stay disabled until a refresh sees the device in live display state.
        r->setEnabled(false);
        // Switching fires toggled on both buttons; reacting only to the one turned on sends a
        // single mode change.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RadioFazoveClick();
        });
    }
    // The channel boxes keep their own background, so that their colours stay
    // readable while the window shows the overload colour.
    for (QGroupBox* group : {GroupBox1, GroupBox2}) {
        QPalette p = group->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
        group->setPalette(p);
        group->setAutoFillBackground(true);
    }
    CheckBox_casovani =
        MakeCheckBox(this, "CheckBox_casovani", QString::fromUtf8("aktualizovat"), 422, 510, 104);
    CheckBox_casovani->setChecked(true);
    connect(CheckBox_casovani, &QCheckBox::toggled, this, [this] { CheckBox_casovaniClick(); });

    PopupMenu1 = new QMenu(this);
    Koprovatdoschrnky1 = PopupMenu1->addAction(QString::fromUtf8("Kopírovat do schránky"));
    Tisk2 = PopupMenu1->addAction(QString::fromUtf8("Tisk"));
    PopupMenu1->addSeparator();
    ZobrazitfzoryUaI1 = PopupMenu1->addAction(QString::fromUtf8("Zobrazit fázory U a I"));
    Celkovfzorovdiagram1 = PopupMenu1->addAction(QString::fromUtf8("Celkový fázorový diagram"));
    PopupMenu1->addSeparator();
    fft1 = PopupMenu1->addAction("FFT");
    ffttabulka1 = PopupMenu1->addAction(QString::fromUtf8("FFT tabulka"));
    // The picture shows this menu; the table gets PopupMenu2 through its custom context-menu
    // request.
    Image1->PopupMenu = PopupMenu1;
    connect(Koprovatdoschrnky1, &QAction::triggered, this, [this] { Koprovatdoschrnky1Click(); });
    connect(Tisk2, &QAction::triggered, this, [this] { Tisk1Click(); });
    connect(ZobrazitfzoryUaI1, &QAction::triggered, this, [this] { ZobrazitfzoryUaI1Click(); });
    connect(Celkovfzorovdiagram1, &QAction::triggered, this, [this] { Celkovfzorovdiagram1Click(); });
    connect(fft1, &QAction::triggered, this, [this] { fft1Click(); });
    connect(ffttabulka1, &QAction::triggered, this, [this] { ffttabulka1Click(); });

    PopupMenu2 = new QMenu(this);
    Kopietabulkydoschr1 = PopupMenu2->addAction(QString::fromUtf8("Kopie výběru do schránky"));
    Celtabulkadoschrnky1 = PopupMenu2->addAction(QString::fromUtf8("Celá tabulka do schránky"));
    Tisk1 = PopupMenu2->addAction(QString::fromUtf8("Tisk"));
    connect(Kopietabulkydoschr1, &QAction::triggered, this, [this] { Kopietabulkydoschr1Click(); });
    connect(Celtabulkadoschrnky1, &QAction::triggered, this, [this] { Celtabulkadoschrnky1Click(); });
    connect(Tisk1, &QAction::triggered, this, [this] { Tisk1Click(); });
    connect(Tabulka_meridlo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->exec(Tabulka_meridlo->viewport()->mapToGlobal(at)); });
}

void TForm_meridlo::FormCreate() {
    CentreOnScreen();
    Timer1->stop();
}

void TForm_meridlo::showEvent(QShowEvent* event) {
    FormShow();
    TFormBase::showEvent(event);
}

void TForm_meridlo::hideEvent(QHideEvent* event) {
    TFormBase::hideEvent(event);
    // A hide reported spontaneously by the window system, such as minimizing, leaves the timer and
    // the satellite windows running.
    if (!event->spontaneous())
        FormClose();
}

void TForm_meridlo::mouseDoubleClickEvent(QMouseEvent*) {
    FormDblClick();
}

void TForm_meridlo::FormShow() {
    EnsureContents();
    SetOverloadColour(false);
    // Earlier readings are blanked before the first refresh, while the heading row and column
    // stay.
    for (int r = 1; r <= 11; ++r)
        for (int c = 1; c <= 3; ++c)
            cells_[r][c] = " ";
    ApplyTableCells();
    // Done on each show, since the satellite windows may have been created or reparented in the
    // meantime.
    AdoptSatellites();
}

// The satellite windows belong to the meter, so that they can be used beside
// it while it is modal.
void TForm_meridlo::AdoptSatellites() {
    for (QWidget* w : std::initializer_list<QWidget*>{Form_fazory, Form_fft, Form_fft_tabulka})
        if (w && w->parentWidget() != this)
            w->setParent(this, w->windowFlags() | Qt::Window);
}

void TForm_meridlo::FormActivate() {
    EnsureContents();
    // Armed again on each activation, so the unset-ranges warning appears at most once per
    // activation.
    RangeWarningArmed = 1;
    setWindowTitle(T(600));
    FillMeterTableHeads(cells_);
    ApplyTableCells();
    Label3->setText(T(602));
    OutOfRangeText = GetText(619);
    ApplyCaptions({{Label1, 601},
                   {GroupBox1, 603},
                   {RadioFazove, 604},
                   {RadioSdruzene, 605},
                   {CheckBox_casovani, 606},
                   {Koprovatdoschrnky1, 643},
                   {ZobrazitfzoryUaI1, 644},
                   {Celkovfzorovdiagram1, 645},
                   {fft1, 2632},
                   {ffttabulka1, 2631},
                   {Kopietabulkydoschr1, 641},
                   {Celtabulkadoschrnky1, 642},
                   {Tisk1, 62},
                   {Tisk2, 62}});
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox2, RadioFazove, RadioSdruzene})
        w->setToolTip(T(640));
    SetChannelCaptions();
    Shape1->setVisible(StatusLampAvailable);
    // The lamp was set before any language was loaded; its hint follows the
    // language too.
    SetLamp(lampGreen_);
    SetHints();

    // Activated again from inside a running refresh (a satellite window
    // closed while events ran): that refresh goes on; nothing is started here.
    if (MeterIdle == 0) {
        if (CheckBox_casovani->isChecked())
            Timer1->start();
        return;
    }
    // Marking the values invalid keeps the radio handler from sending a mode change during this
    // first read.
    LiveValuesValid = 0;
    Timer1->stop();
    if (!RefreshMayStart())
        return;

    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    // When identification fails, automatic refresh is unticked so the timer does not keep retrying
    // a device that did not answer.
    if (IdentifyDevice(serial, state, further, text, 1) < 0) {
        Timer1->stop();
        CheckBox_casovani->setChecked(false);
        return;
    }
    if (CheckBox_casovani->isChecked())
        Timer1->start();
    MeterIdle = 0;
    // A device found idle is put into live display mode and given a second to settle before it is
    // read.
    if (state == StateIdle) {
        SetDeviceMode(LiveDisplayMode, 0);
        WaitSeconds(LiveModeSettleSeconds, false);
    }
    // Results are not checked here; a failed first read leaves the table and the picture as that
    // read left them.
    RefreshLiveValues();
    ReadAndDrawWaveforms();
    MeterIdle = 1;
    LiveValuesValid = 1;
}

void TForm_meridlo::FormDeactivate() {
    Timer1->stop();
}

void TForm_meridlo::FormClose() {
    Timer1->stop();
    for (QWidget* w : std::initializer_list<QWidget*>{Form_fft, Form_fazory, Form_fft_tabulka})
        if (w)
            w->close();
}

bool TForm_meridlo::RefreshMayStart() const {
    // Refusing a start while MeterIdle is 0 stops a tick or double-click that runs during
    // ProcessPendingEvents from nesting a second cycle inside the first.
    if (MeterIdle == 0 || LinkBusy())
        return false;
    QWidget* modal = QApplication::activeModalWidget();
    // No refresh starts while another modal window, such as a message box, is above the meter.
    return !modal || modal == this;
}

void TForm_meridlo::StartRefreshTimer() {
    // Starts the timer only while the window is visible, so no ticks come for a hidden meter.
    if (isVisible())
        Timer1->start();
}

ChannelBoxes TForm_meridlo::Channels() const {
    EnsureContents();
    ChannelBoxes boxes{};
    for (int i = 0; i < LiveChannels; ++i)
        boxes[i] = CheckBoxes[i]->isChecked();
    return boxes;
}

void TForm_meridlo::Timer1Timer() {
    EnsureContents();
    if (!RefreshMayStart())
        return;
    // The guard is held for the whole cycle and released only after the last ProcessPendingEvents.
    MeterIdle = 0;
    LinkGuard live(LinkActivity::LiveRefresh);
    Label3->setText(T(602));
    Label3->show();
    ProcessPendingEvents();
    int8_t r1 = RefreshLiveValues();
    int8_t r2 = ReadAndDrawWaveforms();
    // Redraws whichever phasor view the menu chose last, using the new values and angles.
    if (PhasorViewMode == PhasorViewPerPhase)
        DrawPhasorsPerPhase();
    else if (PhasorViewMode == PhasorViewComplete)
        DrawPhasorDiagram();
    // Spectra are recomputed even after a failure, from whatever Samples now holds.
    ComputeSpectra();
    Label3->hide();
    if (r1 < 0 || r2 < 0) {
        // A pause before the next try; no tick comes during it.
        const bool running = Timer1->isActive();
        Timer1->stop();
        Label3->setText(T(622));
        Label3->show();
        Label2->setText(T(623));
        WaitSeconds(FailurePauseSeconds, false);
        if (running)
            Timer1->start();
    }
    ProcessPendingEvents();
    MeterIdle = 1;
}

void TForm_meridlo::FailRefresh() {
    ShowMessage(624, 622, MsgIcon::Error);
    // When called from a manual refresh, the box is already unticked and toggled is not emitted,
    // so the explicit stop is what halts the timer.
    CheckBox_casovani->setChecked(false);
    Timer1->stop();
}

void TForm_meridlo::FormDblClick() {
    EnsureContents();
    // A manual refresh runs only while automatic refresh is off.
    if (CheckBox_casovani->isChecked() || !RefreshMayStart())
        return;
    MeterIdle = 0;
    LinkGuard live(LinkActivity::LiveRefresh);
    // Waveforms are not read when the values already failed, because `||` stops at the first true
    // side.
    bool failed = RefreshLiveValues() == -1 || ReadAndDrawWaveforms() == -1;
    MeterIdle = 1;
    if (failed)
        FailRefresh();
}

void TForm_meridlo::SetHints() {
    // The hint appears only while automatic refresh is off, when refreshing is up to the user.
    QString hint = CheckBox_casovani->isChecked() ? QString() : T(639);
    Tabulka_meridlo->setToolTip(hint);
    Image1->setToolTip(hint);
}

void TForm_meridlo::CheckBox_casovaniClick() {
    EnsureContents();
    SetHints();
    // Unticking while a cycle runs leaves that cycle to end itself: the guard
    // stays closed until it has.
    if (CheckBox_casovani->isChecked())
        Timer1->start();
    else
        Timer1->stop();
}

void TForm_meridlo::SetChannelCaptions() {
    const int first = RadioFazove->isChecked() ? PhaseChannelTexts : LineChannelTexts;
    for (int i = 0; i < LiveChannels; ++i)
        CheckBoxes[i]->setText(T(first + i));
}

void TForm_meridlo::RadioFazoveClick() {
    EnsureContents();
    SetChannelCaptions();
    // The device is told the new mode only after values have been read successfully; during a read
    // the flag is 0.
    if (LiveValuesValid == 1)
        SendDisplayPhaseMode(RadioFazove->isChecked() ? 1 : 0);
}

int8_t TForm_meridlo::RefreshLiveValues() {
    EnsureContents();
    // Cleared first because setChecked below emits toggled, and RadioFazoveClick must not send
    // that device-chosen mode back to the device.
    LiveValuesValid = 0;
    Label3->show();
    ProcessPendingEvents();
    RadioFazove->setEnabled(false);
    RadioSdruzene->setEnabled(false);

    LiveValuesReply reply;
    CommandResult r = QueryLiveValues(reply);
    if (r == 0) {
        LiveValues = reply.values;
        (static_cast<int8_t>(reply.voltageMode) > 0 ? RadioFazove : RadioSdruzene)->setChecked(true);
    }
    Label3->hide();
    ProcessPendingEvents();
    if (r != 0)
        return -1;

    MeterRangeReading ranges;
    if (ReadMeterRanges(ranges) != 0)
        return -1;
    // A negative phase flag means the ranges did not report one, so the mode from the values reply
    // is used instead.
    const int voltageMode = ranges.phaseFlag >= 0 ? static_cast<int8_t>(ranges.phaseFlag)
                                                  : static_cast<int8_t>(reply.voltageMode);
    NominalValues = ranges.nominal;
    // With no ranges set, the user is warned once and every nominal value is replaced, so the full
    // scales still get a usable value.
    if (RangesUnset(NominalValues)) {
        if (RangeWarningArmed == 1)
            ShowMessage(624, 656, MsgIcon::Error);
        RangeWarningArmed = 0;
        NominalValues.fill(SubstituteNominalValue);
    }
    // FullScale feeds both the table and the later waveform scaling and phasors.
    FullScale = ComputeFullScale(NominalValues, voltageMode, ranges.probeI0, ranges.sensorOffset);

    MeterTableInput in;
    in.values = LiveValues;
    in.nominal = NominalValues;
    in.fullScale = FullScale;
    in.voltageMode = voltageMode;
    in.probeI0 = ranges.probeI0;
    in.sensorOffset = ranges.sensorOffset;
    in.outOfRangeText = OutOfRangeText;
    // FillMeterTable reports whether any value overloaded, which turns the window background red.
    SetOverloadColour(FillMeterTable(cells_, in));
    ApplyTableCells();

    std::string clock;
    DeviceClockText(clock);
    Label2->setText(Q(clock));
    SetLamp(static_cast<int8_t>(reply.status) > 0);
    RadioFazove->setEnabled(ranges.deviceState == StateLiveDisplay);
    RadioSdruzene->setEnabled(ranges.deviceState == StateLiveDisplay);
    // The complete phasor diagram can be chosen only while the current ranges are equal.
    Celkovfzorovdiagram1->setEnabled(CurrentRangesEqual(NominalValues));
    LiveValuesValid = 1;
    return 0;
}

int8_t TForm_meridlo::ReadAndDrawWaveforms() {
    EnsureContents();
    ProcessPendingEvents();
    CommandResult r = ReadWaveforms(Channels(), FullScale, Samples, [this](bool busy) {
        Label3->setVisible(busy);
        ProcessPendingEvents();
    });
    // The picture is drawn even when a read failed, showing the channels read before the failure.
    Image1->SetImage(PaintPicture(WaveformPicture(Image1->width(), Image1->height(), Samples)));
    ProcessPendingEvents();
    if (r != 0)
        return -1;
    // This is the same inner height WaveformPicture uses, so the crossings match the drawn traces.
    const int h = Image1->height() - 1;
    for (int k = 0; k < 3; ++k) {
        const int channel = 4 + k; // U1 .. U3
        // A voltage that was not read keeps its crossing from an earlier refresh.
        if (Samples.read[channel])
            crossings_[k] = FallingCrossing(PixelOffsets(Samples.replies[channel], h));
    }
    VoltageAngles = VoltageAnglesOf(crossings_);
    return 0;
}

void TForm_meridlo::DrawPhasorsPerPhase() {
    if (Form_fazory)
        Form_fazory->ShowPhasorsPerPhase({LiveValues, FullScale, VoltageAngles});
}

void TForm_meridlo::DrawPhasorDiagram() {
    if (Form_fazory)
        Form_fazory->ShowPhasorDiagram({LiveValues, FullScale, VoltageAngles});
}

void TForm_meridlo::ComputeSpectra() {
    Spectra spectra = vrx::ComputeSpectra(Samples, Channels());
    if (Form_fft)
        Form_fft->ShowSpectrum(spectra);
    if (Form_fft_tabulka)
        Form_fft_tabulka->ShowHarmonics(HarmonicTable(spectra));
}

void TForm_meridlo::ApplyTableCells() {
    for (int r = 0; r < MeterTableRows; ++r)
        for (int c = 0; c < MeterTableColumns; ++c) {
            SetCell(Tabulka_meridlo, r, c, Q(cells_[r][c]));
            QTableWidgetItem* item = Tabulka_meridlo->item(r, c);
            item->setBackground(BgrColour(CellBackground(r, c)));
            item->setForeground(BgrColour(CellText(r, c)));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
    // Long values (a negative reactive power in the thousands) are written
    // smaller rather than cut, with the rest of their column; the heading row
    // is fitted on its own.
    FitTextsToColumns(Tabulka_meridlo, SmallestCellTextPixels, 1);
}

void TForm_meridlo::SetLamp(bool green) {
    Shape1->setStyleSheet(green ? "background: #00ff00; border: 1px solid black; border-radius: 8px;"
                                : "background: #ff0000; border: 1px solid black; border-radius: 8px;");
    // Stored so FormActivate can redraw the lamp with a tooltip in the loaded language.
    lampGreen_ = green;
    Shape1->setToolTip(T(green ? 620 : 621));
}

void TForm_meridlo::SetOverloadColour(bool red) {
    overloaded_ = red;
    QPalette p = palette();
    p.setColor(QPalette::Window, red ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::Button));
    setPalette(p);
    setAutoFillBackground(true);
}

void TForm_meridlo::Koprovatdoschrnky1Click() {
    EnsureContents();
    QApplication::clipboard()->setImage(Image1->Image());
}

void TForm_meridlo::Kopietabulkydoschr1Click() {
    EnsureContents();
    auto ranges = Tabulka_meridlo->selectedRanges();
    if (ranges.isEmpty())
        return;
    // Only the first selected range is copied. The heading row and the heading column are always
    // prepended, so rows 2–3 of columns 1–2 give three rows of three cells.
    const auto& sel = ranges.first();
    std::vector<TextRow> rows;
    TextRow head{cells_[0][0]};
    for (int c = sel.leftColumn(); c <= sel.rightColumn(); ++c)
        head.push_back(cells_[0][c]);
    rows.push_back(head);
    for (int r = sel.topRow(); r <= sel.bottomRow(); ++r) {
        TextRow row{cells_[r][0]};
        for (int c = sel.leftColumn(); c <= sel.rightColumn(); ++c)
            row.push_back(cells_[r][c]);
        rows.push_back(row);
    }
    QApplication::clipboard()->setText(Q(ClipboardText(rows)));
}

void TForm_meridlo::Celtabulkadoschrnky1Click() {
    std::vector<TextRow> rows;
    // Copies every row, headings included, as the cells hold them.
    for (const auto& r : cells_)
        rows.emplace_back(r.begin(), r.end());
    QApplication::clipboard()->setText(Q(ClipboardText(rows)));
}

void TForm_meridlo::Tisk1Click() {
    EnsureContents();
    if (!PrintService::Instance().ChoosePrinter(this))
        return;
    // Hidden so that the auto-update box does not appear on the printed image.
    CheckBox_casovani->hide();
    QImage image = grab().toImage();
    CheckBox_casovani->show();
    PrintBitmap(100, image);
}

void TForm_meridlo::ZobrazitfzoryUaI1Click() {
    PhasorViewMode = PhasorViewPerPhase;
    if (Form_fazory) {
        Form_fazory->ResizeForView(PhasorViewPerPhase);
        Form_fazory->Show();
    }
}

void TForm_meridlo::Celkovfzorovdiagram1Click() {
    EnsureContents();
    PhasorViewMode = PhasorViewComplete;
    // The complete diagram needs every channel. Ticking a box triggers a manual refresh, which
    // runs only when automatic refresh is off.
    for (QCheckBox* box : CheckBoxes)
        box->setChecked(true);
    if (Form_fazory) {
        Form_fazory->ResizeForView(PhasorViewComplete);
        Form_fazory->Show();
    }
}

void TForm_meridlo::fft1Click() {
    if (Form_fft)
        Form_fft->Show();
}

void TForm_meridlo::ffttabulka1Click() {
    if (Form_fft_tabulka)
        Form_fft_tabulka->Show();
}

int OpenLiveMeter() {
    return Form_meridlo ? Form_meridlo->ShowModal() : 0;
}

int OpenLiveMeter(bool statusLamp) {
    if (!Form_meridlo)
        return 0;
    // Set before ShowModal because FormActivate reads it to show or hide the lamp.
    Form_meridlo->StatusLampAvailable = statusLamp;
    return Form_meridlo->ShowModal();
}

void StartLiveMeterTimer() {
    if (Form_meridlo)
        Form_meridlo->StartRefreshTimer();
}

} // namespace vrx
