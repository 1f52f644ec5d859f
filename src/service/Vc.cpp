/*
 * Builds the serial-number dialog and runs its two actions. "Zjistit" asks the monitor for its
 * identity and puts the serial number into the spin box. "Zadat" asks for confirmation, sends the
 * number with SendSerialNumber, then programs the USB bridge identity with the same number and
 * reports the outcome. The dialog is accepted only when BitBtn2Click returns true.
 */
#include "service/Vc.h"

#include "link/IdentityCommands.h"
#include "link/RangeCommands.h"
#include "service/UsbIdentity.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace vrx {

TForm_vc* Form_vc = nullptr;

namespace {
// This text id is used both as the message's text id and as the key for the question's translated
// wording.
constexpr int ConfirmSerialText = 2915;
} // namespace

TForm_vc::TForm_vc(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_vc");
    setWindowTitle(QString::fromUtf8("Výrobní číslo"));
    setFixedSize(396, 225);

    QFont bold = font();
    bold.setBold(true);
    Label4 = MakeLabel(this, "Label4", QString::fromUtf8("Výrobní číslo přístroje:"), 16, 20, 220);
    Label4->setFont(bold);
    // The range 0 .. 65535 matches uint16_t, so the cast in BitBtn2Click never wraps.
    CSpinEdit1 = MakeSpinEdit(this, "CSpinEdit1", 0, 65535, 0, 244, 16, 100);
    CSpinEdit1->setFont(bold);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 56, 380, 100);
    Label1 = MakeLabel(this, "Label1", QString(), 16, 64, 364, 16);
    Label2 = MakeLabel(this, "Label2", QString(), 16, 84, 364, 16);
    Label3 = MakeLabel(this, "Label3", QString(), 16, 104, 364, 44);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("Zjistit"), 8, 180, 120, 27);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Zadat"), 138, 180, 120, 27);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("Zrušit"), 268, 180, 120, 27);
    BitBtn2->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // A false result leaves the dialog open, for example when the user answers No to a question.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (BitBtn2Click())
            accept();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TForm_vc::FormCreate() {
    CentreOnScreen();
}

void TForm_vc::FormActivate() {
    // Every activation applies the caption texts again, including the three explanatory labels,
    // which are built empty.
    ApplyCaptions({{this, 1980},
                   {Label4, 1981},
                   {BitBtn1, 1982},
                   {BitBtn2, 1983},
                   {BitBtn3, 1984},
                   {Label1, 1985},
                   {Label2, 1986},
                   {Label3, 1987}});
}

void TForm_vc::BitBtn1Click() {
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    // The field changes only on a non-negative result; after a failed identify it keeps its
    // previous value.
    if (IdentifyDevice(serial, state, further, text, 1) >= 0)
        CSpinEdit1->setValue(serial);
}

bool TForm_vc::BitBtn2Click() {
    const auto serial = static_cast<uint16_t>(CSpinEdit1->value());
    // A monitor takes its number only once: nothing is sent before the user
    // has confirmed the number as it will be written.
    const std::string question =
        GetTextOr(ConfirmSerialText, "Přístroj přijme výrobní číslo jen jednou a později je nelze změnit. "
                                     "Zapsat do přístroje toto výrobní číslo?") +
        "\n\n" + std::to_string(serial);
    // The question ends with the number itself, for example "...\n\n1234", so the user confirms
    // the exact value that will be sent.
    if (ShowComposedMessage(1980, ConfirmSerialText, question, MsgIcon::Question, BtnYes | BtnNo, 1) !=
        MsgAnswer::Yes)
        return false;
    // One that refuses it may still
    // need its bridge programmed, so the user decides.
    if (SendSerialNumber(serial) != 0 &&
        ShowMessage(1980, 2810, MsgIcon::Question, BtnYes | BtnNo, 1) != MsgAnswer::Yes)
        return false;
    // The bridge gets the same number whether or not the monitor accepted it, provided the user
    // chose to go on.
    switch (ProgramUsbIdentity(serial)) {
    case UsbIdentityOutcome::Programmed:
        ShowMessage(1980, 2812, MsgIcon::Information);
        break;
    case UsbIdentityOutcome::NoUsbLink:
        ShowMessage(1980, 2811, MsgIcon::Error);
        break;
    case UsbIdentityOutcome::Failed: // reported by the bridge layer
        break;
    }
    // True even after NoUsbLink or Failed, so the dialog closes once the outcome has been
    // reported.
    return true;
}

} // namespace vrx
