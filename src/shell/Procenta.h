#pragma once
// A progress pop-up for copying data: a label, a progress bar and a small
// copy animation. It is created with the other windows; no command shows it.
#include "shell/FormBase.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace vrx {

// The copy animation: a sheet travelling from one folder to the other.
class CopyAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr int StopFrame = 20; // frames of one pass
    explicit CopyAnimation(QWidget* parent = nullptr);
    void Play();
    void Stop();
    bool Active() const;
    int Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    int frame_ = 0;
};

class TForm_procenta : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_procenta(QWidget* parent = nullptr);
    void FormActivate() override;
    void FormHide();

    QLabel* Label1;
    QProgressBar* ProgressBar1; // 0 .. 100
    CopyAnimation* Animate1;

protected:
    void hideEvent(QHideEvent* event) override;
};

extern TForm_procenta* Form_procenta;

} // namespace vrx
