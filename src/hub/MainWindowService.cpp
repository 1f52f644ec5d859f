// The main window's service commands: the device information sheet, the
// memory dumps, the channel switch and the hardware options.
#include "hub/Vrx_20_hlavni_panel.h"
#include "link/DeviceStatus.h"
#include "link/IdentityCommands.h"
#include "service/Eeprom.h"
#include "service/Flash_bin.h"
#include "service/Hardware.h"
#include "service/Informace.h"
#include "service/Kanal.h"
#include "service/Sram.h"

#include <QAction>

namespace vrx {

// Informaceopstroji2 is the copy of the device information item in the pictures' pop-up menu, so
// both items share one handler.
void TForm1::ConnectServiceCommands() {
    Connect(Informaceopstroji1, &TForm1::Informaceopstroji1Click);
    Connect(Informaceopstroji2, &TForm1::Informaceopstroji1Click);
    Connect(StaenFLASHdoBIN1, &TForm1::StaenFLASHdoBIN1Click);
    Connect(StaenEEPROMdoBIN1, &TForm1::StaenEEPROMdoBIN1Click);
    Connect(StaenSRAMdoBIN1, &TForm1::StaenSRAMdoBIN1Click);
    Connect(Pepnutkanlu1, &TForm1::Pepnutkanlu1Click);
    Connect(FunkcepodporovanHW1, &TForm1::FunkcepodporovanHW1Click);
}

void TForm1::Informaceopstroji1Click() {
    RefreshDeviceStatus();
    if (Form_informace)
        Form_informace->ShowModal();
}

// The FLASH, EEPROM and SRAM dumps all take the same steps: identify, refresh, then open their
// window if it exists.
void TForm1::StaenFLASHdoBIN1Click() {
    IdentifyForCommand();
    RefreshDeviceStatus();
    if (Form_FLASH_BIN)
        Form_FLASH_BIN->ShowModal();
}

void TForm1::StaenEEPROMdoBIN1Click() {
    IdentifyForCommand();
    RefreshDeviceStatus();
    if (Form_eeprom)
        Form_eeprom->ShowModal();
}

void TForm1::StaenSRAMdoBIN1Click() {
    IdentifyForCommand();
    RefreshDeviceStatus();
    if (Form_sram)
        Form_sram->ShowModal();
}

// The identification must return 0, or nothing happens. A non-zero state asks question 38/39, and
// a yes calls SetDeviceMode(0, 1). A second identification then has to report state 0 before the
// channel window opens. For example, state 2 with a "no" answer leaves the state non-zero, and the
// handler returns without a window.
void TForm1::Pepnutkanlu1Click() {
    // No status refresh: the channel switch talks to the monitor as it is.
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    if (IdentifyDevice(serial, state, further, text, 1) != 0)
        return;
    if (state != 0 && AskYes(38, 39))
        SetDeviceMode(0, 1);
    if (IdentifyDevice(serial, state, further, text, 1) != 0 || state != 0)
        return;
    if (Form_kanal)
        Form_kanal->ShowModal();
}

void TForm1::FunkcepodporovanHW1Click() {
    RefreshDeviceStatus();
    if (Form_hardware)
        Form_hardware->ShowModal();
}

// SetServiceMode calls this with the service mode's new state. Nothing happens while the hardware
// window does not exist.
void TForm1::SetHardwareServiceControls(bool on) {
    if (Form_hardware)
        Form_hardware->SetServiceControls(on);
}

} // namespace vrx
