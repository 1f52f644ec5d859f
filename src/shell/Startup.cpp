/*
 * Builds the application, hands InitProgramDir the first argument (empty when there is none),
 * installs the Qt UI hooks, shows a bare main window and returns exec's exit code.
 */
#include "shell/Startup.h"

#include "shell/ProgramDir.h"
#include "shell/QtUiHooks.h"

#include <QApplication>
#include <QMainWindow>

namespace vrx {

int RunProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("VRX20");
    InitProgramDir(argc > 0 ? argv[0] : "");
    InstallQtUiHooks();
    QMainWindow w;
    w.setWindowTitle("VRX20");
    w.show();
    return app.exec();
}

} // namespace vrx
