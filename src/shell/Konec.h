#pragma once
// The closing window: shown without border while the main window hangs up a
// modem call before the program ends. The main window shows it with its text
// and moves its bar through the two functions below.
#include "shell/FormBase.h"

#include <QString>

class QLabel;
class QProgressBar;

namespace vrx {

class TForm_konec : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_konec(QWidget* parent = nullptr);

    // Shows the window in the info colour with `text` and an empty bar.
    void ShowClosing(const QString& text);
    // Moves the bar (0 .. 100) and repaints it at once.
    void SetClosingProgress(int percent);

    QLabel* Label1;
    QProgressBar* ProgressBar1; // 0 .. 100
};

extern TForm_konec* Form_konec;

} // namespace vrx
