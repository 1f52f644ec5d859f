/*
 * The flash memory map window. It lists one row per memory block and lets the user select the
 * blocks that hold records, then downloads them into a file chosen in the save dialog.
 * FormActivate rebuilds the rows and reads the map through vrx::ReadFlashMap, which fills each row
 * by callback as it arrives. MapReady gates selection syncing: it becomes 1 only after a
 * successful read or download. Selection is limited to rows whose data column is not "false", and
 * syncing_ stops the re-entry caused by the selection changes the window makes itself.
 */
#include "datafile/Mapa.h"

#include "datafile/DownloadGlobals.h"
#include "datafile/Stahovani.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace vrx {

TForm_mapa* Form_mapa = nullptr;

namespace {

// RowHoldsRecords tests for text other than "false", so a row whose column is still empty counts
// as holding records.
constexpr int DataColumn = 6; // "true" for a block that holds records

} // namespace

TForm_mapa::TForm_mapa(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_mapa");
    setWindowTitle(QString::fromUtf8("Mapa paměti FLASH"));
    setFixedSize(780, 566);

    // The save dialog is prepared once. RunSaveDialog wraps it so DownloadToChosenFile can run it.
    SaveDialog1.Prepare(this, SetUpDataFileSaveDialog);
    RunSaveDialog = [this] { return RunDataFileSaveDialog(SaveDialog1); };

    FormCreate();
}

// The list and the buttons, made when the window is first shown or used.
void TForm_mapa::BuildContents() {
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setGeometry(8, 8, 764, 510);
    ListView1->setRootIsDecorated(false);
    // Extended selection allows several blocks to be picked with CTRL and SHIFT.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setUniformRowHeights(true);
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setAlternatingRowColors(false);
    // Grid lines between the cells, the selection shown also without focus.
    ListView1->setStyleSheet(
        "QTreeWidget::item { border-right: 1px solid #c0c0c0; border-bottom: 1px solid "
        "#c0c0c0; } QTreeWidget::item:selected:!active { background: palette(highlight); "
        "color: palette(highlighted-text); }");
    ListView1->setToolTip(QString::fromUtf8("Více položek lze označit pomocí kláves CTRL a SHIFT"));
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TForm_mapa::ListView1SelectItem);

    auto button = [this](const char* name, const char* text, int x) {
        return MakeButton(this, name, QString::fromUtf8(text), x, 530, 121, 27);
    };
    BitBtn1 = button("BitBtn1", "&Aktualizovat", 8);
    BitBtn2 = button("BitBtn2", "Stáhnout", 137);
    BitBtn4 = button("BitBtn4", "Označit vše", 266);
    BitBtn3 = button("BitBtn3", "Zavřít", 651);
    BitBtn3->setIcon(StandardIcon(QStyle::SP_DialogCloseButton));
    // Refresh reruns the whole activation: captions, rebuilt rows and a new read.
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_mapa::FormActivate);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_mapa::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_mapa::BitBtn4Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_mapa::FormCreate() {
    CentreOnScreen();
    MapReady = 0;
}

// Refresh and close are always enabled; download and select-all follow `all`.
void TForm_mapa::EnableButtons(bool all) {
    BitBtn1->setEnabled(true);
    BitBtn3->setEnabled(true);
    BitBtn2->setEnabled(all);
    BitBtn4->setEnabled(all);
}

void TForm_mapa::FormActivate() {
    EnsureContents();
    BitBtn1->setText(Q(GetText(MapText::Refresh)));
    BitBtn2->setText(Q(GetText(MapText::Download)));
    BitBtn4->setText(Q(GetText(MapText::SelectAll)));
    BitBtn3->setText(Q(GetText(MapText::Close)));
    setWindowTitle(Q(GetText(MapText::Caption)));
    // Syncing is off and all four buttons are disabled until the read's outcome is known.
    MapReady = 0;
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        b->setEnabled(false);
    SetupMapColumns();
    if (!readOnActivation_) {
        // Only the opening is skipped; the refresh button reads again.
        readOnActivation_ = true;
        EnableButtons(false);
        return;
    }
    // A negative result means the read failed; only then do download and select-all stay disabled.
    if (ReadFlashMap() >= 0) {
        EnableButtons(true);
        MapReady = 1;
        // Drops any selection that landed on rows without records before the map was ready.
        SyncMapSelection();
    } else {
        EnableButtons(false);
    }
}

// With monitorAnswered false the first activation skips reading. The flag is set back to true
// after the modal run, so later activations read again.
int TForm_mapa::ShowModalFor(bool monitorAnswered) {
    readOnActivation_ = monitorAnswered;
    const int result = ShowModal();
    readOnActivation_ = true;
    return result;
}

// Syncing stops while the window is inactive.
void TForm_mapa::FormDeactivate() {
    MapReady = 0;
}

void TForm_mapa::SetupMapColumns() {
    EnsureContents();
    MapReady = 0;
    QPalette p = ListView1->palette();
    p.setColor(QPalette::Base, InfoColour);
    ListView1->setPalette(p);
    ListView1->clear();
    ListView1->setColumnCount(MapColumnCount);
    QStringList captions;
    for (int c = 0; c < MapColumnCount; ++c)
        captions << Q(GetText(MapText::FirstColumn + c));
    ListView1->setHeaderLabels(captions);
    for (int c = 0; c < MapColumnCount; ++c)
        ListView1->header()->resizeSection(c, MapColumnWidths[static_cast<size_t>(c)]);
    // One row per block with only its caption; FillRow fills the other columns as blocks are read.
    for (int b = 0; b < MemoryBlockCount; ++b)
        new QTreeWidgetItem(ListView1, QStringList{Q(MapRowCaption(b))});
    ProcessPendingEvents();
}

void TForm_mapa::FillRow(int block, const MapBlock& entry) {
    QTreeWidgetItem* item = ListView1->topLevelItem(block);
    const auto texts = MapRowTexts(block, entry);
    for (int c = 1; c < MapColumnCount; ++c)
        item->setText(c, Q(texts[static_cast<size_t>(c)]));
    // Columns 3 to 5 are right-aligned.
    for (int c = 3; c <= 5; ++c)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

int TForm_mapa::ReadFlashMap() {
    EnsureContents();
    std::array<MapBlock, MemoryBlockCount> blocks;
    // The callback fills block b's row as soon as it is read and lets the window repaint between
    // blocks.
    int result = vrx::ReadFlashMap(blocks, [&](int b) {
        FillRow(b, blocks[static_cast<size_t>(b)]);
        ProcessPendingEvents();
    });
    // Columns are fitted whether or not the read succeeded.
    FitColumns();
    return result;
}

void TForm_mapa::FitColumns() {
    // The given widths, widened where the window's font needs more room.
    for (int c = 0; c < MapColumnCount; ++c) {
        ListView1->resizeColumnToContents(c);
        // Eight pixels of padding over the fitted size, but never below the given width.
        const int needed = ListView1->header()->sectionSize(c) + 8;
        ListView1->header()->resizeSection(c, std::max(needed, MapColumnWidths[static_cast<size_t>(c)]));
    }
}

bool TForm_mapa::RowHoldsRecords(int block) const {
    const QTreeWidgetItem* item = ListView1->topLevelItem(block);
    return item && item->text(DataColumn) != QLatin1String("false");
}

void TForm_mapa::ListView1SelectItem() {
    EnsureContents();
    SyncMapSelection();
}

void TForm_mapa::SyncMapSelection() {
    EnsureContents();
    // Setting selection inside this loop emits itemSelectionChanged again; syncing_ turns that
    // nested call back.
    if (MapReady == 0 || syncing_)
        return;
    syncing_ = true;
    for (int b = 0; b < ListView1->topLevelItemCount(); ++b)
        if (!RowHoldsRecords(b))
            ListView1->topLevelItem(b)->setSelected(false);
    syncing_ = false;
}

void TForm_mapa::BitBtn4Click() {
    EnsureContents();
    // The guard keeps ListView1SelectItem from reacting to each row changed here.
    syncing_ = true;
    for (int b = 0; b < ListView1->topLevelItemCount(); ++b)
        ListView1->topLevelItem(b)->setSelected(RowHoldsRecords(b));
    syncing_ = false;
}

void TForm_mapa::BitBtn2Click() {
    EnsureContents();
    // MapReady stays 0 if the dialog is cancelled or the download fails, so syncing stays off
    // until the next refresh.
    MapReady = 0;
    for (int b = 0; b < MemoryBlockCount; ++b) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(b);
        // Each block's selection becomes 1 or 0 in the global DownloadSelection that the download
        // reads.
        DownloadSelection[static_cast<size_t>(b)] = item && item->isSelected() ? 1 : 0;
    }
    if (!DownloadToChosenFile(RunSaveDialog))
        return;
    MapReady = 1;
}

} // namespace vrx
