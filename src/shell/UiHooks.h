#pragma once
// What the program's logic needs from the user interface, without depending on
// widgets: message boxes, letting pending window events run, progress and the
// default beep. The GUI installs a Qt implementation; tests install a recorder.
#include <string>

namespace vrx {

enum class MsgIcon { None, Information, Warning, Error, Question };

// Buttons of a message box (combinable).
enum MsgButton : unsigned {
    BtnOk = 1,
    BtnYes = 2,
    BtnNo = 4,
    BtnCancel = 8,
    BtnAbort = 16,
    BtnRetry = 32,
    BtnIgnore = 64
};
enum class MsgAnswer { Ok, Yes, No, Cancel, Abort, Retry, Ignore };

struct MessageRequest {
    std::string caption; // already looked up (UTF-8)
    std::string text;    // already looked up (UTF-8)
    int captionId = 0;   // language ids, 0 when the text is not from the table
    int textId = 0;
    MsgIcon icon = MsgIcon::None;
    unsigned buttons = BtnOk;
    int defaultButton = 0; // index of the default button in Ok/Yes/No/Cancel/Abort/Retry/Ignore order
};

class UiHooks {
public:
    virtual ~UiHooks() = default;
    virtual MsgAnswer Message(const MessageRequest& request) = 0;
    // Lets pending window events run (painting, clicks on Cancel buttons ...).
    virtual void ProcessEvents() = 0;
    virtual void Beep() = 0;
};

// The hooks in force. Without an installed implementation a silent default
// answers every question with its first button.
UiHooks& Ui();
void SetUiHooks(UiHooks* hooks);

// Message with caption and text from the language table.
MsgAnswer ShowMessage(int captionId, int textId, MsgIcon icon, unsigned buttons = BtnOk,
                      int defaultButton = 0);
// Message with a caption from the table and a text composed by the caller.
MsgAnswer ShowMessageText(int captionId, const std::string& text, MsgIcon icon, unsigned buttons = BtnOk,
                          int defaultButton = 0);
// Message whose text the caller composed from the language text `textId`
// and values (the id is kept for the record).
MsgAnswer ShowComposedMessage(int captionId, int textId, const std::string& text, MsgIcon icon,
                              unsigned buttons = BtnOk, int defaultButton = 0);
// A plain message window: one OK button and a text only.
void ShowPlainMessage(const std::string& text);
void ProcessPendingEvents();
void Beep();

// The one report of a text that is not a valid number or date; the caller
// keeps its former value.
void ShowConversionError(const std::string& badText);

} // namespace vrx
