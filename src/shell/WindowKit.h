#pragma once
// The window kit: what every window builds its controls with, so that a new
// window is a list of controls and captions rather than widget set-up by hand.
//
// - Text: Q() turns the program's UTF-8 text into a QString, T(id) looks a
//   caption up in the language table.
// - Controls: makers that create a named control at a fixed place (windows
//   keep the fixed geometry of their layouts; the object name is the
//   control's name, which tests look the control up by).
// - The info palette: the light yellow of read-only information cells.
// - Captions: a table of (control, text id) pairs applied in one call from a
//   window's activation handler.
// - Tables over records: TextTableModel formats cells on demand, so that a
//   table of a quarter of a million rows opens at once.
#include "shell/FormBase.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QString>
#include <QStyle>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTableWidget;
class QTabWidget;
class QWidget;

namespace vrx {

// UTF-8 text as a QString, and back.
QString Q(const std::string& text);
std::string S(const QString& text);
// The text of a language id as a QString.
QString T(int id);
// The text of a language id, or the built-in caption when the language file
// has no text for the id (see GetTextOr).
QString TOr(int id, const QString& builtIn);

// Background of read-only information cells and panels (the class library's
// "info background", 0xE1FFFF as it writes its colours).
inline const QColor InfoColour{255, 255, 225};
// Gives a widget the info background.
void SetInfoPalette(QWidget* widget);

// Controls at fixed places. `text` is the built-in (Czech) caption, which the
// activation handler replaces by the language's text. A width of -1 sizes a
// label to its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w = -1,
                  int h = 16);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 75,
                        int h = 25);
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                        int h = 17);
QRadioButton* MakeRadioButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                              int h = 17);
QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h);
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 21);
// The numeric spin edit: an integer with a minimum and a maximum.
QSpinBox* MakeSpinEdit(QWidget* parent, const char* name, int minimum, int maximum, int value, int x, int y,
                       int w, int h = 22);
// A drop-down list to choose from (not editable).
QComboBox* MakeComboBox(QWidget* parent, const char* name, int x, int y, int w, int h = 21);
QProgressBar* MakeProgressBar(QWidget* parent, const char* name, int x, int y, int w, int h = 16);
QTabWidget* MakePageControl(QWidget* parent, const char* name, int x, int y, int w, int h);

// A read-only grid of text cells without headers, rows of 19 pixels, every
// cell created (empty), with the given column widths. The two-column
// "name : value" sheets (header window, download dialog, load check) are
// this with two widths.
QTableWidget* MakeInfoTable(QWidget* parent, const char* name, int rows, std::vector<int> columnWidths, int x,
                            int y, int w, int h);
// Sets a cell's text in such a grid (the cell is created when missing).
void SetCell(QTableWidget* table, int row, int column, const QString& text);
// The pixels a cell's text needs in a grid: its width in the cell's font and
// the margins the style keeps on either side.
int CellTextWidth(const QTableWidget* table, int row, int column);
// Makes every text of a grid fit its column, so that no value is cut: the
// texts of a column below its first `headingRows` rows (its headings) share
// one size, the largest down to `smallestPixels` pixels high at which each
// of them fits; each heading is fitted on its own. A column where even the
// smallest is too wide is widened (a column never narrows). Texts that fit
// keep the grid's font.
constexpr int SmallestCellTextPixels = 9;
void FitTextsToColumns(QTableWidget* table, int smallestPixels = SmallestCellTextPixels, int headingRows = 0);

// A read-only table view over a model, rows of 19 pixels, cells selectable.
QTableView* MakeTableView(QWidget* parent, const char* name, int x, int y, int w, int h);

// The application style's standard icon, made once and only when it is
// first drawn: the style decodes its pictures anew for every icon it makes,
// and the windows set the same few icons on many buttons while they are
// created, most of them in windows that are never opened.
QIcon StandardIcon(QStyle::StandardPixmap which);
// The icon `style` makes for `which`, made once per style and kept to the
// end of the process.
const QIcon& KeptStyleIcon(QStyle::StandardPixmap which, const QStyle* style);
// An icon that stands for `icon()` and calls it only when it is first drawn or
// measured (it reports itself not empty without calling it). The icon that
// `icon` returns must live to the end of the process.
QIcon DeferredIcon(std::function<const QIcon&()> icon);
// The pictures of the "copy to the clipboard" and "print" buttons: the
// desktop theme's own where it has them, else two sheets and a printer drawn
// here (the application style has neither).
QIcon CopyIcon();
QIcon PrintIcon();

// One caption: a control (label, button, check box, radio button, group box,
// menu item, window, page of a page control, line edit's placeholder) and
// the language id of its text.
struct Caption {
    QObject* control;
    int id;
};
// Sets each control's text from the language table.
void ApplyCaptions(std::initializer_list<Caption> captions);
void SetCaption(QObject* control, const QString& text);
// Captions whose ids a language file may not have yet: such a control keeps
// its built-in (UTF-8) caption.
struct CaptionOr {
    QObject* control;
    int id;
    const char* builtIn;
};
void ApplyCaptionsOr(std::initializer_list<CaptionOr> captions);

// A table model whose cells are computed when shown. `cell(row, column)`
// gives the cell's text; `header(column)` the column's heading (empty: no
// heading); `alignment(column)` the cells' alignment; `rowHeader(row)`, when
// given, the text of the row header (a column that stays in place).
class TextTableModel : public QAbstractTableModel {
public:
    using CellFunction = std::function<std::string(int row, int column)>;
    using RowHeaderFunction = std::function<std::string(int row)>;
    explicit TextTableModel(QObject* parent = nullptr);

    // Replaces the table's content and tells every view.
    void Reset(int rows, int columns, CellFunction cell, std::vector<std::string> headers = {},
               std::vector<Qt::Alignment> alignments = {}, RowHeaderFunction rowHeader = {});
    void Clear() { Reset(0, 0, nullptr); }
    std::string Cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int rows_ = 0;
    int columns_ = 0;
    CellFunction cell_;
    std::vector<std::string> headers_;
    std::vector<Qt::Alignment> alignments_;
    RowHeaderFunction rowHeader_;
};

} // namespace vrx
