#include "shell/FormBase.h"

#include <QApplication>
#include <QScreen>
#include <QShowEvent>

namespace vrx {

void NotifyActivated(QWidget* window) {
    if (auto* a = dynamic_cast<ActivatableForm*>(window))
        a->FormActivate();
}

TFormBase::TFormBase(QWidget* parent) : QDialog(parent) {}

int TFormBase::ShowModal() {
    QWidget* opener = QApplication::activeModalWidget();
    if (!opener)
        opener = QApplication::activeWindow();
    if (!opener)
        opener = parentWidget() ? parentWidget()->window() : nullptr;
    setWindowModality(Qt::ApplicationModal);
    int result = exec();
    if (opener && opener != this && opener->isVisible())
        NotifyActivated(opener);
    return result;
}

void TFormBase::Show() {
    show();
    raise();
    activateWindow();
}

void TFormBase::CentreOnScreen() {
    QScreen* s = screen() ? screen() : QApplication::primaryScreen();
    if (!s)
        return;
    QRect g = s->geometry();
    move((g.width() - width()) / 2, (g.height() - height()) / 2);
}

void TFormBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system (restoring a minimised
    // window); that is not an activation.
    if (!event->spontaneous())
        FormActivate();
}

} // namespace vrx
