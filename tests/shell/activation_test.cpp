// Activation and deactivation of the program's windows under the orders of
// events a desktop sends: the window manager activates a newly shown window
// a moment after its show event and deactivates the one that was in front;
// the user clicks from one window to another, leaves the program and comes
// back, answers a message box; modal and modeless windows close.
#include "shell/FormBase.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QBackingStore>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrx::test {
namespace {

// Every activation and deactivation, in order, as "+name" and "-name".
std::vector<std::string> journal;

class Recorded : public TFormBase {
public:
    explicit Recorded(const char* name, QWidget* parent = nullptr) : TFormBase(parent) {
        setObjectName(name);
        resize(200, 100);
    }
    void FormActivate() override { journal.push_back("+" + objectName().toStdString()); }
    void FormDeactivate() override { journal.push_back("-" + objectName().toStdString()); }
};

// What the window system does on a desktop: `window` becomes the active
// window (the window that was active gets its deactivation first), or the
// program loses the active window to another application (null).
void WindowSystemActivates(QWidget* window) {
    QApplication::processEvents(); // what the platform itself had queued
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(journal);
    return taken;
}

using Journal = std::vector<std::string>;

class ActivationTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        journal.clear();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
        journal.clear();
    }
};

TEST_F(ActivationTest, ClickingBetweenWindowsActivatesAndDeactivatesThem) {
    Recorded main("main"), meter("meter"), satellite("satellite", &meter);
    satellite.setWindowFlags(satellite.windowFlags() | Qt::Window);
    main.Show();
    WindowSystemActivates(&main);
    EXPECT_EQ(Take(), (Journal{"+main"}));

    // The show brings the window to the front at once; the window manager's
    // activation that follows changes nothing.
    meter.Show();
    EXPECT_EQ(Take(), (Journal{"-main", "+meter"}));
    WindowSystemActivates(&meter);
    satellite.Show();
    EXPECT_EQ(Take(), (Journal{"-meter", "+satellite"}));
    WindowSystemActivates(&satellite);
    EXPECT_EQ(Take(), Journal{});

    // A click back on the meter, and on the satellite again.
    WindowSystemActivates(&meter);
    EXPECT_EQ(Take(), (Journal{"-satellite", "+meter"}));
    WindowSystemActivates(&satellite);
    EXPECT_EQ(Take(), (Journal{"-meter", "+satellite"}));

    // Another application and back: neither.
    WindowSystemActivates(nullptr);
    WindowSystemActivates(&satellite);
    EXPECT_EQ(Take(), Journal{});

    // A message box over the satellite is no program window.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QApplication::setActiveWindow(box);
            box->accept();
        }
    });
    QMessageBox::information(&satellite, "t", "x");
    WindowSystemActivates(&satellite);
    EXPECT_EQ(Take(), Journal{});

    // Closing the satellite in front deactivates it and brings its opener,
    // the meter, to the front; the activation the window manager then gives
    // the meter changes nothing.
    satellite.close();
    EXPECT_EQ(Take(), (Journal{"-satellite", "+meter"}));
    WindowSystemActivates(&meter);
    EXPECT_EQ(Take(), Journal{});

    // A modeless window closed while not in front brings nobody forward.
    satellite.Show();
    WindowSystemActivates(&meter);
    Take();
    satellite.close();
    EXPECT_EQ(Take(), Journal{});
}

TEST_F(ActivationTest, AModalWindowClosingBringsItsOpenerBackOnce) {
    Recorded main("main"), dialog("dialog", &main);
    main.Show();
    WindowSystemActivates(&main);
    Take();
    QTimer::singleShot(0, [&] {
        // The window manager activates the dialog, and then the user clicks
        // the blocked main window: nothing happens there.
        WindowSystemActivates(&dialog);
        WindowSystemActivates(&main);
        dialog.accept();
    });
    dialog.ShowModal();
    // The window manager activates the opener again after the dialog closed.
    WindowSystemActivates(&main);
    EXPECT_EQ(Take(), (Journal{"-main", "+dialog", "-dialog", "+main"}));
}

// Every window lives to the end of the program: a closed one gives back the
// buffer it is drawn into, and draws itself whole when it is shown again.
TEST(WindowBuffer, AClosedWindowGivesBackItsBufferAndDrawsWholeWhenShownAgain) {
    App();
    TFormBase window;
    window.resize(300, 200);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    window.setPalette(palette);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window.show();
        QApplication::processEvents();
        ASSERT_NE(window.backingStore(), nullptr);
        EXPECT_EQ(window.backingStore()->size(), window.size());
        // Offscreen the buffer is an image: what was drawn into it.
        QPaintDevice* buffer = window.backingStore()->paintDevice();
        ASSERT_EQ(buffer->devType(), QInternal::Image);
        EXPECT_EQ(static_cast<QImage*>(buffer)->pixelColor(150, 100), QColor(10, 200, 30));
        window.hide();
        QApplication::processEvents();
        EXPECT_EQ(window.backingStore()->size(), QSize(1, 1));
    }
}

} // namespace
} // namespace vrx::test
