#pragma once
// Set-up files (*.vko): the whole measurement set-up, so that several
// monitors can be programmed alike. 242 bytes, the tag "cf" first, numbers
// little-endian, singles IEEE-754, texts Windows-1250 in fields of 21 bytes
// that end with a zero byte. Reading checks the size, the tag and every
// value before anything is handed on; writing goes through the safe writer.
#include "setup/ProgramMeasurement.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrx {

constexpr size_t SetupFileSize = 242;
constexpr size_t SetupFileTextField = 21; // 20 characters and a zero byte

// The file's contents as the program holds them.
struct SetupFileRecord {
    SetupStart start;                                  // Datum_spusteni, Cas_spusteni
    bool startAtTime = false;                          // start mode 3 (RadioButton2); 1: RadioButton1
    uint16_t intervalSeconds = 60;                     // CSpinEdit1 x 60
    std::array<bool, SetupQuantityCount> quantities{}; // CheckBox1 .. CheckBox30
    bool ringMemory = false;                           // RadioButton4
    bool clockSync = false;                            // CheckBox31
    std::string name;                                  // Edit_nazev (UTF-8)
    std::string note;                                  // Edit_poznamka
    std::string operatorName;                          // Edit_meril
    bool phasePresentation = false;                    // RadioButton6
    float voltage = 0.0f; // VoltageLevels[chosen entry of ComboBox1], line-to-line volts
    // Numbers of the chosen entries of ComboBox2 .. ComboBox5 (I1, I2, I3, I0);
    // 0 for a box without a chosen entry.
    std::array<float, SetupInputCount> currents{};
    // Codes of the chosen probes of ComboBox6 .. ComboBox9.
    std::array<uint8_t, SetupInputCount> probeCodes{};
    std::array<bool, SetupInputCount> currentBoxVisible{}; // ComboBox2 .. ComboBox5 shown
    std::array<bool, SetupInputCount> probeBoxVisible{};   // ComboBox6 .. ComboBox9 shown
    bool differentCurrents = false;                        // CheckBox32
};

enum class SetupFileError {
    None,
    Size,   // not 242 bytes
    Mark,   // does not begin with "cf"
    Values, // a date, time, text or number that no set-up can hold
};

// The 242 bytes of a record. Texts longer than 20 Windows-1250 bytes are cut.
std::string EncodeSetupFile(const SetupFileRecord& record);
// The record of a file's bytes; nothing is returned unless every value is sound.
SetupFileError DecodeSetupFile(std::string_view bytes, SetupFileRecord& record);

// The record of the set-up window's state, checked first: the level must be
// chosen, each current box's text must be a number (an empty box is 0), the
// interval 1 to 60 minutes and the start a valid date and time. On a fault
// the reason is shown (conversion error or text 395) and nothing is returned.
std::optional<SetupFileRecord> MakeSetupFileRecord(const ProgrammingRequest& request,
                                                   const std::array<bool, SetupInputCount>& currentBoxVisible,
                                                   const std::array<bool, SetupInputCount>& probeBoxVisible);

// The plain fields of a loaded record put into a request (start, mode,
// interval in whole minutes kept within 1 to 60, quantities, memory, clock,
// texts, presentation); levels, currents and probes stay for the lists.
void ApplySetupFileRecord(const SetupFileRecord& record, ProgrammingRequest& request);

// Writes the file (temporary file, then renamed into place). A failure shows
// text 365 and leaves an existing file as it was.
bool SaveSetupFile(const std::string& path, const SetupFileRecord& record);
// Reads a file; a file that cannot be opened, has the wrong size or tag, or
// holds an impossible value shows its message (366, 367, 368, 396) and gives
// nothing, so the window is left unchanged.
std::optional<SetupFileRecord> LoadSetupFile(const std::string& path);

} // namespace vrx
