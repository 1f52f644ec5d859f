#pragma once
// The common base of the program's windows. It gives every window the
// "activation" and "deactivation" events of one model, the same with and
// without a window manager:
//
// - One of the program's windows is "in front". A window comes to the front
//   when it is shown, when a window that it opened closes while in front,
//   and when the window system activates it while another of the program's
//   windows is in front (the user clicked from one window to another).
//   Coming to the front is the window's activation (FormActivate).
// - The window that was in front before is deactivated (FormDeactivate)
//   first; a window in front that is hidden is deactivated too.
// - The window system's activation of the window already in front changes
//   nothing: it arrives a moment after the show that brought the window to
//   the front, or when the user comes back from another application, which
//   is neither an activation nor a deactivation.
// - Message boxes, file and print dialogs and menus are not program windows:
//   they neither come to the front nor deactivate the window in front. A
//   window blocked by a modal window is not activated by the window system.
#include <QDialog>
#include <QPointer>
#include <QSize>

#include <string>

class QWidget;

namespace vrx {

// Implemented by every window that wants the activation event (the dialogs
// through TFormBase, the main window directly).
class ActivatableForm {
public:
    virtual ~ActivatableForm() = default;
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
};

// Brings `window` to the front: deactivates the window in front, then fires
// FormActivate of `window` when it is an activatable window.
void NotifyActivated(QWidget* window);
// `window` was shown (not restored by the window system): it comes to the
// front. The window system's activation that follows the show is awaited as
// its echo: when a later show has brought another window to the front
// meanwhile, that echo changes nothing.
void NotifyShown(QWidget* window);
// The window system made `window` its active window (QEvent::ActivationChange
// with isActiveWindow()): an activation when another window was in front.
void NotifyWindowSystemActivation(QWidget* window);
// `window` was hidden: deactivated when it was in front; nothing is in front
// then until a window comes to the front again.
void NotifyHidden(QWidget* window);
// The program window in front, or null.
QWidget* WindowInFront();

// Centres a window on its screen: left = (screen width - window width) / 2,
// top = (screen height - window height) / 2, halves cut toward zero, counted
// from the screen's own corner.
void CentreOnScreen(QWidget* window);

// The window's outer size as the windows' layout rules count it: the client
// area plus a frame of fixed size (4 pixels each side, a 23-pixel title bar,
// and 19 pixels for the menu bar of a main window), whatever frame the window
// system draws, so that every window is laid out alike everywhere.
QSize FormOuterSize(const QWidget* window);

// A file-dialog filter written as "description|*.ext" (pairs may repeat:
// "a|*.x|b|*.y") in Qt's form "description (*.ext);;b (*.y)". A description
// that already ends with "(*.ext)" is taken as it stands.
QString QtFileFilter(const std::string& filter);

class TFormBase : public QDialog, public ActivatableForm {
    Q_OBJECT
public:
    explicit TFormBase(QWidget* parent = nullptr);

    // Shows the window modally; returns the dialog result. When it closes,
    // the window that was in front before it (its opener) is activated again.
    int ShowModal();
    // Shows the window without making it modal. When it is closed or hidden
    // again, the window that was in front before it is activated again.
    void Show();
    // Centres the window on the screen, halves cut toward zero.
    void CentreOnScreen();

    // Builds the window's contents now unless they are built already. A
    // window with contents built apart calls it first in every public method
    // that uses them; showing the window calls it too.
    void EnsureContents() const;
    // Builds the contents first when the window is shown.
    void setVisible(bool visible) override;

protected:
    // The window's heavy contents (large widget trees, tables, pictures),
    // built once, before the window is first shown or first used, rather
    // than in its constructor: every window is created at start-up and most
    // are never opened. A window overrides it only where that is worth it,
    // and only with what nothing outside the window reaches before it is
    // shown except through EnsureContents.
    virtual void BuildContents() {}
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<QWidget> modelessOpener_; // set while shown by Show()
    bool contentsBuilt_ = false;
};

} // namespace vrx
