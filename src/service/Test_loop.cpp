/*
 * Runs the RC-LOOP probe test as a dialog. A repeating timer drives ProbeTestRun one step per
 * tick, and the run reports each input-and-range result through ShowProbeStatus and asks which
 * inputs to test through InputTicked. Abort is the shared flag ProbeTestAbort, which each tick
 * checks before anything else; setting it and stopping the timer ends a run, and hiding the window
 * does both. Controls are built lazily, so each entry point calls EnsureContents before it touches
 * a widget.
 */
#include "service/Test_loop.h"

#include "link/Exchange.h"
#include "link/Link.h"
#include "shell/WindowKit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace vrx {

TForm_testloop* Form_testloop = nullptr;

namespace {

constexpr int PictureSize = 18;

// The four status pictures: a question mark, a blue dot while the request is
// under way, a green tick, a red cross.
QPixmap StatusPicture(ProbeStatus status) {
    // The pixmap starts transparent, so only the drawn mark shows on the dialog's background.
    QPixmap p(PictureSize, PictureSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    switch (status) {
    case ProbeStatus::Untested:
        g.setPen(QPen(QColor(0, 0, 128), 2));
        g.setFont(QFont(g.font().family(), 11, QFont::Bold));
        g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case ProbeStatus::Communicating:
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0, 0, 255));
        g.drawEllipse(3, 3, 12, 12);
        break;
    case ProbeStatus::Ok:
        g.setPen(QPen(QColor(0, 160, 0), 3));
        g.drawLine(3, 9, 7, 14);
        g.drawLine(7, 14, 15, 3);
        break;
    case ProbeStatus::Error:
        g.setPen(QPen(QColor(255, 0, 0), 3));
        g.drawLine(4, 4, 14, 14);
        g.drawLine(14, 4, 4, 14);
        break;
    }
    return p;
}

// These labels are never shown; ShowProbeStatus copies their pixmaps into the matrix, so each
// picture is painted once.
QLabel* HiddenPicture(QWidget* parent, const char* name, ProbeStatus status) {
    QLabel* l = MakeLabel(parent, name, QString(), 0, 0, PictureSize, PictureSize);
    l->setPixmap(StatusPicture(status));
    l->hide();
    return l;
}

} // namespace

TForm_testloop::TForm_testloop(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_testloop");
    setWindowTitle(QString::fromUtf8("Test komunikace RC-LOOP"));
    setFixedSize(502, 264);

    // The timer is created here rather than in BuildContents, because Running and StopTest use it
    // even before the contents exist.
    StepTimer = new QTimer(this);
    StepTimer->setObjectName("StepTimer");
    StepTimer->setInterval(ProbeTestStepMs);
    // Each timeout runs one step, ProbeTestStepMs apart, until StopTest stops the timer.
    connect(StepTimer, &QTimer::timeout, this, [this] { TimerTick(); });
    FormCreate();
}

// The controls, made when the window is first shown or used.
void TForm_testloop::BuildContents() {
    // The four source pictures are made first, so ShowProbeStatus has a source before any matrix
    // cell is filled.
    Img_otaznik = HiddenPicture(this, "Img_otaznik", ProbeStatus::Untested);
    Img_komunikace = HiddenPicture(this, "Img_komunikace", ProbeStatus::Communicating);
    Img_OK = HiddenPicture(this, "Img_OK", ProbeStatus::Ok);
    Img_chyba = HiddenPicture(this, "Img_chyba", ProbeStatus::Error);

    // Group boxes from the left: I0, I1, I2, I3 (input bytes 0 .. 3).
    static const char* const groupNames[] = {"GroupBox4", "GroupBox1", "GroupBox2", "GroupBox3"};
    static const char* const groupCaptions[] = {"RC-LOOP I0", "RC-LOOP I1", "RC-LOOP I2", "RC-LOOP I3"};
    static const char* const ranges[] = {"100 A", "300 A", "600 A", "1000 A"};
    // Image numbers by input and range, as the dialog names them.
    static const int imageNumbers[ProbeInputs][ProbeRanges] = {
        {5, 9, 13, 17}, {1, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}};
    for (int i = 0; i < ProbeInputs; ++i) {
        const auto ii = static_cast<size_t>(i);
        InputGroups[ii] =
            MakeGroupBox(this, groupNames[i], QString::fromUtf8(groupCaptions[i]), 8 + i * 123, 8, 113, 193);
        for (int r = 0; r < ProbeRanges; ++r) {
            // For example, input 1 at range 2 gives imageNumbers[1][2] = 10, so that cell is named
            // "Image10".
            const std::string name = "Image" + std::to_string(imageNumbers[i][r]);
            QLabel* image = MakeLabel(InputGroups[ii], name.c_str(), QString(), 16, 28 + r * 32, PictureSize,
                                      PictureSize);
            Images[ii][static_cast<size_t>(r)] = image;
            const std::string label = "LabelRange" + std::to_string(i) + std::to_string(r);
            MakeLabel(InputGroups[ii], label.c_str(), QString::fromUtf8(ranges[r]), 44, 29 + r * 32, 60);
        }
        const std::string box = "CheckBox" + std::to_string(i + 1);
        InputBoxes[ii] =
            MakeCheckBox(InputGroups[ii], box.c_str(), QString::fromUtf8(groupCaptions[i] + 8), 16, 162, 90);
        // All four inputs start ticked, so a first run tests every input unless the user unticks
        // some.
        InputBoxes[ii]->setChecked(true);
    }
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("Přerušit"), 8, 222, 150, 30);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("OK"), 176, 222, 150, 30);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("Zavřít"), 344, 222, 150, 30);
    BitBtn2->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // OK starts the test rather than closing the dialog.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { RunProbeTest(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void TForm_testloop::FormCreate() {
    CentreOnScreen();
}

void TForm_testloop::FormActivate() {
    EnsureContents();
    // A new caption text is applied each time the window is activated.
    ApplyCaptions({{this, 2610}, {BitBtn1, 2612}, {BitBtn2, 2611}, {BitBtn3, 2613}});
    // A modal window over a running test does not reset it.
    if (Running())
        return;
    // Each cell goes back to the question mark, and StatusOf reports Untested for every pair until
    // a new run reports.
    for (int i = 0; i < ProbeInputs; ++i)
        for (int r = 0; r < ProbeRanges; ++r)
            ShowProbeStatus(i, r, ProbeStatus::Untested);
    ProbeTestAbort = 0;
}

bool TForm_testloop::Running() const {
    return StepTimer->isActive();
}

void TForm_testloop::ShowProbeStatus(int input, int range, ProbeStatus status) {
    // The status is stored as well as drawn, so StatusOf answers without reading the pixmap.
    status_[static_cast<size_t>(input)][static_cast<size_t>(range)] = status;
    const QLabel* source = status == ProbeStatus::Untested        ? Img_otaznik
                           : status == ProbeStatus::Communicating ? Img_komunikace
                           : status == ProbeStatus::Ok            ? Img_OK
                                                                  : Img_chyba;
    // Any status other than the first three shows the red cross.
    Images[static_cast<size_t>(input)][static_cast<size_t>(range)]->setPixmap(source->pixmap());
}

bool TForm_testloop::InputTicked(int input) const {
    return InputBoxes[static_cast<size_t>(input)]->isChecked();
}

void TForm_testloop::BitBtn1Click() {
    EnsureContents();
    // The flag is set before the timer stops, so a run that checks it, and any tick already
    // queued, sees the abort.
    ProbeTestAbort = 1;
    StopTest();
}

void TForm_testloop::BitBtn3Click() {
    EnsureContents();
    // Cancel first aborts, so no tick runs against a closed dialog, then rejects the dialog.
    BitBtn1Click();
    reject();
}

void TForm_testloop::RunProbeTest() {
    EnsureContents();
    // A second OK while the timer runs is ignored, so two runs never share run_.
    if (Running())
        return;
    ProbeTestAbort = 0;
    // The preparation can fail, or can lead to ProbeTestAbort being set; either way the timer is
    // not started and OK stays enabled.
    if (!PrepareProbeTest() || ProbeTestAbort)
        return;
    // OK stays disabled while the test runs; StopTest enables it again.
    BitBtn2->setEnabled(false);
    // run_ is reset before the timer starts, so the first step begins a fresh pass.
    run_.Restart();
    StepTimer->start();
    TimerTick(); // the first step at once
}

void TForm_testloop::TimerTick() {
    EnsureContents();
    // An abort set between ticks is handled here: the timer stops and no step runs.
    if (ProbeTestAbort) {
        StopTest();
        return;
    }
    // The link is busy with other work: this tick is skipped.
    if (LinkBusy())
        return;
    // The step calls back into this dialog through ProbeTestView, using ShowProbeStatus and
    // InputTicked.
    run_.Step(*this);
}

void TForm_testloop::StopTest() {
    StepTimer->stop();
    BitBtn2->setEnabled(true);
}

void TForm_testloop::hideEvent(QHideEvent* event) {
    // A dialog that is closed or hidden in any way ends a running test, the same as Abort.
    ProbeTestAbort = 1;
    StopTest();
    TFormBase::hideEvent(event);
}

} // namespace vrx
