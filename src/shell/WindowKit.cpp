#include "shell/WindowKit.h"

#include "shell/Language.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <map>

namespace vrx {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QString& text) {
    return text.toStdString();
}

QString T(int id) {
    return Q(GetText(id));
}

void SetInfoPalette(QWidget* widget) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, InfoColour);
    p.setColor(QPalette::Window, InfoColour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

namespace {

template <class W> W* Place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (w < 0) {
        label->move(x, y);
        label->adjustSize();
    } else {
        label->setGeometry(x, y, w, h);
    }
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    return Place(new QPushButton(text, parent), name, x, y, w, h);
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    return Place(new QCheckBox(text, parent), name, x, y, w, h);
}

QRadioButton* MakeRadioButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                              int h) {
    return Place(new QRadioButton(text, parent), name, x, y, w, h);
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    return Place(new QGroupBox(text, parent), name, x, y, w, h);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    return Place(new QLineEdit(text, parent), name, x, y, w, h);
}

QSpinBox* MakeSpinEdit(QWidget* parent, const char* name, int minimum, int maximum, int value, int x, int y,
                       int w, int h) {
    auto* spin = Place(new QSpinBox(parent), name, x, y, w, h);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

QComboBox* MakeComboBox(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* box = Place(new QComboBox(parent), name, x, y, w, h);
    box->setEditable(false);
    return box;
}

QProgressBar* MakeProgressBar(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* bar = Place(new QProgressBar(parent), name, x, y, w, h);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QTabWidget* MakePageControl(QWidget* parent, const char* name, int x, int y, int w, int h) {
    return Place(new QTabWidget(parent), name, x, y, w, h);
}

QTableWidget* MakeInfoTable(QWidget* parent, const char* name, int rows, std::vector<int> columnWidths, int x,
                            int y, int w, int h) {
    auto* table =
        Place(new QTableWidget(rows, static_cast<int>(columnWidths.size()), parent), name, x, y, w, h);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(19);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < static_cast<int>(columnWidths.size()); ++c)
        table->setColumnWidth(c, columnWidths[static_cast<size_t>(c)]);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            table->setItem(r, c, new QTableWidgetItem());
    return table;
}

void SetCell(QTableWidget* table, int row, int column, const QString& text) {
    if (row < 0 || column < 0 || row >= table->rowCount() || column >= table->columnCount())
        return;
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        table->setItem(row, column, item);
    }
    item->setText(text);
}

QTableView* MakeTableView(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* view = Place(new QTableView(parent), name, x, y, w, h);
    view->verticalHeader()->hide();
    view->verticalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setDefaultSectionSize(19);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    return view;
}

QIcon StandardIcon(QStyle::StandardPixmap which) {
    // Kept to the end of the process (icons outliving the application
    // object must not be destroyed at exit).
    static auto* made = new std::map<QStyle::StandardPixmap, QIcon>;
    auto found = made->find(which);
    if (found == made->end())
        found = made->emplace(which, QApplication::style()->standardIcon(which)).first;
    return found->second;
}

void SetCaption(QObject* control, const QString& text) {
    if (auto* a = qobject_cast<QAction*>(control))
        a->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(control))
        g->setTitle(text);
    else if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(text);
    else if (auto* w = qobject_cast<QWidget*>(control)) {
        // A page of a page control carries its caption on its tab.
        if (auto* pages =
                w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
            pages && pages->indexOf(w) >= 0)
            pages->setTabText(pages->indexOf(w), text);
        else
            w->setWindowTitle(text);
    }
}

void ApplyCaptions(std::initializer_list<Caption> captions) {
    for (const Caption& c : captions)
        if (c.control)
            SetCaption(c.control, T(c.id));
}

// ------------------------------------------------------------ TextTableModel

TextTableModel::TextTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TextTableModel::Reset(int rows, int columns, CellFunction cell, std::vector<std::string> headers,
                           std::vector<Qt::Alignment> alignments, RowHeaderFunction rowHeader) {
    beginResetModel();
    rows_ = cell ? rows : 0;
    columns_ = cell ? columns : 0;
    cell_ = std::move(cell);
    headers_ = std::move(headers);
    alignments_ = std::move(alignments);
    rowHeader_ = cell_ ? std::move(rowHeader) : nullptr;
    endResetModel();
}

std::string TextTableModel::Cell(int row, int column) const {
    if (!cell_ || row < 0 || column < 0 || row >= rows_ || column >= columns_)
        return {};
    return cell_(row, column);
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return Q(Cell(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole && static_cast<size_t>(index.column()) < alignments_.size())
        return QVariant::fromValue(alignments_[static_cast<size_t>(index.column())]);
    return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && rowHeader_ && section >= 0 && section < rows_) {
        if (role == Qt::DisplayRole)
            return Q(rowHeader_(section));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    if (section >= 0 && static_cast<size_t>(section) < headers_.size())
        return Q(headers_[static_cast<size_t>(section)]);
    return {};
}

} // namespace vrx
