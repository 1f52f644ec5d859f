#pragma once
// The phasor window beside the live meter: shows the phasor picture that each
// meter refresh hands it, per phase or complete.
#include "live/LivePhasors.h"
#include "shell/FormBase.h"

class QAction;
class QMenu;

namespace vrx {

class PictureBox;

class TForm_fazory : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_fazory(QWidget* parent = nullptr);

    void FormCreate();
    void FormResize();
    // Caption of the menu, the meter's refresh on, the picture cleared.
    void FormActivate() override;
    void Doschrnky1Click();

    // The window's size for a view (1 per phase, 2 complete), outer pixels.
    void ResizeForView(int view);
    // Draws the pictures from the meter's values in the picture's present size.
    void ShowPhasorsPerPhase(const PhasorInput& in);
    void ShowPhasorDiagram(const PhasorInput& in);
    // The arrows of the last picture drawn.
    const std::vector<PhasorArrow>& Arrows() const { return arrows_; }

    PictureBox* Image1;
    QMenu* PopupMenu1;
    QAction* Doschrnky1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Present(const PhasorPicture& picture);
    std::vector<PhasorArrow> arrows_;
};

extern TForm_fazory* Form_fazory;

} // namespace vrx
