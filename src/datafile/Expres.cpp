/*
 * The download window's behaviour: it builds a log, two progress bars and a cancel/close button,
 * and gives vrx::DownloadToDataFile the DownloadView calls it reports through. Three flags share
 * the window's state: FormActivate sets started_ and queues the download, which runs with running_
 * set and sets ended_ when it returns. hideEvent clears started_, so each showing downloads once.
 * While running_ is set, the button and Escape only set DownloadCancel, so the window cannot close
 * during a transfer.
 */
#include "datafile/Expres.h"

#include "datafile/DownloadGlobals.h"
#include "shell/Language.h"
#include "shell/WindowKit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace vrx {

TForm_expres* Form_expres = nullptr;

TForm_expres::TForm_expres(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_expres");
    setWindowTitle(QString::fromUtf8("Stahování dat z VRX"));
    setFixedSize(441, 393);
    FormCreate();
}

void TForm_expres::BuildContents() {
    Label1 = MakeLabel(this, "Label1", QString::fromUtf8("Informace o průběhu stahování"), 8, 6, 425);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 24, 425, 257);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    Label4 = MakeLabel(this, "Label4", QString::fromUtf8("Blok:"), 8, 292, 60);
    ProgressBar2 = MakeProgressBar(this, "ProgressBar2", 72, 290, 361, 20);
    Label3 = MakeLabel(this, "Label3", QString::fromUtf8("Celkem:"), 8, 320, 60);
    ProgressBar1 = MakeProgressBar(this, "ProgressBar1", 72, 318, 361, 20);

    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("Zrušit"), 318, 356, 115, 27);
    BitBtn1->setIcon(StandardIcon(QStyle::SP_DialogCancelButton));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_expres::BitBtn1Click);
}

void TForm_expres::FormCreate() {
    CentreOnScreen();
}

void TForm_expres::FormActivate() {
    // The activation comes before the window is on the screen; the download
    // starts from the window's own event loop, once, for this showing.
    if (running_ || started_)
        return;
    started_ = true;
    ended_ = false;
    QTimer::singleShot(0, this, [this] {
        // Closed before its event loop came round: this showing downloads nothing.
        if (isVisible())
            DownloadToDataFile();
    });
}

void TForm_expres::DownloadToDataFile() {
    EnsureContents();
    running_ = true;
    setWindowTitle(Q(GetText(DownloadText::Caption)));
    Label4->setText(Q(GetText(DownloadText::BlockLabel)));
    Label3->setText(Q(GetText(DownloadText::TotalLabel)));
    Label1->setText(Q(GetText(DownloadText::LogHeading)));
    // The outcome is kept for LastOutcome; running_ is cleared only after the engine returns, so
    // from then on the button closes the window instead of cancelling.
    outcome_ = vrx::DownloadToDataFile(*this);
    running_ = false;
    ended_ = true;
}

void TForm_expres::BitBtn1Click() {
    if (running_) {
        // Only the shared flag is set here; the window stays open until the download returns.
        DownloadCancel = CancelRequested;
        return;
    }
    QDialog::reject();
}

void TForm_expres::reject() {
    if (running_) {
        DownloadCancel = CancelRequested;
        return;
    }
    QDialog::reject();
}

void TForm_expres::hideEvent(QHideEvent* event) {
    TFormBase::hideEvent(event);
    started_ = false; // the next showing downloads again
}

void TForm_expres::ClearLog() {
    // Every DownloadView call makes the widgets first, because the engine may report before the
    // window's contents exist.
    EnsureContents();
    Memo1->clear();
}

void TForm_expres::AddLogLine(const std::string& line) {
    EnsureContents();
    Memo1->appendPlainText(Q(line));
    // Scrolling to the maximum after each line keeps the newest log line in view.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TForm_expres::AppendToLastLogLine(const std::string& text) {
    EnsureContents();
    // textCursor returns a copy, so moving it to the end does not move the edit's own cursor. The
    // text is inserted without a line break and continues the last line.
    QTextCursor cursor = Memo1->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(Q(text));
}

void TForm_expres::SetProgressShown(bool shown) {
    EnsureContents();
    for (QWidget* w : {static_cast<QWidget*>(ProgressBar1), static_cast<QWidget*>(ProgressBar2),
                       static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4)})
        w->setVisible(shown);
}

void TForm_expres::SetBlockProgress(int percent) {
    EnsureContents();
    ProgressBar2->setValue(percent);
}

void TForm_expres::SetTotalProgress(int percent) {
    EnsureContents();
    ProgressBar1->setValue(percent);
}

void TForm_expres::SetButtonText(const std::string& text) {
    EnsureContents();
    BitBtn1->setText(Q(text));
}

} // namespace vrx
