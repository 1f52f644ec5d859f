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
    void BitBtn4Click(); // copy

    // The sheet as it stands (what the labels show).
    const DeviceInfoSheet& Sheet() const { return sheet_; }

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox4;
    QGroupBox* GroupBox2;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QLabel *Label25, *Label26, *Label27, *Label28, *Label29, *Label30, *Label31, *Label32, *Label33, *Label34;
    QLabel *Label11, *Label12, *Label13, *Label14, *Label15, *Label16;
    QLabel *Label5, *Label6, *Label7, *Label8, *Label19, *Label20, *Label21, *Label22, *Label23, *Label24;
    QLabel *Label9, *Label10;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    QLabel* Image1;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowSheet();
    DeviceInfoSheet sheet_ = UnknownDeviceInfo();
};

extern TForm_informace* Form_informace;

} // namespace vrx
