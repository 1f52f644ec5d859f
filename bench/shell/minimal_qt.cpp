// The yardstick of the start-up benchmark: the least Qt Widgets program, a
// main window with a menu bar and a status bar. It quits as soon as the
// window is shown and the event loop is idle, and says so on its standard
// output, as the program does under VRX20_QUIT_WHEN_IDLE.
#include "hub/QuitWhenIdle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(640, 480);
    window.show();
    vrx::QuitWhenIdle(app);
    return app.exec();
}
