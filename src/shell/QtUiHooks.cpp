/*
 * Puts the UI hooks onto Qt. Message builds a modal QMessageBox over the active window, adds one
 * button for each flag that is set, in a fixed order, and maps the clicked button back to its
 * answer. ProcessEvents and Beep pass straight to QApplication. InstallQtUiHooks registers one
 * function-local static instance.
 */
#include "shell/QtUiHooks.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vrx {

MsgAnswer QtUiHooks::Message(const MessageRequest& r) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(r.caption));
    box.setText(QString::fromStdString(r.text));
    switch (r.icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        break;
    }
    // Buttons are listed in flag order, so defaultButton is an index into this list: with BtnYes
    // and BtnNo set, index 1 is No.
    std::vector<std::pair<QPushButton*, MsgAnswer>> buttons;
    auto add = [&](unsigned flag, QMessageBox::StandardButton sb, MsgAnswer a) {
        if (r.buttons & flag)
            buttons.emplace_back(box.addButton(sb), a);
    };
    add(BtnOk, QMessageBox::Ok, MsgAnswer::Ok);
    add(BtnYes, QMessageBox::Yes, MsgAnswer::Yes);
    add(BtnNo, QMessageBox::No, MsgAnswer::No);
    add(BtnCancel, QMessageBox::Cancel, MsgAnswer::Cancel);
    add(BtnAbort, QMessageBox::Abort, MsgAnswer::Abort);
    add(BtnRetry, QMessageBox::Retry, MsgAnswer::Retry);
    add(BtnIgnore, QMessageBox::Ignore, MsgAnswer::Ignore);
    // A request with none of these flags still gets an Ok button, so the box can be closed.
    if (buttons.empty())
        buttons.emplace_back(box.addButton(QMessageBox::Ok), MsgAnswer::Ok);
    if (r.defaultButton >= 0 && static_cast<size_t>(r.defaultButton) < buttons.size())
        box.setDefaultButton(buttons[static_cast<size_t>(r.defaultButton)].first);
    box.exec();
    for (auto& [b, a] : buttons)
        if (box.clickedButton() == b)
            return a;
    // Closed with Escape or the title bar: the least committal answer.
    if (r.buttons & BtnCancel)
        return MsgAnswer::Cancel;
    if (r.buttons & BtnAbort)
        return MsgAnswer::Abort;
    if (r.buttons & BtnNo)
        return MsgAnswer::No;
    return MsgAnswer::Ok;
}

void QtUiHooks::ProcessEvents() {
    QApplication::processEvents();
}
void QtUiHooks::Beep() {
    QApplication::beep();
}

void InstallQtUiHooks() {
    // Static, so the registered hooks outlive every caller; repeated calls register the same
    // instance.
    static QtUiHooks hooks;
    SetUiHooks(&hooks);
}

} // namespace vrx
