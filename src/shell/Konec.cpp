/*
 * Builds the borderless, fixed-size closing window with a bold centred label and a progress bar
 * from 0 to 100. ShowClosing shows it, paints its background in the palette's tooltip colour, sets
 * the text and empties the bar. SetClosingProgress then moves the bar and repaints it at once, so
 * each step appears even before control returns to the event loop.
 */
#include "shell/Konec.h"

#include <QLabel>
#include <QProgressBar>

namespace vrx {

TForm_konec* Form_konec = nullptr;

TForm_konec::TForm_konec(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_konec");
    setWindowTitle("Closing ...");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(313, 116);
    // Without this the Window colour set by ShowClosing would not be painted behind the widgets.
    setAutoFillBackground(true);

    Label1 = new QLabel("Ukončování ...", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 24, 281, 24);
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(16, 64, 281, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
}

void TForm_konec::ShowClosing(const QString& text) {
    show();
    QPalette tip = palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    setPalette(tip);
    Label1->setText(text);
    ProgressBar1->setValue(0);
}

void TForm_konec::SetClosingProgress(int percent) {
    ProgressBar1->setValue(percent);
    ProgressBar1->repaint();
}

} // namespace vrx
