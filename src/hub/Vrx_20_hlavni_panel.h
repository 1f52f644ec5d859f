#pragma once
// The main window: the menu that leads to every function of the program, the
// status bar (port, communication indicator, identification, serial number,
// data file), the pictures of the monitor that answers (or of none), and the
// list of recently opened data files.
#include "shell/FormBase.h"
#include "shell/LazyFileDialog.h"
#include "shell/ShellEvents.h"

#include <QMainWindow>
#include <QPixmap>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QShortcut;
class QTimer;
class QTreeWidget;

namespace vrx {

// A status bar of fixed-width panels. Text panels show their text centred; a
// panel marked as drawn is painted by its owner through `DrawPanel`. The last
// panel reaches to the right edge. Widths are given in pixels of the classic
// 8-point dialog font and grow with a larger font, so that the texts that fit
// there fit here too.
class StatusPanelBar : public QWidget {
    Q_OBJECT
public:
    StatusPanelBar(std::vector<int> widths, QWidget* parent);

    int PanelCount() const { return static_cast<int>(panels_.size()); }
    int NominalWidth(int index) const;
    int PanelWidth(int index) const;
    QRect PanelRect(int index) const;
    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const;
    void SetPanelDrawn(int index, bool drawnByOwner);
    // The width a panel drawn by its owner needs for what it draws. A text
    // panel is as wide as its text needs, at least its given width.
    void SetPanelMinimumWidth(int index, int width);

    std::function<void(QPainter& painter, int index, const QRect& rect)> DrawPanel;

    QSize sizeHint() const override;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int Scaled(int nominal) const;
    int FittedWidth(int index) const;
    struct Panel {
        int width;
        QString text;
        bool drawn = false;
        int minimum = 0; // of a drawn panel
    };
    std::vector<Panel> panels_;
};

class TForm1 : public QMainWindow, public ActivatableForm {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Installs the hub's shell events (MainWindowEvents.cpp): what logic and
    // other windows ask the hub to show goes through them; once, from the
    // constructor, before the other Connect calls.
    void ConnectShellEvents();

    // ---- The window itself.
    void FormCreate();
    void FormActivate() override;
    // The run-time texts (language table) of the title, the menus, the list
    // header, the pictures and the dialogs' filters; part of every
    // activation, and applied before the window is shown as well.
    void ApplyTexts();
    void FormResize();
    void FormKeyDown();
    // Mouse movement over the window or a picture switches the pictures'
    // stretching, which enlarges the picture under the mouse.
    void FormMouseMove();
    void Image1MouseMove();
    void Image2MouseMove();
    void Image3MouseMove();
    void Image4MouseMove();
    void StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect);
    // Shows or hides the service items and gives the window the service colour.
    void SetServiceMode(bool on);

    // The communication indicator of status panel 1 (set while the link
    // exchanges a frame) and the loaded data file of panel 4; each repaints
    // the status bar.
    void SetCommIndicator(bool on);
    void SetDataFileShown(bool shown, const std::string& path = {});
    bool CommIndicatorShown() const { return commIndicator_; }
    bool DataFileInStatusBar() const { return dataFileShown_; }

    // ---- Device status and link.
    // (MainWindowDevice.cpp)
    // The link at creation: stored port, first identification, USB search;
    // the device commands connected; once, from the constructor.
    void ConnectDeviceCommands();
    // Link, identity, status panels, hardware options, option-dependent menu
    // items, device picture and reconnect timer.
    void RefreshDeviceStatus();
    void Timer1Timer();
    // Double click on the window or the status bar: the link check.
    void FormDblClick();
    void Komunikace1Click(); // also the no-device picture and its label
    // Closing: a modem call is hung up first (closing window), then the link
    // is closed and the loaded data file freed.
    void FormCloseQuery();
    void FormClose();

    // ---- Menu "Měření" (measurement) and the device pictures' menu.
    // (MainWindowDownload.cpp)
    void Sthnoutdata1Click(); // also Sthnoutdata2 of the pictures' menu
    void VyuitpamtiFLASH1Click();
    // Connects the download commands; once, from the constructor.
    void ConnectDownloadCommands();

    // ---- Menu "Funkce" (device functions).
    void Zastavit1Click(); // (MainWindowDevice.cpp; menu "Měření")
    void Synchronizaceasu1Click();
    // (MainWindowSettings.cpp) Display screens, relay limits, GSM functions;
    // also the substitute phase shift of the menu "Nastavení".
    void Nastavenobrazovek1Click();
    void Definicesepnutrel1Click();
    void FunkceGSMGPRS1Click();
    void Vchozhodnotainku1Click();
    // Connects the device-settings commands; once, from the constructor.
    void ConnectSettingsCommands();

    // ---- Menu "Aktuální hodnoty" (live values).
    // (MainWindowLive.cpp)
    void Midlo1Click(); // also Midlo2 of the pictures' menu
    // Connects the live-value commands; once, from the constructor.
    void ConnectLiveCommands();
    // (MainWindowLiveStatistics.cpp)
    void Histogramygraf1Click();
    // Connects the live statistics command; once, from the constructor.
    void ConnectLiveStatisticsCommands();

    // ---- Menu "Vyhodnocení" (data files and their evaluation) and the history.
    // (MainWindowDataFiles.cpp)
    void Vbrsouboru1Click();
    void File1Click();
    void File2Click();
    void File3Click();
    void File4Click();
    void File5Click();
    void File6Click();
    void File7Click();
    void File8Click();
    void Informaceomen1Click();
    // (MainWindowEvaluation.cpp)
    void Zobrazitstatistiku1Click();
    void Zobrazitintervaly1Click();
    // Connects the evaluation commands; once, from the constructor.
    void ConnectEvaluationCommands();
    void ListView1DblClick();
    void Historie1Click();
    void SkrytClick();
    void ZobrazitClick();
    void Vymazathistorii1Click();
    // (MainWindowEnergy.cpp)
    void Energie1Click();
    void Exportprodatabzi1Click();
    // Connects the energy and database-export commands; once, from the constructor.
    void ConnectEnergyCommands();
    // Fills File1..File8 and ListView1 from the recent-files history.
    void LoadFileHistory();
    // Enables the items that need a loaded data file for what is loaded.
    void SetDataFileItems(LoadedKind kind);
    // Connects the data-file commands; once, from the constructor.
    void ConnectDataFileCommands();
    // (MainWindowQuality.cpp)
    void KvalitaClick();
    // Connects the quality commands (also Parametry_kvality of "Nastavení");
    // once, from the constructor.
    void ConnectQualityCommands();
    // The activation's data file: opens CommandLineFile (only the first
    // activation after a start with a command line has one) and then shows
    // the header window.
    void OpenCommandLineFile();
    // The same, once the window system shows the main window (its first
    // expose, at most CommandLineFileWaitMs after the activation), so that
    // the header window opens over the main window rather than before it.
    void OpenCommandLineFileWhenShown();
    static constexpr int CommandLineFileWaitMs = 2000;
    // (MainWindowReport.cpp)
    void Souhrn1Click();
    // Connects the summary report command; once, from the constructor.
    void ConnectReportCommands();
    // (MainWindowGraph.cpp) The time-course graph of the loaded file.
    void CasovyprubehClick();
    // Connects the graph command; once, from the constructor.
    void ConnectGraphCommands();

    // ---- Measurement set-up and the level editors.
    // (MainWindowSetup.cpp)
    void Naprogramovat1Click();        // menu "Měření"
    void Definicenapovhhladin1Click(); // menu "Nastavení"
    void Definiceproudovchhladin1Click();
    // Connects the set-up commands; once, from the constructor.
    void ConnectSetupCommands();

    // ---- Menu "Nastavení" (settings).
    void JazykClick();
    void Parametry_kvalityClick(); // (MainWindowQuality.cpp)
    void Asociovatsoubory1Click(); // (MainWindowDevice.cpp)

    // ---- Menu "Servis" (service).
    void ServisnifceClick();
    // (MainWindowService.cpp) Device information, memory dumps, channel
    // switch and hardware options.
    void Informaceopstroji1Click(); // also Informaceopstroji2 and the device pictures
    void StaenFLASHdoBIN1Click();
    void StaenEEPROMdoBIN1Click();
    void StaenSRAMdoBIN1Click();
    void Pepnutkanlu1Click();
    void FunkcepodporovanHW1Click();
    // Shows the hardware-options window's service controls in service mode.
    void SetHardwareServiceControls(bool on);
    // Connects the service commands; once, from the constructor.
    void ConnectServiceCommands();
    // (MainWindowMaintenance.cpp) Corrections, firmware update, ratio
    // constants, serial number and the RC-LOOP probe test.
    void Korekce1Click();
    void Aktualizacefirmwaru1Click();
    void KonstantahladinUI1Click();
    void Vrobnslo1Click();
    void TestkomunikaceRCLoop1Click();
    // Shows the firmware window's emergency box in service mode.
    void SetFirmwareServiceControls(bool on);
    // Connects these commands; once, from the constructor.
    void ConnectMaintenanceCommands();
    void Vyslatpaketproresetnouze1Click(); // (MainWindowDevice.cpp)
    // (MainWindowRepair.cpp)
    void OpravaClick();
    // Enables the repair window's service controls in service mode.
    void SetRepairServiceControls(bool on);
    // Connects the repair command; once, from the constructor.
    void ConnectRepairCommands();

    // ---- Menus "Nápověda" (help) and "Konec" (exit).
    void Konec1Click();
    void Npovda2Click(); // (MainWindowDevice.cpp)
    void Oprogramu1Click();

    // The recent-files items File1 .. File8 in order.
    std::array<QAction*, 8> FileItems() const;
    // The items that need a loaded data file: disabled at creation and left
    // disabled by Connect; the loader enables them.
    std::array<QAction*, 9> DataFileItems() const;

    // ---- Components.
    QMenu* Men1;
    QAction* Naprogramovat1;
    QAction* Zastavit1;
    QAction* Sthnoutdata1;
    QAction* Informaceopstroji1;
    QAction* VyuitpamtiFLASH1;

    QMenu* Funkce1;
    QAction* Synchronizaceasu1;
    QAction* Nastavenobrazovek1;
    QAction* Definicesepnutrel1;
    QAction* FunkceGSMGPRS1;

    QMenu* Aktulnhodnoty1;
    QAction* Midlo1;
    QAction* Histogramygraf1;

    QMenu* Vyhodnocen1;
    QAction* Vbrsouboru1;
    QMenu* Historiesoubordat1;
    QAction* File1;
    QAction* File2;
    QAction* File3;
    QAction* File4;
    QAction* File5;
    QAction* File6;
    QAction* File7;
    QAction* File8;
    QAction* Informaceomen1;
    QAction* Souhrn1;
    QAction* Zobrazitstatistiku1;
    QAction* Zobrazitintervaly1;
    QAction* Casovyprubeh;
    QAction* Energie1;
    QAction* Kvalita;
    QAction* Exportprodatabzi1;

    QMenu* Nastaven1;
    QAction* Komunikace1;
    QAction* Parametry_kvality;
    QAction* Vchozhodnotainku1;
    QAction* Definicenapovhhladin1;
    QAction* Definiceproudovchhladin1;
    QAction* Jazyk;
    QAction* Historie1;
    QAction* Vymazathistorii1;
    QAction* Asociovatsoubory1;

    QMenu* Servis1;
    QAction* StaenFLASHdoBIN1;
    QAction* StaenEEPROMdoBIN1;
    QAction* StaenSRAMdoBIN1;
    QAction* Aktualizacefirmwaru1;
    QAction* FunkcepodporovanHW1;
    QAction* Korekce1;
    QAction* KonstantahladinUI1;
    QAction* Vrobnslo1;
    QAction* Oprava;
    QAction* Pepnutkanlu1;
    QAction* TestkomunikaceRCLoop1;
    QAction* Vyslatpaketproresetnouze1;
    QAction* Servisnifce;

    QMenu* Npovda1;
    QAction* Npovda2;
    QAction* Oprogramu1;

    QMenu* Konec;
    QAction* Konec1;

    QMenu* PopupMenu1; // the window's and the history list's
    QAction* Skryt;
    QAction* Zobrazit;
    QMenu* PopupMenu2; // the device pictures'
    QAction* Sthnoutdata2;
    QAction* Informaceopstroji2;
    QAction* Midlo2;

    StatusPanelBar* StatusBar1; // panels: port, indicator, identification, serial number, data file
    QLabel* Image1;             // monitor of device version 0, 1, 2
    QLabel* Image2;
    QLabel* Image3;
    QLabel* Image4; // no monitor answers
    QLabel* Label1; // shown with Image4; leads to the link window
    QTreeWidget* ListView1;
    std::array<QPixmap, 2> ImageList2; // status panel 1 indicator, status panel 4 data file
    LazyFileDialog OpenDialog1;
    LazyFileDialog SaveDialog1;
    QTimer* Timer1; // reconnect timer, 5000 ms, runs while no monitor answers

    // Showing the window applies its texts first: the menu bar lays out its
    // titles once, in the texts it shows, instead of once with the built-in
    // captions and again for each title the activation changes.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Connects an item to its handler and enables it (a data-file item stays
    // disabled until a file is loaded). Items whose command is not connected
    // stay disabled.
    void Connect(QAction* item, void (TForm1::*handler)());

private:
    void CreateMenus();
    void CreateClientArea();
    void SetStretched(QLabel* image, bool stretched);

    QWidget* client_;
    QShortcut* serviceShortcut_;
    bool commIndicator_ = false;
    bool dataFileShown_ = false;
    std::string statusFilePath_;
    // OpenCommandLineFileWhenShown waits for the main window's expose.
    bool commandLineFileWaits_ = false;
    void OpenWaitingCommandLineFile();
};

extern TForm1* Form1;

// Identification with messages, the prologue of most device commands; the
// command goes on whatever it gives.
void IdentifyForCommand();
// The question of the stop, emergency-reset and channel commands: Yes, No,
// Cancel, the second button as default; true only for Yes.
bool AskYes(int captionId, int textId);

} // namespace vrx
