/*
 * Builds and runs the quality limits dialog. At creation it reads the settings file into a pending
 * copy. When the controls are first made, that copy is set into the spin edits and radio buttons.
 * From then on the controls themselves hold the limits in force: Limits reads them back, SetLimits
 * writes them, and each first makes the controls if needed. Confirming writes the current limits
 * to the file and closes the dialog, while the EN 50160 button only resets the controls.
 */
#include "quality/Norma.h"

#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

namespace vrx {

TForm_norma* Form_norma = nullptr;

namespace {

// Text ids for the message boxes; 2400 is also the window's own caption in FormActivate.
constexpr int kCaptionId = 2400;
constexpr int kTextDamagedFile = 2421;
constexpr int kTextUnreadableFile = 2422;
constexpr int kTextNotSaved = 2423;

const QColor Blue(0, 0, 255);

// Both roles are set so that group box titles and push button texts turn blue; the labels and
// radio buttons inside the boxes inherit this and are set back to black afterwards.
void MakeBlue(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Blue);
    p.setColor(QPalette::ButtonText, Blue);
    w->setPalette(p);
}

QLabel* Underlined(QLabel* label) {
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    return label;
}

// Labels inside a blue group box keep the ordinary text colour.
QLabel* Plain(QLabel* label) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    return label;
}

} // namespace

TForm_norma::TForm_norma(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_norma");
    setWindowTitle(QString::fromUtf8("Parametry vyhodnocení kvality"));
    // The size fits the layout below: the right boxes end at 216 + 185 = 401 and the buttons'
    // bottom at 224 + 25 = 249.
    setFixedSize(417, 261);

    // The file is read here, before any control exists, so stored_ is ready when BuildContents
    // later fills the controls.
    FormCreate();
}

// The controls are made when the window is first shown or its limits are
// first used; until then the limits read at creation wait in `stored_`.
void TForm_norma::BuildContents() {
    const QString upper = QString::fromUtf8("horní hranice");
    const QString lower = QString::fromUtf8("dolní hranice");
    const QString share95 = QString::fromUtf8("95% intervalů");
    const QString share100 = QString::fromUtf8("100% intervalů");

    GroupBox2 = MakeGroupBox(this, "GroupBox2", "Hranice pro NN", 16, 8, 185, 241);
    MakeBlue(GroupBox2);
    Label11 = Plain(Underlined(MakeLabel(GroupBox2, "Label11", share95, 16, 24, 150)));
    Label5 = Plain(MakeLabel(GroupBox2, "Label5", upper, 16, 50, 92));
    // Upper edits take 0..kLimitBound and lower ones -kLimitBound..0, the same ranges
    // ClampedLimits enforces; the starting values equal the QualityLimits defaults (10, -10, 10,
    // -15, 10, -10).
    CSpinEdit3 = MakeSpinEdit(GroupBox2, "CSpinEdit3", 0, kLimitBound, 10, 112, 48, 57);
    Label6 = Plain(MakeLabel(GroupBox2, "Label6", lower, 16, 74, 92));
    CSpinEdit4 = MakeSpinEdit(GroupBox2, "CSpinEdit4", -kLimitBound, 0, -10, 112, 72, 57);
    Label12 = Plain(Underlined(MakeLabel(GroupBox2, "Label12", share100, 16, 128, 150)));
    Label7 = Plain(MakeLabel(GroupBox2, "Label7", upper, 16, 162, 92));
    CSpinEdit5 = MakeSpinEdit(GroupBox2, "CSpinEdit5", 0, kLimitBound, 10, 112, 160, 57);
    Label8 = Plain(MakeLabel(GroupBox2, "Label8", lower, 16, 186, 92));
    CSpinEdit6 = MakeSpinEdit(GroupBox2, "CSpinEdit6", -kLimitBound, 0, -15, 112, 184, 57);

    GroupBox1 = MakeGroupBox(this, "GroupBox1", "Hranice pro VN", 216, 8, 185, 113);
    MakeBlue(GroupBox1);
    Label9 = Plain(Underlined(MakeLabel(GroupBox1, "Label9", share95, 16, 24, 150)));
    Label1 = Plain(MakeLabel(GroupBox1, "Label1", upper, 16, 50, 92));
    CSpinEdit1 = MakeSpinEdit(GroupBox1, "CSpinEdit1", 0, kLimitBound, 10, 112, 48, 57);
    Label2 = Plain(MakeLabel(GroupBox1, "Label2", lower, 16, 74, 92));
    CSpinEdit2 = MakeSpinEdit(GroupBox1, "CSpinEdit2", -kLimitBound, 0, -10, 112, 72, 57);

    GroupBox3 = MakeGroupBox(this, "GroupBox3", QString::fromUtf8("Vyřazování intervalů"), 216, 128, 185, 81);
    MakeBlue(GroupBox3);
    RadioButton1 =
        MakeRadioButton(GroupBox3, "RadioButton1", QString::fromUtf8("nejvzdálenější od Ujm"), 24, 24, 155);
    RadioButton2 =
        MakeRadioButton(GroupBox3, "RadioButton2", QString::fromUtf8("2,5% nahoře a dole"), 24, 48, 155);
    // The radio buttons would otherwise take the blue text of GroupBox3.
    for (QRadioButton* r : {RadioButton1, RadioButton2}) {
        QPalette p = r->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::ButtonText, Qt::black);
        r->setPalette(p);
    }
    // Checked by default to match the default rule, FarthestFromNominal.
    RadioButton1->setChecked(true);

    BitBtn2 = MakeButton(this, "BitBtn2", "EN 50160", 216, 224, 81, 25);
    MakeBlue(BitBtn2);
    BitBtn1 = MakeButton(this, "BitBtn1", "OK", 320, 224, 81, 25);
    BitBtn1->setIcon(StandardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // This must come after every control exists, since SetLimits writes all of them; without a
    // readable file the controls keep the defaults set above.
    if (stored_)
        SetLimits(*stored_);
}

void TForm_norma::FormCreate() {
    CentreOnScreen();
    const QualityFileRead read = ReadQualityParameters(QualityParametersPath());
    // A missing file is silent; a damaged or unreadable one is reported, and in every case but
    // Read the dialog starts from the defaults.
    switch (read.status) {
    case QualityFileStatus::Read:
        stored_ = read.limits;
        break;
    case QualityFileStatus::Missing:
        break;
    case QualityFileStatus::WrongSize:
        // The file stays as it is until the user confirms the dialog.
        ShowMessage(kCaptionId, kTextDamagedFile, MsgIcon::Warning);
        break;
    case QualityFileStatus::Unreadable:
        ShowMessage(kCaptionId, kTextUnreadableFile, MsgIcon::Warning);
        break;
    }
}

void TForm_norma::FormActivate() {
    EnsureContents();
    // Captions come from text ids; labels with the same wording share an id, e.g. 2404 for both 95
    // % headings, 2406 for every upper limit and 2407 for every lower one.
    ApplyCaptions({{this, 2400},
                   {GroupBox1, 2401},
                   {GroupBox2, 2402},
                   {GroupBox3, 2403},
                   {BitBtn1, 2409},
                   {BitBtn2, 2408},
                   {RadioButton1, 2410},
                   {RadioButton2, 2411},
                   {Label9, 2404},
                   {Label11, 2404},
                   {Label12, 2405},
                   {Label1, 2406},
                   {Label5, 2406},
                   {Label7, 2406},
                   {Label2, 2407},
                   {Label6, 2407},
                   {Label8, 2407}});
}

QualityLimits TForm_norma::Limits() const {
    EnsureContents();
    QualityLimits l;
    l.lowUpper95 = CSpinEdit3->value();
    l.lowLower95 = CSpinEdit4->value();
    l.lowUpper100 = CSpinEdit5->value();
    l.lowLower100 = CSpinEdit6->value();
    l.mediumUpper95 = CSpinEdit1->value();
    l.mediumLower95 = CSpinEdit2->value();
    // Any state with RadioButton1 unchecked counts as TopAndBottom.
    l.rule = RadioButton1->isChecked() ? ExclusionRule::FarthestFromNominal : ExclusionRule::TopAndBottom;
    return l;
}

void TForm_norma::SetLimits(const QualityLimits& limits) {
    EnsureContents();
    // The spin edits clamp what lies outside their ranges.
    CSpinEdit3->setValue(limits.lowUpper95);
    CSpinEdit4->setValue(limits.lowLower95);
    CSpinEdit5->setValue(limits.lowUpper100);
    CSpinEdit6->setValue(limits.lowLower100);
    CSpinEdit1->setValue(limits.mediumUpper95);
    CSpinEdit2->setValue(limits.mediumLower95);
    // The two radio buttons share a parent and so exclude each other; checking one clears the
    // other.
    if (limits.rule == ExclusionRule::FarthestFromNominal)
        RadioButton1->setChecked(true);
    else
        RadioButton2->setChecked(true);
}

void TForm_norma::BitBtn2Click() {
    EnsureContents();
    // Only the controls change; the defaults reach the file only if the user then confirms with
    // OK.
    SetLimits(QualityLimits{});
}

void TForm_norma::BitBtn1Click() {
    EnsureContents();
    std::string error;
    // Limits() reads whatever the user left in the controls; the error text is appended on its own
    // line only when it is not empty.
    if (!WriteQualityParameters(QualityParametersPath(), Limits(), &error)) {
        // The old file is kept; the limits stay in force for this session.
        ShowMessageText(kCaptionId, GetText(kTextNotSaved) + (error.empty() ? "" : "\n" + error),
                        MsgIcon::Error);
    }
    // Reached whether or not the write succeeded, so the dialog always closes on OK.
    accept();
}

QualityLimits CurrentQualityLimits() {
    // With no dialog the defaults are returned, not the file's contents; with one, Limits may make
    // its controls as a side effect.
    return Form_norma ? Form_norma->Limits() : QualityLimits{};
}

} // namespace vrx
