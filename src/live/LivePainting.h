#pragma once
// Painting of the live pictures (waveforms, phasors, spectrum, the live
// statistics' histogram and graph) and the picture control that shows them.
#include "live/LiveGeometry.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QMenu;

namespace vrx {

// A 0xBBGGRR colour as a QColor.
QColor BgrColour(uint32_t bgr);
// A white canvas of the picture's size with everything of it painted in its
// order.
QImage PaintPicture(const Picture& picture);

// A picture control: shows its image at the top-left corner, offers its
// pop-up menu and reports double clicks.
class PictureBox : public QWidget {
public:
    PictureBox(QWidget* parent, const char* name, int x, int y, int w, int h);
    void SetImage(QImage image);
    // The picture shown; white and of the control's size before the first SetImage.
    const QImage& Image() const;
    QMenu* PopupMenu = nullptr;
    std::function<void()> DoubleClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    mutable QImage image_;
    QSize canvas_; // the size of the white canvas shown before the first picture
};

} // namespace vrx
