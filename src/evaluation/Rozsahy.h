#pragma once
// The axis-range dialog of the time-course graph: one row per value axis
// with its minimum and maximum, checked after every change and on OK.
#include "evaluation/AxisRangeTable.h"
#include "shell/FormBase.h"

#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

namespace vrx {

// One row as the graph offers it: the unit label and the two ends as texts.
struct AxisRangeRow {
    std::string unit, minimum, maximum;
};

class TForm_rozsahy : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_rozsahy(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    // Fills the table (heading row and one row per axis) and makes it editable.
    void SetRanges(const std::vector<AxisRangeRow>& rows);
    // The value cells as they stand.
    RangeCells RangeTexts() const;
    void CheckRangeTable();
    void BitBtn1Click();
    void BitBtn2Click();

    // Made with the window's contents (see BuildContents).
    QTableWidget* Tabulka_rozsahy = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void BuildContents() override;

private:
    void SetRangeTexts(const RangeCells& cells);
    bool checking_ = false;
};

extern TForm_rozsahy* Form_rozsahy;

} // namespace vrx
