#pragma once
// The link window: its first page searches the USB bridges and serial ports
// for monitors and makes the chosen one the link; its second page dials a
// monitor through a modem, with the phone book and the log of every step.
// (The port layer itself is link/PortLayer.h.)
#include "link/PortSearch.h"
#include "shell/FormBase.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace vrx {

struct ModemView;

class TForm_port : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_port(QWidget* parent = nullptr);
    ~TForm_port() override;

    void FormActivate() override;
    void SearchPorts();
    void Button1Click();      // OK, and a double click in the list
    void Button2Click();      // search
    void Button4Click();      // leave without changes
    void BitBtn1Click();      // abort the search
    void BitBtn2Click();      // dial
    void BitBtn3Click();      // hang up
    void SpeedButton1Click(); // add the number to the phone book
    void SpeedButton2Click(); // delete the phone book
    // Panels 0, 2 and 3 of the main window's status bar for the link
    // (through Shell()).
    void ShowLinkInStatusBar();
    // The port a search tries now, in the label under the search settings.
    void ShowSearchPort(const std::string& port);

    const std::vector<FoundPort>& Rows() const { return rows_; }

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QTreeWidget* Seznam;
    QGroupBox* GroupBox2;
    QCheckBox* CheckBox1; // search USB bridges
    QCheckBox* CheckBox2; // search serial ports
    QLabel* Label1;
    QLabel* Label2; // the port being searched
    QPushButton* Button2;
    QPushButton* BitBtn1;
    QPushButton* Button1;
    QPushButton* Button4;
    // Modem page.
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QComboBox* ComboBox1; // port of the modem
    QComboBox* ComboBox2; // number, with the phone book
    QComboBox* ComboBox3; // packet length
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QPlainTextEdit* Memo1;

private:
    void FillModemPage();
    void LoadPhoneBookItems();
    ModemView MakeModemView();
    std::vector<FoundPort> rows_;
};

extern TForm_port* Form_port;

} // namespace vrx
