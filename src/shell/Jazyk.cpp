#include "shell/Jazyk.h"

#include "shell/Language.h"
#include "shell/LanguageFile.h"
#include "shell/ProgramDir.h"
#include "shell/ShellEvents.h"
#include "shell/WindowKit.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace vrx {

TForm_jazyk* Form_jazyk = nullptr;

namespace {
constexpr int LanguageFileFilterText = 2504;
}

TForm_jazyk::TForm_jazyk(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_jazyk");
    setWindowTitle(QStringLiteral("Jazyk"));
    resize(440, 420);

    OpenDialog1.PrepareOpen(this, "OpenDialog1");
    RunOpenDialog = [this](std::string& path) {
        if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
            return false;
        path = OpenDialog1->selectedFiles().front().toStdString();
        return true;
    };

    FormCreate();
}

// The table and the buttons, made when the window is first shown or used;
// the language itself is loaded at creation.
void TForm_jazyk::BuildContents() {
    Label1 =
        MakeLabel(this, "Label1", QString::fromUtf8("Slovní zásoba zvolené jazykové sady"), 16, 12, 360, 22);

    // Sized by FormResize.
    model_ = new TextTableModel(this);
    Jazyk = MakeTableView(this, "Jazyk", 16, 40, 390, 290);
    Jazyk->setModel(model_);
    Jazyk->setSelectionBehavior(QAbstractItemView::SelectRows);
    Jazyk->setSelectionMode(QAbstractItemView::SingleSelection);
    Jazyk->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Jazyk->horizontalHeader()->setStretchLastSection(true);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setIcon(StandardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->resize(31, 27);
    SpeedButton1->move(0, 8);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_jazyk::SpeedButton1Click);

    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("OK"), 0, 0);
    BitBtn1->setIcon(StandardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_jazyk::BitBtn1Click);

    FormResize();
    QPalette colours = Jazyk->palette();
    colours.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1)); // light yellow
    Jazyk->setPalette(colours);
    ShowLanguageTable();
    // The name of the language loaded at creation, when it could be read.
    if (!languageLabel_.empty())
        Label1->setText(QString::fromStdString(languageLabel_));
}

void TForm_jazyk::FormCreate() {
    CentreOnScreen();
    // At start-up the main window sets its texts before it is first shown.
    ShowLoaded(LoadLanguageFile(), false);
}

void TForm_jazyk::FormActivate() {
    EnsureContents();
    OpenDialog1->setDirectory(QString::fromStdString(ProgramDir()));
    ShowLoaded(LoadLanguageFile(), true);
}

void TForm_jazyk::FormResize() {
    EnsureContents();
    QSize outer = FormOuterSize(this);
    const int W = outer.width(), H = outer.height();
    Jazyk->resize(W - 50, H - 130);
    BitBtn1->move(W - 110, H - 70);
    SpeedButton1->move(W - 65, SpeedButton1->y());
}

void TForm_jazyk::SpeedButton1Click() {
    EnsureContents();
    std::string path;
    if (RunOpenDialog && RunOpenDialog(path)) {
        // The choice is checked before it is stored and loaded; a refused
        // file or a choice that cannot be stored changes nothing.
        const LanguageLoadResult chosen = ChooseLanguageFile(path);
        if (chosen.Parsed())
            ShowLoaded(chosen, true);
        return;
    }
    ShowLoaded(LoadLanguageFile(), true);
}

void TForm_jazyk::BitBtn1Click() {
    EnsureContents();
    close();
}

void TForm_jazyk::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    if (Jazyk) // the contents are built before the window is first shown
        FormResize();
}

void TForm_jazyk::ShowLoaded(const LanguageLoadResult& result, bool tellHub) {
    // The filter in the language just loaded.
    OpenDialog1.SetNameFilter(QtFileFilter(GetText(LanguageFileFilterText) + "|*.lng"));
    if (result.Parsed())
        languageLabel_ = LanguageLabelText(result.name);
    // The main window is always shown: it takes the new texts now, not at
    // its next activation, which the window system may never give it (it
    // may have come to the front already, while this window was still
    // open).
    if (tellHub && result.changed)
        Shell().LanguageChanged();
    if (!Jazyk)
        return; // the table is filled when it is built
    const QString caption = QString::fromStdString(GetText(80));
    setWindowTitle(caption);
    Label1->setText(result.Parsed() ? QString::fromStdString(languageLabel_) : caption);
    SpeedButton1->setToolTip(QString::fromStdString(GetText(83)));
    ShowLanguageTable();
}

void TForm_jazyk::ShowLanguageTable() {
    // The cells read the table in force when they are shown.
    model_->Reset(static_cast<int>(CurrentLanguage().texts.size()), 2,
                  [](int row, int column) -> std::string {
                      const LanguageTable& table = CurrentLanguage();
                      const auto& cells = column == 0 ? table.ids : table.texts;
                      const auto r = static_cast<size_t>(row);
                      return r < cells.size() ? cells[r] : std::string();
                  },
                  {"Index", "Text"});
    Jazyk->horizontalHeader()->resizeSection(0, 56);
}

} // namespace vrx
