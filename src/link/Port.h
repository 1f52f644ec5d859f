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

    // Made with the window's contents (see BuildContents).
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QTreeWidget* Seznam = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // search USB bridges
    QCheckBox* CheckBox2 = nullptr; // search serial ports
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr; // the port being searched
    QPushButton* Button2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button4 = nullptr;
    // Modem page.
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* ComboBox1 = nullptr; // port of the modem
    QComboBox* ComboBox2 = nullptr; // number, with the phone book
    QComboBox* ComboBox3 = nullptr; // packet length
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    void BuildContents() override;

private:
    void FillModemPage();
    void LoadPhoneBookItems();
    ModemView MakeModemView();
    std::vector<FoundPort> rows_;
};

extern TForm_port* Form_port;

} // namespace vrx
