#include "shell/FormBase.h"

#include <QApplication>
#include <QBackingStore>
#include <QHideEvent>
#include <QList>
#include <QMainWindow>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>

namespace vrx {

namespace {

// The program window in front (see FormBase.h); null when none is.
QPointer<QWidget> inFront;
// Windows shown whose activation by the window system has not arrived yet
// while the window in front has not had its own: when one of them arrives,
// it is the late echo of a show that a later show has superseded.
QList<QPointer<QWidget>> echoesDue;

// A window under a modal window other than its own ancestor cannot take
// input; the window system may still report it active for a moment.
bool BlockedByModal(const QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != window && !modal->isAncestorOf(window);
}

void Deactivate(QWidget* window) {
    if (auto* a = dynamic_cast<ActivatableForm*>(window))
        a->FormDeactivate();
}

} // namespace

QWidget* WindowInFront() {
    return inFront;
}

void NotifyActivated(QWidget* window) {
    QWidget* before = inFront;
    inFront = window;
    if (before && before != window)
        Deactivate(before);
    if (auto* a = dynamic_cast<ActivatableForm*>(window))
        a->FormActivate();
}

void NotifyShown(QWidget* window) {
    echoesDue.removeAll(nullptr);
    if (!echoesDue.contains(window))
        echoesDue.append(window);
    NotifyActivated(window);
}

void NotifyWindowSystemActivation(QWidget* window) {
    if (!window)
        return;
    if (window == inFront) {
        // Every later activation is the user's.
        echoesDue.clear();
        return;
    }
    if (echoesDue.removeAll(window) > 0)
        return;
    if (!window->isVisible() || BlockedByModal(window))
        return;
    NotifyActivated(window);
}

void NotifyHidden(QWidget* window) {
    echoesDue.removeAll(window);
    if (!window || inFront != window)
        return;
    inFront = nullptr;
    Deactivate(window);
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
    QWidget* opener = WindowInFront();
    if (!opener)
        opener = QApplication::activeModalWidget();
    if (!opener)
        opener = QApplication::activeWindow();
    if (!opener)
        opener = parentWidget() ? parentWidget()->window() : nullptr;
    modelessOpener_ = nullptr;
    setWindowModality(Qt::ApplicationModal);
    int result = exec();
    // The opener is in front again, unless it has come to the front already
    // (the user clicked it while this window was open).
    if (opener && opener != this && opener->isVisible() && WindowInFront() != opener)
        NotifyActivated(opener);
    return result;
}

void TFormBase::Show() {
    if (!isVisible()) {
        QWidget* opener = WindowInFront() ? WindowInFront() : QApplication::activeWindow();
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
        NotifyShown(this);
}

void TFormBase::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide (the window minimised) is no closing.
    if (event->spontaneous())
        return;
    // Every window lives to the end of the program: a closed one gives back
    // the buffer it was drawn into (as large as the window), which the next
    // showing makes anew. Otherwise each window once opened would hold its
    // buffer to the end.
    if (isWindow())
        if (QBackingStore* store = backingStore(); store && store->size() != QSize(1, 1))
            store->resize(QSize(1, 1));
    const bool wasInFront = WindowInFront() == this;
    NotifyHidden(this);
    // Closing a window shown without modality while it is in front brings its
    // opener to the front again. (A modal window's opener comes to the front
    // when ShowModal returns.)
    QWidget* opener = modelessOpener_;
    modelessOpener_ = nullptr;
    if (wasInFront && opener && opener->isVisible())
        NotifyActivated(opener);
}

void TFormBase::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        NotifyWindowSystemActivation(this);
}

} // namespace vrx
