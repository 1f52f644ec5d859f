/*
 * Routes every message box, event pump and beep to the UiHooks in force, with a silent fallback
 * when none or null is installed. The Show helpers build a MessageRequest, looking up texts in the
 * language table by id and stripping accelerator marks from captions. They then pass the request
 * to Message on the current hooks.
 */
#include "shell/UiHooks.h"

#include "shell/Language.h"

namespace vrx {
namespace {

class SilentUi : public UiHooks {
public:
    MsgAnswer Message(const MessageRequest& r) override {
        // Answers Yes whenever Yes is offered and Ok otherwise, so logic that runs without a GUI
        // takes the affirmative path.
        if (r.buttons & BtnYes)
            return MsgAnswer::Yes;
        return MsgAnswer::Ok;
    }
    void ProcessEvents() override {}
    void Beep() override {}
};

SilentUi silentUi;
UiHooks* current = &silentUi;

// A message box's caption shows no accelerator: captions shared with menu
// items ("&Help") lose their marks ("&&" stands for one "&").
std::string CaptionText(int captionId) {
    const std::string text = GetText(captionId);
    std::string caption;
    for (size_t i = 0; i < text.size(); ++i) {
        // An '&' followed by another character is skipped and that character kept: "&Help" gives
        // "Help" and "&&" gives "&". A trailing '&' stays.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        caption += text[i];
    }
    return caption;
}

} // namespace

UiHooks& Ui() {
    return *current;
}
void SetUiHooks(UiHooks* hooks) {
    current = hooks ? hooks : &silentUi;
}

namespace {

MsgAnswer Send(int captionId, int textId, std::string caption, std::string text, MsgIcon icon,
               unsigned buttons, int defaultButton) {
    MessageRequest r;
    r.captionId = captionId;
    r.textId = textId;
    r.caption = std::move(caption);
    r.text = std::move(text);
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return current->Message(r);
}

} // namespace

MsgAnswer ShowMessage(int captionId, int textId, MsgIcon icon, unsigned buttons, int defaultButton) {
    return Send(captionId, textId, CaptionText(captionId), GetText(textId), icon, buttons, defaultButton);
}

MsgAnswer ShowMessageText(int captionId, const std::string& text, MsgIcon icon, unsigned buttons,
                          int defaultButton) {
    // Caption id 0 means there is no caption from the table, so the program name stands in.
    return Send(captionId, 0, captionId ? CaptionText(captionId) : std::string("VRX20"), text, icon, buttons,
                defaultButton);
}

MsgAnswer ShowComposedMessage(int captionId, int textId, const std::string& text, MsgIcon icon,
                              unsigned buttons, int defaultButton) {
    return Send(captionId, textId, CaptionText(captionId), text, icon, buttons, defaultButton);
}

// Bypasses Send, so the request keeps its defaults: one OK button, no icon and both ids 0.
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
