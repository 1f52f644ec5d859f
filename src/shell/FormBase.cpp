#include "shell/FormBase.h"

#include <QApplication>
#include <QHideEvent>
#include <QMainWindow>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>

namespace vrx {

void NotifyActivated(QWidget* window) {
    if (auto* a = dynamic_cast<ActivatableForm*>(window))
        a->FormActivate();
}

void CentreOnScreen(QWidget* window) {
    QScreen* s = window->screen() ? window->screen() : QApplication::primaryScreen();
    if (!s)
        return;
    QRect g = s->geometry();
    window->move(g.x() + (g.width() - window->width()) / 2, g.y() + (g.height() - window->height()) / 2);
}

QSize FormOuterSize(const QWidget* window) {
    constexpr int FrameSides = 2 * 4, TitleAndBottom = 23 + 4, MenuBar = 19;
    if (auto* main = qobject_cast<const QMainWindow*>(window); main && main->centralWidget()) {
        QSize client = main->centralWidget()->size();
        return {client.width() + FrameSides, client.height() + TitleAndBottom + MenuBar};
    }
    return {window->width() + FrameSides, window->height() + TitleAndBottom};
}

QString QtFileFilter(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns =
            QStringLiteral("(") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + ')';
        // A description that already ends with its patterns (as the language
        // texts of the file types do) does not get them twice.
        out << (description.endsWith(patterns) ? description : description + ' ' + patterns);
    }
    if (parts.size() % 2 == 1 && !parts.back().isEmpty())
        out << parts.back();
    return out.join(QStringLiteral(";;"));
}

TFormBase::TFormBase(QWidget* parent) : QDialog(parent) {}

int TFormBase::ShowModal() {
    QWidget* opener = QApplication::activeModalWidget();
    if (!opener)
        opener = QApplication::activeWindow();
    if (!opener)
        opener = parentWidget() ? parentWidget()->window() : nullptr;
    modelessOpener_ = nullptr;
    setWindowModality(Qt::ApplicationModal);
    int result = exec();
    if (opener && opener != this && opener->isVisible())
        NotifyActivated(opener);
    return result;
}

void TFormBase::Show() {
    if (!isVisible()) {
        QWidget* opener = QApplication::activeWindow();
        modelessOpener_ = opener != this ? opener : nullptr;
    }
    show();
    raise();
    activateWindow();
}

void TFormBase::EnsureContents() const {
    if (contentsBuilt_)
        return;
    // Building is no change of what the window shows or holds: it completes
    // the window as its constructor would have.
    auto* self = const_cast<TFormBase*>(this);
    self->contentsBuilt_ = true;
    self->BuildContents();
}

void TFormBase::setVisible(bool visible) {
    if (visible)
        EnsureContents();
    QDialog::setVisible(visible);
}

void TFormBase::CentreOnScreen() {
    vrx::CentreOnScreen(this);
}

void TFormBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system (restoring a minimised
    // window); that is not an activation.
    if (!event->spontaneous())
        FormActivate();
}

void TFormBase::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Closing a window shown without modality brings its opener to the front
    // again, which is an activation of the opener. A spontaneous hide (the
    // window minimised) is not.
    if (event->spontaneous() || !modelessOpener_)
        return;
    QWidget* opener = modelessOpener_;
    modelessOpener_ = nullptr;
    if (opener->isVisible())
        NotifyActivated(opener);
}

} // namespace vrx
