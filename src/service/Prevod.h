#pragma once
// The ratio-constants window: the monitor's recording constants and meter
// constants side by side, read, edited and written back.
#include "service/RatioConstants.h"
#include "shell/FormBase.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vrx {

class TForm_prevod : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_prevod(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void BitBtn1Click() { ReadRatioConstants(); }
    void BitBtn2Click() { WriteRatioConstants(); }
    // Fills the edit boxes from the monitor; a set that cannot be read keeps its texts.
    void ReadRatioConstants();
    // Checks all twelve texts, then writes both sets; every outcome is shown.
    void WriteRatioConstants();

    RatioTexts Texts() const;

    // Made with the window's contents (see BuildContents).
    std::array<QLabel*, 8> Labels{};    // Label1 .. Label8
    std::array<QLineEdit*, 12> Edits{}; // Edit1 .. Edit12
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;

protected:
    void BuildContents() override;
};

extern TForm_prevod* Form_prevod;

} // namespace vrx
