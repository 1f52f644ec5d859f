#pragma once
// The summary report window: the report of the current data file in a
// read-only rich-text box, built anew at every activation, with tool buttons
// to save it as RTF, copy the selection, print it and select all of it.
#include "quality/ReportDocument.h"
#include "shell/FormBase.h"
#include "shell/LazyFileDialog.h"

#include <map>
#include <string>
#include <vector>

class QFileDialog;
class QFrame;
class QTextEdit;
class QToolButton;

namespace vrx {

class TForm_souhrn : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_souhrn(QWidget* parent = nullptr);

    void FormCreate();
    // Caption, hints, then the whole report of the current data file.
    void FormActivate() override;
    void SpeedButton1Click(); // save as RTF
    void SpeedButton2Click(); // copy the selection
    void SpeedButton3Click(); // print
    void SpeedButton4Click(); // select all

    // Writes the report to an RTF file; a failure is reported to the user
    // and leaves no file under the name. The save button's work after its dialog.
    bool SaveAs(const std::string& path);
    // The report that the box shows.
    const ReportDocument& Document() const { return document_; }

    // Made with the window's contents (see BuildContents).
    QFrame* Panel1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    LazyFileDialog SaveDialog1;

protected:
    void BuildContents() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowDocument();
    // Each setting of tab stops of the document, in points, fitted to the
    // widths of its lines in the fonts shown.
    std::map<const std::vector<int>*, std::vector<double>> FittedTabStops(double pixelsPerPoint) const;
    ReportDocument document_;
};

extern TForm_souhrn* Form_souhrn;

} // namespace vrx
