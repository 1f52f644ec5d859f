#pragma once
// The language window: shows the whole vocabulary of the loaded language file
// and lets the user choose another language file.
#include "shell/FormBase.h"
#include "shell/LanguageFile.h"
#include "shell/LazyFileDialog.h"

#include <functional>
#include <string>

class QFileDialog;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace vrx {

class TextTableModel;

class TForm_jazyk : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_jazyk(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void FormResize();
    // Choose a language file, store the choice, reload (also when cancelled).
    void SpeedButton1Click();
    void BitBtn1Click();

    // Made with the window's contents (see BuildContents).
    QLabel* Label1 = nullptr;
    QTableView* Jazyk = nullptr; // the loaded table: columns "Index" and "Text"
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    LazyFileDialog OpenDialog1;

    // Runs the open dialog; true with the chosen path, false when cancelled.
    // Tests replace it.
    std::function<bool(std::string& path)> RunOpenDialog;

protected:
    void BuildContents() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows a load's table, its name and the window's texts in the language
    // in force; with `tellHub`, a change of the texts reaches the main window.
    void ShowLoaded(const LanguageLoadResult& result, bool tellHub);
    // The loaded table in the window's table.
    void ShowLanguageTable();

    TextTableModel* model_ = nullptr; // the loaded language table: the id as written in the file, the text
    std::string languageLabel_;       // the name of the language last loaded, as the label shows it
};

extern TForm_jazyk* Form_jazyk;

} // namespace vrx
