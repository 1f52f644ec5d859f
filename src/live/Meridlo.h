#pragma once
// The live meter: the monitor's present values in a table with overload
// colours and a status lamp, one period of the chosen waveforms, and the
// phasor, spectrum and harmonic-table windows beside it, all refreshed by one
// cycle every 1.5 s while the meter (or one of those windows) is in front
// and automatic refresh is ticked.
#include "live/LiveMeter.h"
#include "live/LiveWaveforms.h"
#include "shell/FormBase.h"

#include <array>
#include <cstdint>
#include <string>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace vrx {

class PictureBox;

// Which phasor picture every refresh draws: none until the user chose one.
enum PhasorView : int8_t { PhasorViewNone = 0, PhasorViewPerPhase = 1, PhasorViewComplete = 2 };

class TForm_meridlo : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_meridlo(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void FormActivate() override;
    void FormDeactivate() override;
    void FormClose();
    void Timer1Timer();
    // A double click on the window, the table or the picture, or a click on a
    // channel box: one refresh while automatic refresh is off.
    void FormDblClick();
    void CheckBox_casovaniClick();
    void RadioFazoveClick();
    void Koprovatdoschrnky1Click();
    void Kopietabulkydoschr1Click();
    void Celtabulkadoschrnky1Click();
    void Tisk1Click();
    void ZobrazitfzoryUaI1Click();
    void Celkovfzorovdiagram1Click();
    void fft1Click();
    void ffttabulka1Click();

    // The parts of one refresh. Results 0 or -1.
    int8_t RefreshLiveValues();
    int8_t ReadAndDrawWaveforms();
    void DrawPhasorsPerPhase();
    void DrawPhasorDiagram();
    void ComputeSpectra();

    // The one guard of every refresh path: no refresh and no exchange
    // running, no message box open over the meter.
    bool RefreshMayStart() const;
    // The phasor, spectrum and table windows start the refresh timer when
    // they come to the front, whatever the automatic-refresh box says.
    void StartRefreshTimer();
    // Ticked channel boxes (U1, U2, U3, I1, I2, I3, I0/t).
    ChannelBoxes Channels() const;
    // The table's texts as shown.
    const MeterTableCells& TableCells() const { return cells_; }
    // True while the window shows the overload colour.
    bool Overloaded() const { return overloaded_; }

    // Made by BuildContents; Timer1 at once.
    QTableWidget* Tabulka_meridlo = nullptr;
    PictureBox* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* Shape1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    std::array<QCheckBox*, LiveChannels> CheckBoxes{}; // CheckBox1 .. CheckBox7
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioFazove = nullptr;
    QRadioButton* RadioSdruzene = nullptr;
    QCheckBox* CheckBox_casovani = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Koprovatdoschrnky1 = nullptr;
    QAction* Tisk2 = nullptr;
    QAction* ZobrazitfzoryUaI1 = nullptr;
    QAction* Celkovfzorovdiagram1 = nullptr;
    QAction* fft1 = nullptr;
    QAction* ffttabulka1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Kopietabulkydoschr1 = nullptr;
    QAction* Celtabulkadoschrnky1 = nullptr;
    QAction* Tisk1 = nullptr;

    // The meter's values, kept between refreshes.
    std::array<float, LiveValueCount> LiveValues{};
    MeterInputValues NominalValues{};
    MeterInputValues FullScale{};
    SampleBuffers Samples;
    std::array<float, 2> VoltageAngles{};
    // 1 while no refresh runs.
    uint8_t MeterIdle = 1;
    // 1 after a refresh that ran to its end; "sf" is sent only then.
    uint8_t LiveValuesValid = 0;
    // The invalid-ranges message is shown once per activation.
    uint8_t RangeWarningArmed = 0;
    std::string OutOfRangeText;
    int8_t PhasorViewMode = PhasorViewNone;
    // The status lamp is shown when the monitor has relay outputs (the opener
    // tells, see OpenLiveMeter).
    bool StatusLampAvailable = false;

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ApplyTableCells();
    void SetHints();
    void SetChannelCaptions();
    void SetLamp(bool green);
    void SetOverloadColour(bool red);
    void AdoptSatellites();
    void FailRefresh();
    MeterTableCells cells_;
    bool overloaded_ = false;
    bool lampGreen_ = false;
    // Falling zero crossings of U1, U2, U3 of the last refresh that read them.
    std::array<int, 3> crossings_{};
};

extern TForm_meridlo* Form_meridlo;

// Opens the live meter modally. `statusLamp`: the monitor has relay outputs
// (the main window's relay item is enabled); without it the last state holds.
int OpenLiveMeter();
int OpenLiveMeter(bool statusLamp);
// Starts the meter's refresh timer while the meter is open (the satellite
// windows call it when they are activated).
void StartLiveMeterTimer();

} // namespace vrx
