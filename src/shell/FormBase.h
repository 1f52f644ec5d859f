#pragma once
// The common base of the program's windows. It gives every window the
// "activation" event: the window is shown, or a window that it opened
// modally closes and it is in front again. Switching to another application
// and back is not an activation.
#include <QDialog>

class QWidget;

namespace vrx {

// Implemented by every window that wants the activation event (the dialogs
// through TFormBase, the main window directly).
class ActivatableForm {
public:
    virtual ~ActivatableForm() = default;
    virtual void FormActivate() {}
};

// Fires FormActivate of `window` when it is an activatable window.
void NotifyActivated(QWidget* window);

class TFormBase : public QDialog, public ActivatableForm {
    Q_OBJECT
public:
    explicit TFormBase(QWidget* parent = nullptr);

    // Shows the window modally; returns the dialog result. When it closes,
    // the window that was in front before it (its opener) is activated again.
    int ShowModal();
    // Shows the window without making it modal.
    void Show();
    // Centres the window on the screen, halves cut toward zero.
    void CentreOnScreen();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace vrx
