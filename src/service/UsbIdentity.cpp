/*
 * Builds the USB bridge's EEPROM identity record and writes it over the open USB link.
 * ProgramUsbIdentity turns the serial number into its decimal text, checks that a USB link is
 * open, then erases the EEPROM, asks for the user-area size and programs the record, stopping at
 * the first status that CheckFtStatus reports as failed.
 */
#include "service/UsbIdentity.h"

#include "link/LinkState.h"
#include "link/PortLayer.h"

namespace vrx {

std::string BridgeSerialText(uint16_t serial) {
    // std::to_string gives no leading zeros, so serial 42 becomes "42".
    return std::to_string(serial);
}

FT_PROGRAM_DATA BridgeIdentity(const char* serialText) {
    FT_PROGRAM_DATA d;
    d.Signature1 = 0x00000000;
    d.Signature2 = 0xFFFFFFFF;
    d.Version = 2;
    d.VendorId = 0x0403;
    d.ProductId = 0x6001;
    d.Manufacturer = BridgeManufacturer;
    d.ManufacturerId = BridgeManufacturerId;
    d.Description = BridgeDescription;
    // Only the pointer is stored, so the caller's string must stay alive until the record has been
    // programmed.
    d.SerialNumber = serialText;
    d.MaxPower = 44;
    d.PnP = 1;
    d.SelfPowered = 1;
    d.RemoteWakeup = 1;
    d.Rev4 = 1;
    d.SerNumEnable = 1;
    d.USBVersion = 0x0110;
    d.RIsD2XX = 1;
    return d;
}

UsbIdentityOutcome ProgramUsbIdentity(uint16_t serial) {
    // serialText lives until this function returns, so the pointer stored in the identity record
    // stays valid through FT_EE_Program.
    const std::string serialText = BridgeSerialText(serial);
    // All three are checked before any bridge call, so nothing is erased when there is no open USB
    // link.
    if (!LinkIsOpen() || !OpenLinkIsUsb() || !LinkUsbHandle())
        return UsbIdentityOutcome::NoUsbLink;
    const FT_HANDLE handle = LinkUsbHandle();
    // The erase comes before programming; any later failure returns Failed with the EEPROM already
    // erased.
    if (CheckFtStatus(FT_EraseEE(handle), 1) != 0)
        return UsbIdentityOutcome::Failed;
    uint32_t userAreaSize = 0;
    if (CheckFtStatus(FT_EE_UASize(handle, &userAreaSize), 1) != 0)
        return UsbIdentityOutcome::Failed;
    const FT_PROGRAM_DATA identity = BridgeIdentity(serialText.c_str());
    if (CheckFtStatus(FT_EE_Program(handle, &identity), 1) != 0)
        return UsbIdentityOutcome::Failed;
    return UsbIdentityOutcome::Programmed;
}

} // namespace vrx
