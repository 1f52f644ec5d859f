#pragma once
// The device information sheet: identity, hardware and present state of the
// connected monitor, read afresh at every showing, with printing and copying.
#include "service/DeviceInformation.h"
#include "shell/FormBase.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace vrx {

class TForm_informace : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_informace(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    // Reads the monitor and shows what it reports.
    void FillDeviceInformation();
    void Label21Click(); // memory map
    void Label9Click();  // link window, then a new fill
    void Image1Click();  // live meter
    void BitBtn3Click(); // print
    // Prints the sheet as one page named after the window's caption, through
    // the print service (its PDF file written whole or not at all); false
    // when nothing was printed.
    bool PrintInformation();
    void BitBtn4Click(); // copy

    // The sheet as it stands (what the labels show).
    const DeviceInfoSheet& Sheet() const { return sheet_; }

    // Made with the window's contents (see BuildContents).
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLabel *Label25 = nullptr, *Label26 = nullptr, *Label27 = nullptr, *Label28 = nullptr, *Label29 = nullptr,
           *Label30 = nullptr, *Label31 = nullptr, *Label32 = nullptr, *Label33 = nullptr, *Label34 = nullptr;
    QLabel *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr,
           *Label16 = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label19 = nullptr,
           *Label20 = nullptr, *Label21 = nullptr, *Label22 = nullptr, *Label23 = nullptr, *Label24 = nullptr;
    QLabel *Label9 = nullptr, *Label10 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr;
    QLabel* Image1 = nullptr;

protected:
    void BuildContents() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowSheet();
    DeviceInfoSheet sheet_ = UnknownDeviceInfo();
};

extern TForm_informace* Form_informace;

} // namespace vrx
