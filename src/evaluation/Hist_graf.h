#pragma once
// The histogram graph: the share of the measuring time that each of U1, U2,
// U3, I0, I1, I2, I3 spent in each 10 % class of its range, as bars in one
// of three styles; copied to the clipboard as a picture and printed.
#include "evaluation/FileStatistics.h"
#include "evaluation/HistogramPicture.h"
#include "shell/FormBase.h"

#include <QImage>

#include <array>
#include <string>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace vrx {

class TForm_hgraf : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_hgraf(QWidget* parent = nullptr);

    void FormCreate();
    // Texts, then the drawing.
    void FormActivate() override;
    void FormResize();
    void Pekreslitgraf1Click();
    void Zkoprovatobrzekdoschrnky1Click();
    void Tisk1Click();

    // The percentages (rows U1, U2, U3, I0, I1, I2, I3) and the title of the
    // next showing; `temperatureInput` names I0 as the temperature input.
    void SetHistogramGraphData(const FileHistogramShares& percent, const std::string& title,
                               bool temperatureInput = false);
    // Lays the window out and draws the whole picture.
    void DrawHistogramGraph();
    const QImage& Picture() const { return picture_; }

    // Made with the window's contents (see BuildContents).
    QLabel* Image1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    std::array<QCheckBox*, HistogramRowCount> CheckBoxes{}; // CheckBox1 .. CheckBox7
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // outline
    QRadioButton* RadioButton2 = nullptr; // filled
    QRadioButton* RadioButton3 = nullptr; // side by side
    QPushButton* Btn_zavrit = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Zkoprovatobrzekdoschrnky1 = nullptr;
    QAction* Pekreslitgraf1 = nullptr;
    QAction* Tisk1 = nullptr;

    FileHistogramShares GraphHistogramData{};
    std::string GraphHistogramTitle;

protected:
    void BuildContents() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    HistogramGraphInput GraphInput() const;

    bool temperatureInput_ = false;
    QImage picture_;
};

extern TForm_hgraf* Form_hgraf;

// Paints the plan's items in order onto a picture of the plan's size.
QImage PaintHistogramGraph(const HistogramGraphPlan& plan);

} // namespace vrx
