#pragma once
// The splash window shown while the program creates its windows, and the
// program's own pictures of the monitor.
#include "shell/FormBase.h"

#include <QImage>

namespace vrx {

class TForm_splash : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_splash(QWidget* parent = nullptr);
    void FormCreate();

    // The background picture as read from its JPEG file (a drawn one when the
    // file is missing or damaged).
    const QImage& Background() const { return background_; }
    const QString& Footer() const { return footer_; }
    // Whether the window has been painted since it was made.
    bool Painted() const { return painted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage background_;
    QString footer_; // the maker's line
    bool painted_ = false;
};

extern TForm_splash* Form_splash;

// Client size of the splash window.
constexpr int SplashWidth = 304;
constexpr int SplashHeight = 237;
// The splash picture shipped with the program, relative to its data folder.
inline constexpr const char* SplashPictureFile = "pictures/splash.jpg";

// The splash window's background: a light field with a measuring grid and the
// three phase voltages as sine waves. Needs no fonts, so it is drawn without a
// running application as well (the picture file is made from it).
QImage DrawSplashBackground(QSize size = QSize(SplashWidth, SplashHeight));
// The monitor of device version 0, 1 or 2 (body colours differ), and the
// picture shown when no monitor answers: the monitor greyed and crossed out.
QImage DrawDevicePicture(int version, QSize size);
QImage DrawNoDevicePicture(QSize size);

} // namespace vrx
