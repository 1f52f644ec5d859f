#pragma once
// The emulated monitor's memories, live values, running statistics, settings
// and constants: the state behind the memory, live, settings and range
// commands. Kept in the monitor's own terms (wire order, raw hundredths),
// independent of how the program holds the same records.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vrxsim {

constexpr size_t FlashSize = 2 * 1024 * 1024;
constexpr size_t FlashBlockSize = 64 * 1024;
constexpr size_t EepromSize = 1024;
constexpr size_t SramSize = 256;
constexpr size_t FirmwareSize = 128 * 1024;
constexpr size_t FirmwareBlock = 64;
// The top 4 KiB of the program memory hold the monitor's boot loader: "sv"
// refuses every block from here on.
constexpr size_t FirmwareProtectedStart = 0x1F000;

struct MemoryState {
    std::vector<uint8_t> flash = std::vector<uint8_t>(FlashSize, 0xFF); // erased
    std::array<uint8_t, EepromSize> eeprom{};
    std::array<uint8_t, SramSize> sram{};
    // The program memory in the order "rd" returns it.
    std::vector<uint8_t> firmware = std::vector<uint8_t>(FirmwareSize, 0xFF);
    // "fw" switches the update mode on; a reset ("rs") ends it. The mode
    // holds while the monitor's reset count is the one seen by "fw".
    bool updateModeRequested = false;
    int resetCountAtUpdate = 0;
    int updateRequests = 0; // "fw" received
    int blocksWritten = 0;  // "sv" accepted
    // "sv" refuses blocks from here on (tests move it to make a write fail
    // halfway).
    size_t protectedStart = FirmwareProtectedStart;

    // The pointers of "*p".
    uint8_t recordLength = 0;
    uint32_t startAddress = 0;
    uint32_t writeAddress = 0;
    uint8_t ringFlag = 0;
    uint8_t fullFlag = 0;
    uint16_t interval = 0;
};

// One input of the live signal: a sine of `rms`, shifted by `phaseDeg`; its
// waveform samples are scaled so that the instantaneous value `fullScale`
// gives 1023.
struct SineInput {
    float rms = 0.0f;       // of the fundamental
    float phaseDeg = 0.0f;  // of the fundamental
    float fullScale = 1.0f; // peak value that sample 1023 stands for
    // RMS of harmonic k (index k, 2 .. 20; 0 and 1 unused), each shifted by k
    // times the fundamental's phase.
    std::array<float, 21> harmonicRms{};
    bool reversed = false; // a probe mounted the wrong way round: the signal inverted
};

constexpr int SimWaveformChannels = 7;

struct LiveState {
    // Inputs in the channel order of "V": 0 the fourth input, 1-3 I1..I3,
    // 4-6 U1..U3.
    std::array<SineInput, SimWaveformChannels> inputs{};
    float frequency = 50.0f;

    // What "AK" sends: U1..U3, the fourth input, I1..I3, active, reactive and
    // apparent power of L1..L3, the angles of the currents against the
    // voltages (degrees), the power factors of L1..L3, the frequency.
    std::array<float, 23> values{};
    uint8_t status = 1;
    uint8_t voltageMode = 1;

    // What "V" sends per channel, and its further byte.
    std::array<std::array<int16_t, 64>, SimWaveformChannels> waveforms{};
    uint8_t waveformByte = 0;

    // "HU" U1..U3 and "HI" I0..I3: minutes per class (24 bits on the wire).
    std::array<std::array<uint32_t, 14>, 7> histograms{};
    // "EX": value in hundredths of a percent and year - 2000, month, day,
    // hour, minute, second.
    struct Extreme {
        uint16_t value = 0;
        std::array<uint8_t, 6> time{};
    };
    std::array<Extreme, 11> extremes{};
    // "P1" rows 0-6 and "P2" rows 7-9, hundredths; the two further bytes of "P1".
    std::array<std::array<uint16_t, 15>, 10> quarterHours{};
    uint8_t ringPosition = 0;
    uint8_t quarterHourByte = 0;
    // "PR".
    std::array<float, 14> averages{};

    uint8_t displayPhaseMode = 1; // "sf"
    char selectedChannel = 0;     // character of the last "x"
};

// Recomputes the live values and waveforms from `inputs` and `frequency`.
void ApplySines(LiveState& live);
// A monitor on a 230 V network with currents of 50 A lagging by 30 degrees,
// and statistics with recognisable numbers.
LiveState DefaultLiveState();

struct SettingsState {
    // The set-up of "ks"/"k?", in the wire's order of fields.
    uint8_t startHour = 0, startMinute = 0, startSecond = 0;
    uint8_t startDay = 1, startMonth = 1, startYear = 9;
    uint8_t startMode = 1;
    uint16_t interval = 600;
    std::array<uint8_t, 30> quantityFlags{};
    uint8_t memoryMode = 0;
    uint16_t spareHundredths = 0;
    uint8_t clockSync = 0;
    std::array<uint8_t, 20> name{}, note{}, operatorName{};
    uint8_t phaseFlag = 1;

    std::array<uint8_t, 43> display{};

    // Relay limits in wire order (maxima U1..U3, minima U1..U3, maxima
    // I0..I3), hundredths of a percent; the energy limit's bit pattern.
    std::array<uint16_t, 10> relayLimits{};
    uint32_t energyBits = 0;

    // GSM record: texts as their Windows-1250 bytes.
    std::array<uint8_t, 64> gsmText{};
    std::array<uint8_t, 64> gsmEmail{};
    std::array<uint8_t, 13> gsmNumber{};
    std::array<uint8_t, 17> gsmOptions{};
    std::array<uint8_t, 10> gsmReserved{}; // as the last "gw" brought them
    std::string modemText = "SIM900 R11.0";

    uint32_t phaseShiftBits = 0; // "uc"/"u?": a float in radians
    // "BB" sets the option, "bb" clears it; an "ER" code other than 0 makes
    // both refused with that code.
    uint8_t optionBb = 0;
    int optionBbCount = 0;
    uint8_t optionBbRefusal = 0;
};

struct RangeState {
    // "c?": nominal voltage, the further float, correction values 2..33,
    // currents I1, I2, I3, I0, probe codes I1, I2, I3, I0, sensor offset.
    float recNominalVoltage = 398.3717f;
    float recFurther = 1.0f;
    std::array<float, 32> corrections{};
    std::array<float, 4> recCurrents{100.0f, 100.0f, 100.0f, 100.0f}; // I1, I2, I3, I0
    std::array<uint8_t, 4> recProbes{1, 1, 1, 1};                     // I1, I2, I3, I0
    float recSensorOffset = 0.0f;

    // "m?"/"cr": nominal voltage, currents I1, I2, I3, I0, sensor offset,
    // phase flag, probe codes I0, I1, I2, I3.
    float meterNominalVoltage = 398.3717f;
    std::array<float, 4> meterCurrents{100.0f, 100.0f, 100.0f, 100.0f}; // I1, I2, I3, I0
    float meterSensorOffset = 0.0f;
    uint8_t meterPhaseFlag = 1;
    std::array<uint8_t, 4> meterProbes{1, 1, 1, 1}; // I0, I1, I2, I3

    std::array<uint8_t, 9> hardware{1, 1, 1, 1, 1, 1, 0, 1, 1};
    uint8_t hardwareTail = 0; // the tenth byte of the last "hs"

    // "Bb": the error code answered for input x range (0 = OK), and what was
    // asked. A monitor whose hardware option byte 7 is not 1 cannot control
    // RC-LOOP probes and refuses every "Bb".
    std::array<std::array<uint8_t, 4>, 4> probeTestCodes{};
    std::vector<std::pair<uint8_t, uint8_t>> probeTests;
};

struct CommandSetState {
    MemoryState memory;
    LiveState live = DefaultLiveState();
    SettingsState settings;
    RangeState ranges;
};

struct MonitorState;
// Copies a FLASH image (at most 2 MiB; the rest stays erased) into the
// monitor. False when the image is larger than the FLASH.
bool LoadFlashImage(MonitorState& state, std::span<const uint8_t> image);
// The same from a file; false when it cannot be read or is too large.
bool LoadFlashImageFile(MonitorState& state, const std::string& path);
// True while the monitor is in its firmware-update mode.
bool InFirmwareUpdateMode(const MonitorState& state);

} // namespace vrxsim
