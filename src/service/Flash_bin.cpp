/*
 * Runs the FLASH dump window, which acts as its own FlashDumpView. FormActivate defers
 * DumpFlashToFile until the window is on screen. That method picks the file, confirms any
 * overwrite and hands itself to DumpFlash, which reports through SetStatus and SetProgress and
 * polls CancelRequested. While running_ is set, the cancel button and the close event only raise
 * FlashDumpCancel. The window closes only once the dump has returned.
 */
#include "service/Flash_bin.h"

#include "shell/Language.h"
#include "shell/SafeFile.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace vrx {

TForm_FLASH_BIN* Form_FLASH_BIN = nullptr;

TForm_FLASH_BIN::TForm_FLASH_BIN(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_FLASH_BIN");
    setWindowTitle(QString::fromUtf8("Uložení paměti FLASH"));
    setFixedSize(420, 170);
    Label1 = MakeLabel(this, "Label1", QString::fromUtf8("Soubor:"), 12, 12, 80);
    Label2 = MakeLabel(this, "Label2", QString::fromUtf8("žádný"), 96, 12, 312);
    Label3 = MakeLabel(this, "Label3", QString::fromUtf8("Stav:"), 12, 36, 80);
    Label4 = MakeLabel(this, "Label4", QString::fromUtf8("Čekání"), 96, 36, 312, 32);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its picture is decoded when the dump first shows it.
    Animate1 = MakeLabel(this, "Animate1", "", 12, 76, 32, 32);
    Animate1->hide();
    ProgressBar1 = MakeProgressBar(this, "ProgressBar1", 56, 84, 352, 16);
    ProgressBar1->hide();
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("Zrušit"), 308, 130, 100, 27);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    SaveDialog1.Prepare(this, [](QFileDialog* dialog) {
        dialog->setObjectName("SaveDialog1");
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix("bin");
        // The window asks itself before it replaces a file.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    });
    FormCreate();
}

void TForm_FLASH_BIN::FormCreate() {
    CentreOnScreen();
}

void TForm_FLASH_BIN::FormActivate() {
    // A reactivation during a running dump must not start a second one.
    if (running_)
        return;
    // The dump runs once the window is on screen, so that its progress shows.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the window may have been hidden, or a dump started, before the
        // timer fired.
        if (isVisible() && !running_)
            DumpFlashToFile();
    });
}

void TForm_FLASH_BIN::DumpFlashToFile() {
    running_ = true;
    ApplyCaptions(
        {{this, 1600}, {Label1, 1601}, {Label2, 1602}, {Label3, 1603}, {Label4, 1616}, {BitBtn1, 1604}});
    SaveDialog1->setNameFilter(QtFileFilter(GetText(2440) + "|*.bin"));
    SaveDialog1->selectFile(QString());
    // The icon is fetched only once and reused on later dumps.
    if (Animate1->pixmap().isNull())
        Animate1->setPixmap(StandardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    Animate1->show();
    std::string path;
    // The test hook comes first; otherwise an accepted dialog with a selection supplies the path.
    if (ChooseFile)
        path = ChooseFile();
    else if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        path = S(SaveDialog1->selectedFiles().first());
    Label2->setText(Q(path));
    // No file chosen: status 1605 is shown and the window closes.
    if (path.empty()) {
        Label4->setText(T(1605));
        running_ = false;
        reject();
        return;
    }
    // Only Yes replaces an existing file; No and Cancel close the window.
    if (FileExists(path) &&
        ShowMessage(1607, 1606, MsgIcon::Information, BtnYes | BtnNo | BtnCancel, 1) != MsgAnswer::Yes) {
        BitBtn1->setText(T(1608));
        running_ = false;
        reject();
        return;
    }
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    outcome_ = DumpFlash(path, *this);
    // A file failure with nothing written closes the window; once some bytes were written, the
    // window stays open with its status.
    if (outcome_.end == FlashDumpEnd::FileFailed && outcome_.bytesWritten == 0) {
        BitBtn1->setText(T(1608));
        running_ = false;
        reject();
        return;
    }
    // After NoReply the gauge, the icon and the button caption are left as they are.
    if (outcome_.end != FlashDumpEnd::NoReply)
        Finish();
    running_ = false;
}

void TForm_FLASH_BIN::Finish() {
    ProgressBar1->hide();
    Animate1->hide();
    BitBtn1->setText(T(1608));
}

void TForm_FLASH_BIN::SetStatus(const std::string& text) {
    Label4->setText(Q(text));
}

void TForm_FLASH_BIN::SetProgress(int percent) {
    ProgressBar1->setValue(percent);
}

// While the dump runs, the button only raises the flag that DumpFlash reads through
// CancelRequested; otherwise it closes the window.
void TForm_FLASH_BIN::BitBtn1Click() {
    if (running_)
        FlashDumpCancel = true;
    else
        reject();
}

// Clears the cancel flag so the next dump does not start already cancelled.
void TForm_FLASH_BIN::FormClose() {
    Animate1->hide();
    FlashDumpCancel = false;
}

void TForm_FLASH_BIN::closeEvent(QCloseEvent* event) {
    if (running_) {
        // Closing the window while the dump runs asks to cancel it instead.
        FlashDumpCancel = true;
        event->ignore();
        return;
    }
    FormClose();
    TFormBase::closeEvent(event);
}

// reject hides the dialog rather than closing it, so the cleanup also runs here.
void TForm_FLASH_BIN::hideEvent(QHideEvent* event) {
    FormClose();
    TFormBase::hideEvent(event);
}

} // namespace vrx
