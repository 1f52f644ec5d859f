// The closing, about and copy-progress windows.
#include "shell/Globals.h"
#include "shell/Konec.h"
#include "shell/Language.h"
#include "shell/Oprogramu.h"
#include "shell/Procenta.h"
#include "support/Fixtures.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vrx;

namespace {

using vrx::test::App;
using vrx::test::InstallNumberedLanguage;

} // namespace

TEST(AboutWindow, CaptionsAnimationLinksAndHighlights) {
    App();
    InstallNumberedLanguage();
    std::vector<std::string> opened;
    // The opener only records each target and reports success, so no page reaches the desktop; it
    // is reset at the end so later tests keep no recorder.
    SetShellOpener([&](const std::string& t) {
        opened.push_back(t);
        return true;
    });
    TForm_oprogramu w;
    // The name label's starting place is read before showing, since each timer tick moves it from
    // there.
    const QPoint base = w.Label2Base();
    w.show(); // activation
    EXPECT_EQ(w.windowTitle(), "T1940");
    EXPECT_EQ(w.Label1->text(), "T1941");
    EXPECT_EQ(w.Label3->text(), "T1945");
    EXPECT_EQ(w.Label16->text(), "T1943" + QString(ProgramVersion));
    EXPECT_EQ(w.Label13->text(), "T1944");
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 100);

    // Five ticks move the name five points up and left: base plus (-5, -5).
    for (int i = 0; i < 5; ++i)
        w.Timer1Timer();
    EXPECT_EQ(w.Label2->pos(), base + QPoint(-5, -5));
    vrx::test::SaveScreenshot(w, "about");
    w.hide();
    EXPECT_FALSE(w.Timer1->isActive());
    // Shown again: the name goes on from where it stopped.
    w.show();
    // One more tick after hiding and showing gives (-6, -6), so the offset survives the pause.
    w.Timer1Timer();
    EXPECT_EQ(w.Label2->pos(), base + QPoint(-6, -6));

    // Highlight: one link after the other stays highlighted until the picture.
    auto bold = [](QLabel* l) { return l->font().bold(); };
    auto colour = [](QLabel* l) { return l->palette().color(QPalette::WindowText); };
    // With nothing highlighted yet, moving over the picture leaves the name plain.
    w.Image1MouseMove();
    EXPECT_FALSE(bold(w.Label2));
    w.LinkMouseMove(w.Label3);
    w.LinkMouseMove(w.Label12);
    EXPECT_TRUE(bold(w.Label3));
    EXPECT_TRUE(bold(w.Label12));
    EXPECT_EQ(colour(w.Label3), QColor(179, 72, 66));
    w.Image1MouseMove();
    for (QLabel* l : {w.Label2, w.Label3, w.Label12, w.Label13}) {
        EXPECT_FALSE(bold(l));
        EXPECT_EQ(colour(l), QColor(0, 0, 255));
    }

    w.Label2Click();
    w.Label3Click();
    w.Label12Click();
    w.Label13Click();
    // Asserted so the indexes below stay in range: index 0 is Label2's web site, index 2 Label12's
    // mail address.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0], MakerInfo::WebSite);
    EXPECT_EQ(opened[2], std::string("mailto:") + MakerInfo::ServiceMail);
    SetShellOpener(nullptr);
}

TEST(ClosingAndCopyWindows, LookAndProgressState) {
    App();
    TForm_konec k;
    EXPECT_EQ(k.size(), QSize(313, 116));
    EXPECT_TRUE(k.windowFlags() & Qt::FramelessWindowHint);
    k.show();
    k.Label1->setText("Closing the modem call ...");
    k.ProgressBar1->setValue(35);
    vrx::test::SaveScreenshot(k, "closing");

    TForm_procenta p;
    // The value set before showing is not kept: showing resets the bar to 0, and the animation
    // runs only while the window is visible.
    p.ProgressBar1->setValue(50);
    p.show();
    EXPECT_EQ(p.ProgressBar1->value(), 0);
    EXPECT_TRUE(p.Animate1->Active());
    p.hide();
    EXPECT_FALSE(p.Animate1->Active());
}
