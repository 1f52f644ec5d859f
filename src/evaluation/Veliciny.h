#pragma once
// The quantity choice of the time-course graph: up to nine of 42 quantities
// of the loaded data file, each with a colour of the user's choice kept in
// colors.r20. Confirming fills the graph's nine curve slots.
#include "evaluation/QuantityChoice.h"
#include "shell/FormBase.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace vrx {

// A colour field of 17 x 17 pixels; any mouse button released over it
// asks for its colour.
class ColourSwatch : public QWidget {
    Q_OBJECT
public:
    ColourSwatch(QWidget* parent, int index);
    uint32_t colour = 0; // 0x00BBGGRR
    void SetColour(uint32_t c);
signals:
    void released(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
};

class TForm_veliciny : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_veliciny(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    // With the choice confirmed: rewrites colors.r20 and fills the slots.
    void FormHide();
    // The limit of nine: a tenth tick is taken back at once.
    void CheckBoxClick(int number);
    void ChooseSwatchColour(int index);
    void SetDefaultColours();
    uint8_t CountTickedQuantities() const;
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    QuantityColours Colours() const;

    // Made with the window's contents (see BuildContents).
    QGroupBox* GroupBox[4] = {};
    QCheckBox* CheckBox[QuantityChoiceCount] = {}; // CheckBox1 .. CheckBox42
    ColourSwatch* Shape[QuantityChoiceCount] = {};
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    uint8_t ChoiceConfirmed = 0;
    std::string ColoursFilePath;

protected:
    void BuildContents() override;
    void hideEvent(QHideEvent* event) override;
};

extern TForm_veliciny* Form_veliciny;

} // namespace vrx
