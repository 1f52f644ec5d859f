// The yardsticks of the start-up benchmark, the least Qt Widgets programs.
// Each quits as soon as its window is shown and the event loop is idle, and
// says so on its standard output, as the program does under
// VRX20_QUIT_WHEN_IDLE.
//
//   bench_minimal_qt          a bare QApplication and QMainWindow: no text
//                             is drawn, so the font system is never set up
//   bench_minimal_qt --text   the same window with a menu bar and a status
//                             bar, whose texts set up the font system
#include "hub/QuitWhenIdle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include <cstring>

int main(int argc, char** argv) {
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    QMainWindow window;
    if (text) {
        window.setWindowTitle(QStringLiteral("Minimal"));
        window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
        window.statusBar()->showMessage(QStringLiteral("Ready"));
    }
    window.resize(640, 480);
    window.show();
    vrx::QuitWhenIdle(app);
    return app.exec();
}
