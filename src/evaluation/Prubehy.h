#pragma once
// The time-course window: up to nine quantities of the loaded data file as
// curves against time, with zoom by a dragged span, the zoom history,
// scrolling by buttons, wheel and arrow keys, two cursors with read-outs, a
// read-out box that follows the pointer, manual axis ranges, and the
// picture saved, copied and printed. The view state lives in TimeCourse()
// (TimeCourseState.h); the picture is computed by BuildTimeCoursePicture and
// only painted here.
#include "evaluation/TimeCourseGeometry.h"
#include "evaluation/TimeCoursePainter.h"
#include "evaluation/TimeCourseState.h"
#include "shell/FormBase.h"

#include <QImage>
#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QTimer;
class QToolButton;

namespace vrx {

// The picture control: shows the picture and reports the mouse in its own
// pixels. A picture just drawn is shown as it is and packed once the events
// of the moment are done (a redraw is not slowed by it); the window then
// keeps the packed picture, a small part of the image's bytes.
class GraphCanvas : public QWidget {
    Q_OBJECT
public:
    explicit GraphCanvas(QWidget* parent);
    // Takes a picture just drawn.
    void SetPicture(QImage drawn);
    // Takes a picture already packed (a blank one).
    void SetPicture(PackedPicture packed);
    // The picture as an image (what is saved, copied and printed).
    QImage Picture() const;
    // True once the picture is packed.
    bool Packed() const { return fresh_.isNull(); }
    const PackedPicture& PackedForm() const { return packed_; }
signals:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void moved(Qt::KeyboardModifiers modifiers, int x, int y);
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Pack();

    QImage fresh_; // just drawn, not yet packed
    PackedPicture packed_;
    bool packDue_ = false;
};

class TForm_prubehy : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_prubehy(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void FormClose();
    void FormResize();

    // The picture from the view state and the option buttons.
    void RedrawTimeCourse();
    // Places and blanks the picture.
    void ClearTimeCoursePicture();
    void ClearReadout();
    void ShowReadoutLabels();

    void ScrollViewBack(float fraction);
    void ScrollViewForward(float fraction);
    void ZoomBack();
    void ZoomForward();
    void ZoomOut();
    void WholeFile();
    // Asks for the quantities again, keeping the shown time span.
    void SpeedButton1Click();
    // Manual axis ranges.
    void SpeedButton11Click();
    void CursorButtonClick(int cursor); // SpeedButton18 / SpeedButton19
    // Saves the picture (the dialog's file name, then SavePictureTo).
    void SpeedButton7Click();
    // Writes the picture to a file by its extension; a message for another
    // extension or a failed write. True when written.
    bool SavePictureTo(const std::string& path);
    void SpeedButton2Click(); // copy
    void SpeedButton8Click(); // print

    // Mouse work on the picture (picture coordinates).
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void Image1MouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

    // The picture as an image (what is saved, copied and printed).
    QImage Picture() const {
        EnsureContents();
        return Image1->Picture();
    }
    PlotRect Plot() const { return plot_; }
    GraphOptions Options() const;

    // Made with the window's contents (see BuildContents).
    GraphCanvas* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QFrame* Shape1 = nullptr;
    QFrame* Shape2 = nullptr;
    QFrame* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Labels[10] = {};           // Label1 .. Label10
    QToolButton* SpeedButton[22] = {}; // SpeedButton1 .. SpeedButton21 at their numbers

    // Mouse state.
    uint8_t BandActive = 0;
    int BandStartX = 0, BandStartY = 0;
    uint8_t PanelDragging = 0;
    uint8_t ReadoutDragging = 0;

protected:
    void BuildContents() override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* AddButton(int number, const QString& glyph, bool toggle, bool down);
    int ShowChild(TFormBase* child);
    void ChooseQuantities();
    void FillReadout(int32_t k);
    void PlaceShapes(int x, int y);

    PlotRect plot_;
    bool redrawing_ = false;
    bool childOpen_ = false;
    QTimer* resizeTimer_ = nullptr;
    QPoint dragOffset_;
};

extern TForm_prubehy* Form_prubehy;

// Opens the graph of the loaded data file (the main menu and the interval
// table's graph button); nothing when the file has fewer than two records.
void ShowTimeCourse();

} // namespace vrx
