#include "hub/Startup.h"

#include "hub/Forms.h"
#include "hub/QuitWhenIdle.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "setup/CurrentsFile.h"
#include "setup/LevelsFile.h"
#include "shell/Clock.h"
#include "shell/Globals.h"
#include "shell/ProgramDir.h"
#include "shell/QtUiHooks.h"
#include "shell/SafeFile.h"
#include "shell/StyleIcons.h"
#include "shell/SystemNumberLocale.h"
#include "shell/UiHooks.h"
#include "shell/Uvod.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace vrx {
namespace {

// For the start-up benchmark only: whether the environment variable is set
// to something other than empty or "0".
bool BenchmarkSwitch(const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::string(value) != "0";
}

// Temporary files that an interrupted save of a settings file left behind go
// at start; data files and exports lose theirs at the next save of the same
// file.
void RemoveStaleSettingsTempFiles() {
    RemoveStaleTempFilesIn(ProgramDir(), {"config.r20", "jazyk.r20", "history.r20", "history.bak",
                                          "quality.r20", "quality.bak", "layers.r20", "layers.bak",
                                          "currents.r20", "currents.bak", "colors.r20", "phones.r20"});
}

} // namespace

std::string CommandLineFileFromArguments(int argc, char** argv) {
    return StripCommandLineQuotes(argc > 1 && argv[1] ? argv[1] : "");
}

void StartProgram(int argc, char** argv, bool installQtUiHooks) {
    QApplication::setApplicationName(QStringLiteral("VRX20"));
    // The whole first argument is the data file to open. The quotes that a
    // caller may have left around it go now, before the main window's first
    // activation opens it.
    CommandLineFile = CommandLineFileFromArguments(argc, argv);
    InitProgramDir(argc > 0 && argv[0] ? argv[0] : "");
    RemoveStaleSettingsTempFiles();
    // A fresh settings folder gets the built-in voltage and current levels,
    // so that the first measurement set-up has levels to offer instead of a
    // message about a missing file.
    WriteLevelsFileIfMissing();
    WriteCurrentsFileIfMissing();
    if (installQtUiHooks)
        InstallQtUiHooks();
    UseSystemNumberLocale();
    DeferExtensionButtonIcons();

    Form_splash = new TForm_splash();
    Form_splash->show();
    // Let the window system map the splash window, then paint it at once
    // unless that painted it already: no events run while the windows are
    // created.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!Form_splash->Painted())
        Form_splash->repaint();
    // The start-up benchmark leaves the fixed pause out of its figure.
    if (!BenchmarkSwitch("VRX20_NO_SPLASH_PAUSE"))
        WaitMs(200, false);

    CreateForms();

    Form_splash->hide();
    delete Form_splash;
    Form_splash = nullptr;
    // Closing the main window ends the program, not closing the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    Form1->show();
}

void EndProgram() {
    DestroyForms();
}

int RunProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        StartProgram(argc, argv);
        // The start-up benchmark ends the program as soon as the main window
        // is shown and the events of the start-up have been handled.
        if (BenchmarkSwitch("VRX20_QUIT_WHEN_IDLE"))
            QuitWhenIdle(app);
        int result = app.exec();
        EndProgram();
        return result;
    } catch (const std::exception& e) {
        // A window that cannot be created ends the program with this report.
        std::fprintf(stderr, "VRX20: %s\n", e.what());
        ShowPlainMessage(std::string("VRX20: ") + e.what());
    } catch (...) {
        std::fprintf(stderr, "VRX20: unexpected error\n");
        ShowPlainMessage("VRX20: unexpected error");
    }
    delete Form_splash;
    Form_splash = nullptr;
    EndProgram();
    return 1;
}

} // namespace vrx
