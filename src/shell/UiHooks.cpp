#include "shell/UiHooks.h"

#include "shell/Language.h"

namespace vrx {
namespace {

class SilentUi : public UiHooks {
public:
    MsgAnswer Message(const MessageRequest& r) override {
        if (r.buttons & BtnYes)
            return MsgAnswer::Yes;
        return MsgAnswer::Ok;
    }
    void ProcessEvents() override {}
    void Beep() override {}
};

SilentUi silentUi;
UiHooks* current = &silentUi;

} // namespace

UiHooks& Ui() {
    return *current;
}
void SetUiHooks(UiHooks* hooks) {
    current = hooks ? hooks : &silentUi;
}

MsgAnswer ShowMessage(int captionId, int textId, MsgIcon icon, unsigned buttons, int defaultButton) {
    MessageRequest r;
    r.captionId = captionId;
    r.textId = textId;
    r.caption = GetText(captionId);
    r.text = GetText(textId);
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return current->Message(r);
}

MsgAnswer ShowMessageText(int captionId, const std::string& text, MsgIcon icon, unsigned buttons,
                          int defaultButton) {
    MessageRequest r;
    r.captionId = captionId;
    r.caption = captionId ? GetText(captionId) : std::string("VRX20");
    r.text = text;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return current->Message(r);
}

void ShowPlainMessage(const std::string& text) {
    MessageRequest r;
    r.caption = "VRX20";
    r.text = text;
    current->Message(r);
}

void ProcessPendingEvents() {
    current->ProcessEvents();
}
void Beep() {
    current->Beep();
}

void ShowConversionError(const std::string& badText) {
    ShowMessageText(0, "'" + badText + "' is not a valid value.", MsgIcon::Error);
}

} // namespace vrx
