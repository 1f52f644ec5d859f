// The main window's device status and its device, link, help and closing
// commands.
#include "hub/Vrx_20_hlavni_panel.h"

#include "datafile/LoadedDataFile.h"
#include "link/DeviceStatus.h"
#include "link/Exchange.h"
#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/LinkState.h"
#include "link/Modem.h"
#include "link/Port.h"
#include "link/PortLayer.h"
#include "shell/FileAssociation.h"
#include "shell/Konec.h"
#include "shell/Language.h"
#include "shell/LanguageFile.h"
#include "shell/Oprogramu.h"
#include "shell/ProgramDir.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QProgressBar>
#include <QTimer>

namespace vrx {

namespace {

constexpr int ReconnectIntervalMs = 5000;

// Double clicks on the client area itself reach the link check; those on
// its pictures, label and list are theirs.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(TForm1* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* area = static_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!area->childAt(mouse->position().toPoint()))
            form_->FormDblClick();
        return false;
    }

private:
    TForm1* form_;
};

} // namespace

// Identification with messages, the prologue of most device commands; the
// command goes on whatever it gives.
void IdentifyForCommand() {
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    IdentifyDevice(serial, state, further, text, 1);
}

// The question of the stop and emergency-reset commands: Yes, No, Cancel,
// the second button as default; only Yes goes on.
bool AskYes(int captionId, int textId) {
    return ShowMessage(captionId, textId, MsgIcon::Information, BtnYes | BtnNo | BtnCancel, 1) ==
           MsgAnswer::Yes;
}

void TForm1::ConnectDeviceCommands() {
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(ReconnectIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    Connect(Zastavit1, &TForm1::Zastavit1Click);
    Connect(Synchronizaceasu1, &TForm1::Synchronizaceasu1Click);
    Connect(Komunikace1, &TForm1::Komunikace1Click);
    Connect(Asociovatsoubory1, &TForm1::Asociovatsoubory1Click);
    Connect(Vyslatpaketproresetnouze1, &TForm1::Vyslatpaketproresetnouze1Click);
    Connect(Npovda2, &TForm1::Npovda2Click);
    Connect(Oprogramu1, &TForm1::Oprogramu1Click);
    connect(StatusBar1, &StatusPanelBar::doubleClicked, this, &TForm1::FormDblClick);
    centralWidget()->installEventFilter(new DoubleClickFilter(this));

    // The link at creation. A data file load holds the link's timers back
    // like the link's own work (the link library cannot see the loader).
    Link().Activity().SetOutsideWork(&DataFileLoading);
    SetLinkPacketLength(DefaultPacketLength);
    StartDeviceLink();
    StatusBar1->SetPanelText(0, Q(PortNameAsShown()));
}

void TForm1::RefreshDeviceStatus() {
    DeviceStatusResult r = RefreshDeviceStatusLink();
    if (r.skipped)
        return;
    if (r.identified) {
        StatusBar1->SetPanelText(0, Q(r.portText));
        StatusBar1->SetPanelText(2, Q(r.identity));
        StatusBar1->SetPanelText(3, Q(r.serialText));
    }
    if (r.optionsRead) {
        // Items of options the monitor lacks are disabled; an item whose
        // command is not in the program stays disabled anyway.
        auto byOption = [](QAction* item, uint8_t option) {
            item->setEnabled(option != 0 && item->property("vrxCommand").toBool());
        };
        byOption(Nastavenobrazovek1, r.options[0]);
        byOption(Definicesepnutrel1, r.options[5]);
        byOption(FunkceGSMGPRS1, r.options[8]);
        byOption(Definicenapovhhladin1, r.options[3]);
        SetCommIndicator(false);
    }
    if (r.found) {
        Image4->hide();
        Label1->hide();
        Timer1->stop();
        QLabel* pictures[3] = {Image1, Image2, Image3};
        for (int i = 0; i < 3; ++i)
            pictures[i]->setVisible(i == r.picture);
        return;
    }
    // No monitor: the no-device picture leads to the link window, and the
    // timer tries again. The panels keep their texts.
    Image1->hide();
    Image2->hide();
    Image3->hide();
    Timer1->start();
    Image4->show();
    Label1->show();
}

void TForm1::Timer1Timer() {
    // A tick that comes while the link, a download or a load is busy is skipped.
    if (LinkBusy())
        return;
    if (!Image4->isHidden())
        RefreshDeviceStatus();
    if (Image4->isHidden())
        Timer1->stop();
}

void TForm1::FormDblClick() {
    if (LinkBusy())
        return;
    if (!ManualLinkCheck()) {
        ShowMessage(40, 41, MsgIcon::Error);
        if (Form_port)
            Form_port->ShowModal();
    }
    RefreshDeviceStatus();
}

void TForm1::Komunikace1Click() {
    if (Form_port)
        Form_port->Show();
}

void TForm1::Zastavit1Click() {
    RefreshDeviceStatus();
    IdentifyForCommand();
    if (AskYes(38, 39))
        SetDeviceMode(0, 1);
}

void TForm1::Synchronizaceasu1Click() {
    RefreshDeviceStatus();
    IdentifyForCommand();
    SyncDeviceClock(1);
}

void TForm1::Vyslatpaketproresetnouze1Click() {
    if (AskYes(47, 48))
        ResetDevice();
}

void TForm1::Asociovatsoubory1Click() {
    AssociateDataFiles(QCoreApplication::applicationFilePath().toStdString());
}

void TForm1::Npovda2Click() {
    // The help page ships with the program. When it is missing, or no
    // browser takes it, the user is told where the page is or belongs: with
    // the other shipped files (the language file's folder).
    std::string help = FindDataFile("help/help.html");
    if (help.empty() || !OpenShellTarget(help)) {
        std::string where = help;
        if (where.empty()) {
            const std::string languageFile = kDefaultLanguageFile;
            const std::string language = FindDataFile(languageFile);
            const std::vector<std::string> folders = DataFolders();
            std::string folder = folders.empty() ? std::string() : folders.front();
            if (!language.empty())
                folder = language.substr(0, language.size() - languageFile.size());
            where = folder + "help/help.html";
        }
        ShowMessageText(34, GetText(2501) + "\n" + where, MsgIcon::Information);
    }
}

void TForm1::Oprogramu1Click() {
    if (Form_oprogramu)
        Form_oprogramu->ShowModal();
}

void TForm1::FormCloseQuery() {
    // A dial-up in progress (the window is closed from inside its pending
    // events) is asked to stop at its next check, so that it does not go on
    // dialling for up to a minute behind a closed window.
    if (LinkRunning(LinkActivity::DialUp))
        Link().DialAbort = 1;
    if (!Link().ModemConnected || !Form_konec)
        return;
    Form_konec->ShowClosing(Q(GetText(57)));
    ProcessPendingEvents();
    HangUpForClosing([](int percent) { Form_konec->SetClosingProgress(percent); });
}

void TForm1::FormClose() {
    Timer1->stop();
    ClosePort();
    ReleaseLoadedDataFile();
}

} // namespace vrx
