#pragma once
// The current level editor: a sorted list of nominal currents to which the
// user adds typed values and from which he deletes the selected one; OK
// writes the list to currents.r20 (the previous file kept as currents.bak).
#include "shell/FormBase.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vrx {

class TForm_proudy : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_proudy(QWidget* parent = nullptr);

    void FormCreate();
    // Texts, and the list loaded from the file (unsaved edits are forgotten).
    void FormActivate() override;
    void BitBtn1Click(); // add
    void BitBtn4Click(); // delete the selected entry
    void BitBtn3Click(); // save and close

    // The list's entries in order.
    std::vector<std::string> Entries() const;

    // Made with the window's contents (see BuildContents).
    QListWidget* ListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    void BuildContents() override;

private:
    void SetEntries(const std::vector<std::string>& entries);
};

extern TForm_proudy* Form_proudy;

} // namespace vrx
