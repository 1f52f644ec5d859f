/*
 * Gives the windows their building blocks: converts between UTF-8 text and QString and looks
 * captions up in the language table, creates named controls at fixed geometry, and sets captions
 * on whatever kind of control holds them. Standard icons are cached per style and made only when
 * first drawn or measured, through a deferring icon engine; theme or drawn icons are cached by
 * name. FitTextsToColumns shrinks the font of table cells pixel by pixel until texts fit, widening
 * a column only as a last resort. TextTableModel keeps only a cell function and asks it for each
 * text as a view shows it, so its rows cost nothing until displayed.
 */
#include "shell/WindowKit.h"

#include "shell/Language.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <functional>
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

// The built-in caption goes through S and back through Q, so it must survive a UTF-8 round trip
// unchanged.
QString TOr(int id, const QString& builtIn) {
    return Q(GetTextOr(id, S(builtIn)));
}

// Both roles are set because input-like widgets fill with Base and plain widgets with Window;
// without autoFillBackground a plain widget would not paint its Window colour at all.
void SetInfoPalette(QWidget* widget) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, InfoColour);
    p.setColor(QPalette::Window, InfoColour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

namespace {

// Returns the same pointer with its own type, so each maker can go on configuring the concrete
// widget.
template <class W> W* Place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // A negative width (the default -1) ignores h as well: the label keeps its position and takes
    // the size its text needs.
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
    // The range is set before the value so the value is not clamped to QSpinBox's default 0..99;
    // for example, value 500 in 0..1000 would otherwise end up as 99.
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
    // Starts empty on a 0..100 scale, with no percentage text drawn over the bar.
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
    // Lowering the minimum section size lets the 19-pixel default apply even where the style's own
    // minimum row height is larger.
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(19);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < static_cast<int>(columnWidths.size()); ++c)
        table->setColumnWidth(c, columnWidths[static_cast<size_t>(c)]);
    // Every cell gets an empty item so callers can use table->item() without a null check; SetCell
    // still creates one for cells added later.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            table->setItem(r, c, new QTableWidgetItem());
    return table;
}

void SetCell(QTableWidget* table, int row, int column, const QString& text) {
    // Positions outside the grid are ignored rather than growing the table.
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

const QIcon& KeptStyleIcon(QStyle::StandardPixmap which, const QStyle* style) {
    // Icons outliving the application object must not be destroyed at exit.
    static auto* made = new std::map<std::pair<const QStyle*, QStyle::StandardPixmap>, QIcon>;
    // Keyed by style pointer and pixmap, so a style change gives new icons while the old ones stay
    // in the map; a null style caches an empty icon. The returned reference stays valid because
    // map nodes never move.
    auto found = made->find({style, which});
    if (found == made->end())
        found = made->emplace(std::pair{style, which}, style ? style->standardIcon(which) : QIcon()).first;
    return found->second;
}

namespace {

// Stands for an icon until it is first drawn or measured.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<const QIcon&()> icon) : icon_(std::move(icon)) {}
    // A clone copies the function, so every copy of the QIcon resolves to the same kept icon.
    QIconEngine* clone() const override { return new DeferredIconEngine(icon_); }
    QString key() const override { return QStringLiteral("vrx-deferred-icon"); }
    // Asked while buttons are laid out: answered without making the icon (the
    // icons deferred are never empty).
    bool isNull() override { return false; }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // Each drawing call looks the icon up again; KeptStyleIcon makes it on the first call
        // only.
        icon_().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon_().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // The device pixel ratio is passed through so high-density screens get a pixmap at the
        // scaled size.
        return icon_().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon_().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon_().availableSizes(mode, state);
    }
    QString iconName() override { return icon_().name(); }

private:
    std::function<const QIcon&()> icon_;
};

} // namespace

QIcon DeferredIcon(std::function<const QIcon&()> icon) {
    // The QIcon takes ownership of the engine and deletes it with its last copy.
    return QIcon(new DeferredIconEngine(std::move(icon)));
}

// Most buttons that carry a standard icon are in windows that are never
// opened, and the style decodes its pictures when it makes the icon.
QIcon StandardIcon(QStyle::StandardPixmap which) {
    // QApplication::style() is read at draw time, not now, so the icon follows the style in force
    // when it is first shown.
    return DeferredIcon([which]() -> const QIcon& { return KeptStyleIcon(which, QApplication::style()); });
}

namespace {

// A 16 x 16 picture drawn in the dark grey of glyphs on a transparent ground.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw) {
    // Transparent ground and a fixed dark grey pen; the drawing function sets its own brushes, and
    // its rectangles take the pen as their outline.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x40, 0x40, 0x40));
    draw(p);
    p.end();
    return QIcon(pixmap);
}

QIcon ThemeIcon(const char* name, const std::function<void(QPainter&)>& draw) {
    // Kept to the end of the process, as the standard icons.
    static auto* made = new std::map<std::string, QIcon>;
    // The first result for a name is kept for good, so a theme chosen later is not seen by icons
    // already made.
    auto found = made->find(name);
    if (found == made->end()) {
        // Only a desktop with an icon theme is asked: without one there is
        // nothing to find.
        QIcon icon;
        if (!QIcon::themeName().isEmpty())
            icon = QIcon::fromTheme(QString::fromLatin1(name));
        // A theme that lacks the name gives a null icon, and the drawn picture is used instead.
        found = made->emplace(name, icon.isNull() ? DrawnIcon(draw) : icon).first;
    }
    return found->second;
}

} // namespace

QIcon CopyIcon() {
    return ThemeIcon("edit-copy", [](QPainter& p) {
        // Two sheets, the front one over the back one.
        p.setBrush(QColor(0xE8, 0xE8, 0xE8));
        p.drawRect(1, 1, 9, 11);
        p.setBrush(Qt::white);
        p.drawRect(5, 4, 9, 11);
        // Draws the lines at y = 7, 9 and 11, three text lines on the front sheet.
        for (int y = 7; y <= 12; y += 2)
            p.drawLine(7, y, 12, y);
    });
}

QIcon PrintIcon() {
    return ThemeIcon("document-print", [](QPainter& p) {
        // A sheet in the printer's feed, the body and the printed sheet.
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 5);
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRect(1, 6, 14, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 8, 5);
        p.drawLine(6, 12, 10, 12);
    });
}

void SetCaption(QObject* control, const QString& text) {
    // QAction is tested first because it is not a widget; QAbstractButton covers push buttons,
    // check boxes and radio buttons alike. Objects of no listed kind that are not widgets are left
    // unchanged.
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
    // Null controls are skipped, so a table can list controls that a window did not create.
    for (const Caption& c : captions)
        if (c.control)
            SetCaption(c.control, T(c.id));
}

void ApplyCaptionsOr(std::initializer_list<CaptionOr> captions) {
    for (const CaptionOr& c : captions)
        if (c.control)
            SetCaption(c.control, TOr(c.id, QString::fromUtf8(c.builtIn)));
}

namespace {

// The style's text margin on both sides of a cell, and a pixel for the grid
// line: what a cell needs beside its text.
int CellMargins(const QTableWidget* table) {
    // For example, a focus-frame margin of 2 gives 2 * (2 + 1) + 1 = 7 pixels beside the text.
    return 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 1;
}

} // namespace

int CellTextWidth(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    if (!item || item->text().isEmpty())
        return 0;
    const QVariant font = item->data(Qt::FontRole);
    // A font set on the item, as FitTextsToColumns does, takes precedence over the table's font.
    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : table->font());
    return metrics.horizontalAdvance(item->text()) + CellMargins(table);
}

void FitTextsToColumns(QTableWidget* table, int smallestPixels, int headingRows) {
    const QFont base = table->font();
    // A font given in points reports pixelSize() as -1, so the pixel height is taken from the
    // resolved font.
    const int basePixels = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    const int margins = CellMargins(table);
    // The live windows call this on every refresh: the metrics of each size
    // are made once per call, and a cell's font is set only when it changes.
    std::map<int, QFontMetrics> metrics;
    auto widthAt = [&](int pixels, const QString& text) {
        auto found = metrics.find(pixels);
        if (found == metrics.end()) {
            QFont font = base;
            // At the base size the table's font is used unchanged, so a point-sized font is not
            // turned into a pixel-sized one.
            if (pixels != basePixels)
                font.setPixelSize(pixels);
            found = metrics.emplace(pixels, QFontMetrics(font)).first;
        }
        return found->second.horizontalAdvance(text) + margins;
    };
    auto setPixels = [&](QTableWidgetItem* item, int pixels) {
        const QVariant current = item->data(Qt::FontRole);
        // At the base size the item's font is removed, so the cell follows the table's font again;
        // setting a font only when it differs avoids a change signal on every refresh.
        if (pixels == basePixels) {
            if (current.isValid())
                item->setData(Qt::FontRole, QVariant());
        } else {
            QFont smaller = base;
            smaller.setPixelSize(pixels);
            if (!current.isValid() || current.value<QFont>() != smaller)
                item->setFont(smaller);
        }
    };
    // The largest size, down to the smallest, at which every one of the
    // texts fits the width, and the width the widest then needs. Smaller
    // sizes try the texts widest first, so that a size still too large is
    // mostly refused by its first text.
    auto fit = [&](const std::vector<QString>& texts, int width) {
        // Empty texts are left out; when all are empty, needed is 0 and the size stays the base.
        std::vector<std::pair<int, const QString*>> byWidth;
        for (const QString& text : texts)
            if (!text.isEmpty())
                byWidth.emplace_back(widthAt(basePixels, text), &text);
        std::sort(byWidth.begin(), byWidth.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        int pixels = basePixels;
        int needed = byWidth.empty() ? 0 : byWidth.front().first;
        // For example, width 60, widest text 70 at 12 pixels, smallest 9: 11 pixels gives 64 and
        // stops at the first text; 10 pixels gives 58 for the widest and less for the others, so
        // the result is (10, 58). At the smallest size no break is taken and every text is
        // measured, so needed is the true maximum, which may still exceed the width.
        while (needed > width && pixels > smallestPixels) {
            --pixels;
            needed = 0;
            for (const auto& entry : byWidth) {
                needed = std::max(needed, widthAt(pixels, *entry.second));
                if (needed > width && pixels > smallestPixels)
                    break;
            }
        }
        return std::pair{pixels, needed};
    };
    for (int c = 0; c < table->columnCount(); ++c) {
        // The width is read before any change, so every text of the column is fitted against the
        // same width.
        const int width = table->columnWidth(c);
        int needed = 0;
        // Each heading on its own.
        for (int r = 0; r < std::min(headingRows, table->rowCount()); ++r)
            if (QTableWidgetItem* item = table->item(r, c)) {
                // A heading may end up at a different size from the texts below it.
                const auto [pixels, headingNeeds] = fit({item->text()}, width);
                setPixels(item, pixels);
                needed = std::max(needed, headingNeeds);
            }
        // The texts below share one size, so that a column's numbers stand
        // in one font under each other.
        std::vector<QString> texts;
        for (int r = headingRows; r < table->rowCount(); ++r)
            if (QTableWidgetItem* item = table->item(r, c))
                texts.push_back(item->text());
        const auto [pixels, textsNeed] = fit(texts, width);
        for (int r = headingRows; r < table->rowCount(); ++r)
            if (QTableWidgetItem* item = table->item(r, c))
                setPixels(item, pixels);
        needed = std::max(needed, textsNeed);
        // Widened to the largest need of headings and texts; a column is never narrowed.
        if (needed > width)
            table->setColumnWidth(c, needed);
    }
}

// ------------------------------------------------------------ TextTableModel

TextTableModel::TextTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TextTableModel::Reset(int rows, int columns, CellFunction cell, std::vector<std::string> headers,
                           std::vector<Qt::Alignment> alignments, RowHeaderFunction rowHeader) {
    // The begin/end pair makes attached views drop their indexes and ask for counts and cells
    // again.
    beginResetModel();
    // A null cell function gives an empty table and drops the row header; headers and alignments
    // are still stored. Clear relies on this.
    rows_ = cell ? rows : 0;
    columns_ = cell ? columns : 0;
    cell_ = std::move(cell);
    headers_ = std::move(headers);
    alignments_ = std::move(alignments);
    rowHeader_ = cell_ ? std::move(rowHeader) : nullptr;
    endResetModel();
}

std::string TextTableModel::Cell(int row, int column) const {
    // Out-of-range or missing cells read as an empty string rather than calling the function.
    if (!cell_ || row < 0 || column < 0 || row >= rows_ || column >= columns_)
        return {};
    return cell_(row, column);
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    // Valid parents have no children: the model is a flat table.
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
    // Columns without an alignment entry get the view's default alignment.
    if (role == Qt::TextAlignmentRole && static_cast<size_t>(index.column()) < alignments_.size())
        return QVariant::fromValue(alignments_[static_cast<size_t>(index.column())]);
    return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers are shown only while a row-header function is set and the row exists; they are
    // left-aligned and vertically centred.
    if (orientation == Qt::Vertical && rowHeader_ && section >= 0 && section < rows_) {
        if (role == Qt::DisplayRole)
            return Q(rowHeader_(section));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    // Vertical headers without a row-header function, and every role other than display, get no
    // data.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // Columns beyond the header list have no heading.
    if (section >= 0 && static_cast<size_t>(section) < headers_.size())
        return Q(headers_[static_cast<size_t>(section)]);
    return {};
}

} // namespace vrx
