#pragma once
// The closing window: shown without border while the main window hangs up a
// modem call before the program ends. It has no handlers of its own; the main
// window drives its label and progress bar.
#include "shell/FormBase.h"

class QLabel;
class QProgressBar;

namespace vrx {

class TForm_konec : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_konec(QWidget* parent = nullptr);

    QLabel* Label1;
    QProgressBar* ProgressBar1; // 0 .. 100
};

extern TForm_konec* Form_konec;

} // namespace vrx
