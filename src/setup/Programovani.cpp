#include "setup/Programovani.h"

#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace vrx {

TForm_programovani* Form_programovani = nullptr;

namespace {

int StateText(StepState state) {
    switch (state) {
    case StepState::Running:
        return 2533;
    case StepState::Done:
        return 2546;
    case StepState::Failed:
        return 2534;
    case StepState::NotRequested:
        return 2542;
    case StepState::Aborted:
        return 2548;
    case StepState::Blank:
        break;
    }
    return 0;
}

// The blinking picture of the restart wait: a clock face.
QPixmap WaitPicture() {
    QPixmap p(41, 41);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 0, 128), 2));
    g.setBrush(QColor(255, 255, 225));
    g.drawEllipse(3, 3, 35, 35);
    g.drawLine(20, 20, 20, 9);
    g.drawLine(20, 20, 29, 20);
    return p;
}

// The picture shown while a poll runs: an arrow toward the monitor.
QPixmap PollPicture() {
    QPixmap p(17, 25);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 128, 0));
    const QPoint arrow[] = {{8, 24}, {0, 12}, {5, 12}, {5, 0}, {11, 0}, {11, 12}, {16, 12}};
    g.drawPolygon(arrow, 7);
    return p;
}

constexpr int FormWidth = 296, FormHeight = 310;
// What a title bar holds beside its title: the window manager's icon, its
// minimise, maximise and close buttons and their margins.
constexpr int TitleBarAllowance = 100;

} // namespace

TForm_programovani::TForm_programovani(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_programovani");
    setWindowTitle(QString::fromUtf8("Programování měření"));
    setFixedSize(FormWidth, FormHeight);
    setAutoFillBackground(true);

    FormCreate();
}

// The table, the device lines and the wait panel, made when the window is
// first shown or used.
void TForm_programovani::BuildContents() {
    // The state column is wide enough for its longest state text.
    Tabulka_programovani = MakeInfoTable(this, "Tabulka_programovani", 6, {166, 93}, 16, 16, 265, 154);
    QFont small = Tabulka_programovani->font();
    small.setPixelSize(12);
    Tabulka_programovani->setFont(small);
    Label1 = MakeLabel(this, "Label1", QString::fromUtf8("Přístroj:"), 16, 192, 94);
    Label2 = MakeLabel(this, "Label2", "", 112, 192, 170);
    Label3 = MakeLabel(this, "Label3", QString::fromUtf8("Výrobní číslo:"), 16, 216, 94);
    Label4 = MakeLabel(this, "Label4", "", 112, 216, 170);
    Label5 = MakeLabel(this, "Label5", QString::fromUtf8("Start:"), 16, 240, 94);
    Label6 = MakeLabel(this, "Label6", "", 112, 240, 170);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(16, 176, 265, 81);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    Label7 = MakeLabel(Panel1, "Label7", "", 8, 20, 210);
    ProgressBar1 = MakeProgressBar(Panel1, "ProgressBar1", 8, 40, 249, 17);
    ProgressBar1->setRange(0, 100);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(224, 0, 41, 41);
    Image1->setPixmap(WaitPicture());
    Image2 = new QLabel(Panel1);
    Image2->setObjectName("Image2");
    Image2->setGeometry(232, 8, 17, 25);
    Image2->setPixmap(PollPicture());

    Btn_ok = MakeButton(this, "Btn_ok", "OK", 112, 272, 75, 25);
    connect(Btn_ok, &QPushButton::clicked, this, [this] { Btn_okClick(); });
    Btn_ok->setEnabled(false);
    ShowWait(false);
}

void TForm_programovani::FormCreate() {
    CentreOnScreen();
}

void TForm_programovani::SetRequest(const ProgrammingRequest& request) {
    request_ = request;
    runPending_ = true;
}

void TForm_programovani::FormActivate() {
    EnsureContents();
    // One run per showing: message boxes of the run closing over the window
    // activate it again, and pending events may too.
    if (!runPending_ || running_)
        return;
    runPending_ = false;
    running_ = true;
    waitCancelled_ = false;
    closeAfterRun_ = false;
    Btn_ok->setEnabled(false);

    ApplyCaptions({{this, 2520}, {Label1, 2543}, {Label3, 2544}, {Label5, 2545}});
    FitWidthToTitle();
    SetCell(Tabulka_programovani, 0, 0, QString(24, ' ') + T(2521));
    SetCell(Tabulka_programovani, 0, 1, QString(3, ' ') + T(2522));
    for (int row = 1; row <= 5; ++row)
        SetCell(Tabulka_programovani, row, 0, T(2522 + row));
    SetCaption(Label2, T(2529));
    SetCaption(Label4, T(2530));
    SetCaption(Label6, T(request_.startAtTime ? 2531 : 2532));

    outcome_ = ProgramMeasurement(request_, *this);

    running_ = false;
    Btn_ok->setEnabled(true);
    Btn_ok->setFocus();
    ProcessPendingEvents();
    if (closeAfterRun_)
        accept();
}

int TForm_programovani::TitleWidth() const {
    // Title bars write their title in bold, at most at the size of the
    // window's own font.
    QFont bold = font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(windowTitle()) + TitleBarAllowance;
}

void TForm_programovani::FitWidthToTitle() {
    // The window grows for a long title (the contents keep their sizes and
    // stay in the middle), so that the window manager shows the title whole.
    const int width = std::max(FormWidth, TitleWidth());
    const int shift = (width - FormWidth) / 2 - contentsShift_;
    if (width == this->width() && shift == 0)
        return;
    setFixedSize(width, FormHeight);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            child->move(child->x() + shift, child->y());
    contentsShift_ += shift;
}

void TForm_programovani::Btn_okClick() {
    EnsureContents();
    if (running_) {
        // During the restart wait: stop waiting and close once the run ends.
        waitCancelled_ = true;
        closeAfterRun_ = true;
        return;
    }
    accept();
}

void TForm_programovani::reject() {
    if (running_) {
        waitCancelled_ = true;
        closeAfterRun_ = true;
        return;
    }
    TFormBase::reject();
}

void TForm_programovani::SetStep(ProgrammingStep step, StepState state) {
    EnsureContents();
    const int id = StateText(state);
    SetCell(Tabulka_programovani, static_cast<int>(step), 1, id ? T(id) : QString());
}

void TForm_programovani::SetColour(ProgrammingColour colour) {
    EnsureContents();
    QPalette p = palette();
    switch (colour) {
    case ProgrammingColour::Normal:
        p = QPalette();
        break;
    case ProgrammingColour::Failed:
        p.setColor(QPalette::Window, QColor(255, 0, 0));
        break;
    case ProgrammingColour::Started:
        p.setColor(QPalette::Window, QColor(0, 255, 0));
        break;
    }
    setPalette(p);
    // The panel keeps the face colour so the wait stays readable.
    Panel1->setPalette(QPalette());
}

void TForm_programovani::ShowDevice(const std::string& identity, uint16_t serialNumber) {
    EnsureContents();
    SetCaption(Label2, Q(identity));
    SetCaption(Label4, QString::number(serialNumber));
}

void TForm_programovani::ShowWait(bool shown) {
    EnsureContents();
    Panel1->setVisible(shown);
    Label7->setVisible(shown);
    ProgressBar1->setVisible(shown);
    Image1->setVisible(shown);
    Image2->setVisible(false);
    const QString hint = shown ? T(2601) : QString();
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(ProgressBar1),
                       static_cast<QWidget*>(Label7), static_cast<QWidget*>(Image1)})
        w->setToolTip(hint);
    if (shown) {
        SetCaption(Label7, T(2600));
        ProgressBar1->setValue(0);
        // OK now stops the wait.
        Btn_ok->setEnabled(true);
    }
}

void TForm_programovani::SetWaitProgress(int percent) {
    EnsureContents();
    ProgressBar1->setValue(percent);
}

void TForm_programovani::ToggleBlink() {
    EnsureContents();
    Image1->setVisible(Image1->isHidden());
}

void TForm_programovani::ShowPoll(bool shown) {
    EnsureContents();
    Image2->setVisible(shown);
}

ProgrammingOutcome ShowProgramming(const ProgrammingRequest& request) {
    Form_programovani->SetRequest(request);
    Form_programovani->ShowModal();
    return Form_programovani->LastOutcome();
}

} // namespace vrx
