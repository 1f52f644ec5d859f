#include "shell/Jazyk.h"

#include "shell/Language.h"
#include "shell/LanguageFile.h"
#include "shell/ProgramDir.h"
#include "shell/WindowKit.h"

#include <QAbstractTableModel>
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

// The loaded language table as the list shows it: one row per text, the id
// as written in the file and the text.
class LanguageTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(CurrentLanguage().texts.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const LanguageTable& table = CurrentLanguage();
        const auto row = static_cast<size_t>(index.row());
        if (index.column() == 0)
            return row < table.ids.size() ? QString::fromStdString(table.ids[row]) : QString();
        return row < table.texts.size() ? QString::fromStdString(table.texts[row]) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("Index") : QStringLiteral("Text");
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void Refresh() {
        beginResetModel();
        endResetModel();
    }
};

TForm_jazyk::TForm_jazyk(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_jazyk");
    setWindowTitle(QStringLiteral("Jazyk"));
    resize(440, 420);

    Label1 = new QLabel(QString::fromUtf8("Slovní zásoba zvolené jazykové sady"), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 12, 360, 22);

    model_ = new LanguageTableModel(this);
    Jazyk = new QTableView(this);
    Jazyk->setObjectName("Jazyk");
    Jazyk->setModel(model_);
    Jazyk->setShowGrid(true);
    Jazyk->setSelectionBehavior(QAbstractItemView::SelectRows);
    Jazyk->setSelectionMode(QAbstractItemView::SingleSelection);
    Jazyk->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Jazyk->setWordWrap(false);
    Jazyk->verticalHeader()->hide();
    Jazyk->verticalHeader()->setDefaultSectionSize(Jazyk->fontMetrics().height() + 4);
    Jazyk->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Jazyk->horizontalHeader()->resizeSection(0, 56);
    Jazyk->horizontalHeader()->setStretchLastSection(true);
    Jazyk->move(16, 40);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setIcon(StandardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->resize(31, 27);
    SpeedButton1->move(0, 8);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_jazyk::SpeedButton1Click);

    BitBtn1 = new QPushButton(StandardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->resize(75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_jazyk::BitBtn1Click);

    OpenDialog1.Prepare(this, [](QFileDialog* dialog) {
        dialog->setObjectName("OpenDialog1");
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    });
    RunOpenDialog = [this](std::string& path) {
        if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
            return false;
        path = OpenDialog1->selectedFiles().front().toStdString();
        return true;
    };

    FormResize();
    FormCreate();
}

void TForm_jazyk::FormCreate() {
    CentreOnScreen();
    QPalette colours = Jazyk->palette();
    colours.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1)); // light yellow
    Jazyk->setPalette(colours);
    ReloadLanguage();
}

void TForm_jazyk::FormActivate() {
    QString caption = QString::fromStdString(GetText(80));
    setWindowTitle(caption);
    Label1->setText(caption);
    SpeedButton1->setToolTip(QString::fromStdString(GetText(83)));
    OpenDialog1->setDirectory(QString::fromStdString(ProgramDir()));
    ReloadLanguage();
}

void TForm_jazyk::FormResize() {
    QSize outer = FormOuterSize(this);
    const int W = outer.width(), H = outer.height();
    Jazyk->resize(W - 50, H - 130);
    BitBtn1->move(W - 110, H - 70);
    SpeedButton1->move(W - 65, SpeedButton1->y());
}

void TForm_jazyk::SpeedButton1Click() {
    std::string path;
    if (RunOpenDialog && RunOpenDialog(path)) {
        // The choice is checked before it is stored; a refused file or a
        // choice that cannot be stored changes nothing.
        const LanguageLoadResult chosen = ChooseLanguageFile(path);
        if (!chosen.Parsed())
            return;
    }
    ReloadLanguage();
}

void TForm_jazyk::BitBtn1Click() {
    close();
}

void TForm_jazyk::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    FormResize();
}

void TForm_jazyk::ReloadLanguage() {
    LanguageLoadResult result = LoadLanguageFile();
    model_->Refresh();
    // The filter in the language just loaded.
    OpenDialog1.SetNameFilter(QtFileFilter(GetText(LanguageFileFilterText) + "|*.lng"));
    if (result.Parsed())
        Label1->setText(QString::fromStdString(LanguageLabelText(result.name)));
}

} // namespace vrx
