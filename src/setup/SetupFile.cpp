/*
 * Reads and writes a set-up as a fixed-size binary record. The record begins with the mark 'c','f'
 * and has little-endian integers and floats at fixed offsets, plus zero-terminated CP1250 text
 * fields. EncodeSetupFile and DecodeSetupFile convert between bytes and SetupFileRecord, and
 * decoding refuses bad sizes, marks or values. MakeSetupFileRecord builds a record from a
 * ProgrammingRequest after checking the level, currents, interval and start, and
 * ApplySetupFileRecord copies a loaded record's scheduling and text fields back into a request.
 * SaveSetupFile and LoadSetupFile add the file access and show a message for each failure.
 */
#include "setup/SetupFile.h"

#include "shell/DateTime.h"
#include "shell/Packing.h"
#include "shell/ProbeNames.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"
#include "shell/UiHooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vrx {

namespace {

// Byte offsets of the file's fields.
constexpr size_t OffHour = 2, OffMinute = 3, OffSecond = 4, OffDay = 5, OffMonth = 6, OffYear = 7;
// Year, interval and each float take more than one byte: the year uses 7 and 8, the interval 10
// and 11, the voltage 109 to 112, and the four currents 113 to 128. The text fields lie 21 bytes
// apart.
constexpr size_t OffStartMode = 9, OffInterval = 10, OffQuantities = 12, OffMemoryMode = 42;
constexpr size_t OffClockSync = 44, OffName = 45, OffNote = 66, OffOperator = 87, OffPhase = 108;
constexpr size_t OffVoltage = 109, OffCurrents = 113, OffProbes = 129, OffCurrentVisible = 133;
constexpr size_t OffProbeVisible = 137, OffDifferentCurrents = 141;
// Encoding writes only these two values, but decoding treats any byte other than 1 as a timed
// start.
constexpr uint8_t StartImmediately = 1, StartAtTime = 3;
// Decoding refuses a probe code above this.
constexpr uint8_t HighestProbeCode = 14;

constexpr int CaptionSetup = 363;
constexpr int TextCannotCreate = 365;
constexpr int TextCannotOpen = 366;
constexpr int TextWrongSize = 367;
constexpr int TextWrongMark = 368;
constexpr int TextNoLevel = 395;
constexpr int TextDamaged = 396;

// At most one byte less than the field is copied, and the buffer is zeroed, so each field keeps a
// terminating zero and longer text is cut. CP1250 is single-byte, so the cut falls between whole
// characters.
void PutText(uint8_t* field, const std::string& utf8) {
    std::string bytes = Utf8ToCp1250(utf8);
    std::memcpy(field, bytes.data(), std::min(bytes.size(), SetupFileTextField - 1));
}

// The text of a field up to its zero byte; false when the field has none.
bool TakeText(const uint8_t* field, std::string& out) {
    const uint8_t* end = std::find(field, field + SetupFileTextField, uint8_t{0});
    // A field with no zero byte inside it makes DecodeSetupFile return Values.
    if (end == field + SetupFileTextField)
        return false;
    out = Cp1250ToUtf8(
        std::string_view(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field)));
    return true;
}

// Zero is a sound current; negative, NaN and infinite values are not.
bool SoundCurrent(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

} // namespace

std::string EncodeSetupFile(const SetupFileRecord& r) {
    // Starting from zeros leaves every byte that is not written below at 0.
    std::vector<uint8_t> b(SetupFileSize, 0);
    b[0] = 'c';
    b[1] = 'f';
    b[OffHour] = static_cast<uint8_t>(r.start.hour);
    b[OffMinute] = static_cast<uint8_t>(r.start.minute);
    b[OffSecond] = static_cast<uint8_t>(r.start.second);
    b[OffDay] = static_cast<uint8_t>(r.start.day);
    b[OffMonth] = static_cast<uint8_t>(r.start.month);
    // The year is kept to 16 bits; MakeSetupFileRecord refuses a year above 0xFFFF.
    WriteLe16(&b[OffYear], static_cast<uint16_t>(r.start.year));
    b[OffStartMode] = r.startAtTime ? StartAtTime : StartImmediately;
    // The interval is stored in seconds, while the request holds minutes.
    WriteLe16(&b[OffInterval], r.intervalSeconds);
    for (size_t i = 0; i < r.quantities.size(); ++i)
        b[OffQuantities + i] = r.quantities[i] ? 1 : 0;
    b[OffMemoryMode] = r.ringMemory ? 1 : 0;
    b[OffClockSync] = r.clockSync ? 1 : 0;
    PutText(&b[OffName], r.name);
    PutText(&b[OffNote], r.note);
    PutText(&b[OffOperator], r.operatorName);
    b[OffPhase] = r.phasePresentation ? 1 : 0;
    WriteLeFloat(&b[OffVoltage], r.voltage);
    for (size_t i = 0; i < SetupInputCount; ++i) {
        WriteLeFloat(&b[OffCurrents + 4 * i], r.currents[i]);
        b[OffProbes + i] = r.probeCodes[i];
        b[OffCurrentVisible + i] = r.currentBoxVisible[i] ? 1 : 0;
        b[OffProbeVisible + i] = r.probeBoxVisible[i] ? 1 : 0;
    }
    b[OffDifferentCurrents] = r.differentCurrents ? 1 : 0;
    return std::string(b.begin(), b.end());
}

// Checks run in order: size, mark, then values. `out` is assigned only on success, so a failed
// decode leaves it as it was.
SetupFileError DecodeSetupFile(std::string_view bytes, SetupFileRecord& out) {
    if (bytes.size() != SetupFileSize)
        return SetupFileError::Size;
    if (bytes[0] != 'c' || bytes[1] != 'f')
        return SetupFileError::Mark;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    SetupFileRecord r;
    r.start =
        SetupStart{ReadLe16(b + OffYear), b[OffMonth], b[OffDay], b[OffHour], b[OffMinute], b[OffSecond]};
    // The start's parts must form a date and time that EncodeDateTime accepts; otherwise the file
    // counts as damaged.
    if (!EncodeDateTime(DateTimeParts{r.start.year, r.start.month, r.start.day, r.start.hour, r.start.minute,
                                      r.start.second, 0}))
        return SetupFileError::Values;
    r.startAtTime = b[OffStartMode] != StartImmediately;
    r.intervalSeconds = ReadLe16(b + OffInterval);
    for (size_t i = 0; i < r.quantities.size(); ++i)
        r.quantities[i] = b[OffQuantities + i] != 0;
    r.ringMemory = b[OffMemoryMode] != 0;
    r.clockSync = b[OffClockSync] != 0;
    if (!TakeText(b + OffName, r.name) || !TakeText(b + OffNote, r.note) ||
        !TakeText(b + OffOperator, r.operatorName))
        return SetupFileError::Values;
    r.phasePresentation = b[OffPhase] != 0;
    r.voltage = ReadLeFloat(b + OffVoltage);
    // The voltage must be finite and above zero.
    if (!std::isfinite(r.voltage) || r.voltage <= 0.0f)
        return SetupFileError::Values;
    for (size_t i = 0; i < SetupInputCount; ++i) {
        r.currents[i] = ReadLeFloat(b + OffCurrents + 4 * i);
        r.probeCodes[i] = b[OffProbes + i];
        if (!SoundCurrent(r.currents[i]) || r.probeCodes[i] > HighestProbeCode)
            return SetupFileError::Values;
        r.currentBoxVisible[i] = b[OffCurrentVisible + i] != 0;
        r.probeBoxVisible[i] = b[OffProbeVisible + i] != 0;
    }
    r.differentCurrents = b[OffDifferentCurrents] != 0;
    out = r;
    return SetupFileError::None;
}

std::optional<SetupFileRecord> MakeSetupFileRecord(const ProgrammingRequest& q,
                                                   const std::array<bool, SetupInputCount>& currentBoxVisible,
                                                   const std::array<bool, SetupInputCount>& probeBoxVisible) {
    const SetupChoices& c = q.choices;
    // Checks run in order: level, then each current, then interval and start. The first failure
    // shows its message and returns nothing.
    if (c.levelIndex < 0 || static_cast<size_t>(c.levelIndex) >= c.voltageLevels.size()) {
        ShowMessage(CaptionSetup, TextNoLevel, MsgIcon::Error);
        return std::nullopt;
    }
    SetupFileRecord r;
    for (size_t i = 0; i < SetupInputCount; ++i) {
        const std::string& text = c.currentTexts[i];
        // A blank current box is stored as 0; a box with text must parse to a sound current.
        if (text.find_first_not_of(" \t") == std::string::npos) {
            r.currents[i] = 0.0f;
        } else if (std::optional<float> v = ParseCurrentText(text); v && SoundCurrent(*v)) {
            r.currents[i] = *v;
        } else {
            ShowConversionError(text);
            return std::nullopt;
        }
        r.probeCodes[i] = ParseProbeName(c.probeTexts[i]).code;
    }
    // The interval must be 1 to 60 minutes; the same conversion message, naming the interval, is
    // shown for every failure in this check.
    if (q.intervalMinutes < 1 || q.intervalMinutes > 60 ||
        !EncodeDateTime(DateTimeParts{q.start.year, q.start.month, q.start.day, q.start.hour, q.start.minute,
                                      q.start.second, 0}) ||
        q.start.year > 0xFFFF) {
        ShowConversionError(std::to_string(q.intervalMinutes));
        return std::nullopt;
    }
    r.start = q.start;
    r.startAtTime = q.startAtTime;
    // At most 60 * 60 = 3600, which fits in 16 bits.
    r.intervalSeconds = static_cast<uint16_t>(q.intervalMinutes * 60);
    r.quantities = q.quantities;
    r.ringMemory = q.ringMemory;
    r.clockSync = q.clockSync;
    r.name = q.name;
    r.note = q.note;
    r.operatorName = q.operatorName;
    r.phasePresentation = c.phasePresentation;
    // This index was checked against the level list at the start.
    r.voltage = c.voltageLevels[static_cast<size_t>(c.levelIndex)];
    r.currentBoxVisible = currentBoxVisible;
    r.probeBoxVisible = probeBoxVisible;
    r.differentCurrents = c.differentCurrents;
    return r;
}

// The voltage, currents, probe codes and box visibility are not copied here.
void ApplySetupFileRecord(const SetupFileRecord& r, ProgrammingRequest& q) {
    q.start = r.start;
    q.startAtTime = r.startAtTime;
    // Integer division and then the clamp: 90 s gives 1 minute, 0 s is raised to 1, and 7200 s is
    // cut to 60.
    q.intervalMinutes = std::clamp(r.intervalSeconds / 60, 1, 60);
    q.quantities = r.quantities;
    q.ringMemory = r.ringMemory;
    q.clockSync = r.clockSync;
    q.name = r.name;
    q.note = r.note;
    q.operatorName = r.operatorName;
    q.choices.phasePresentation = r.phasePresentation;
    q.choices.differentCurrents = r.differentCurrents;
}

bool SaveSetupFile(const std::string& path, const SetupFileRecord& record) {
    // The text is encoded fully before the write begins; a failed write shows the "cannot create"
    // message.
    if (!WriteFileAtomic(path, EncodeSetupFile(record))) {
        ShowMessage(CaptionSetup, TextCannotCreate, MsgIcon::Error);
        return false;
    }
    return true;
}

std::optional<SetupFileRecord> LoadSetupFile(const std::string& path) {
    std::string bytes;
    // A file larger than a set-up is refused at once; a shorter one is read and then refused by
    // DecodeSetupFile's size check.
    switch (ReadFileUpTo(path, bytes, SetupFileSize)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::TooLarge:
        ShowMessage(CaptionSetup, TextWrongSize, MsgIcon::Error);
        return std::nullopt;
    case ReadOutcome::CannotOpen:
        ShowMessage(CaptionSetup, TextCannotOpen, MsgIcon::Error);
        return std::nullopt;
    }
    SetupFileRecord record;
    // Each decode error has its own message; only None returns the record.
    switch (DecodeSetupFile(bytes, record)) {
    case SetupFileError::None:
        return record;
    case SetupFileError::Size:
        ShowMessage(CaptionSetup, TextWrongSize, MsgIcon::Error);
        break;
    case SetupFileError::Mark:
        ShowMessage(CaptionSetup, TextWrongMark, MsgIcon::Error);
        break;
    case SetupFileError::Values:
        ShowMessage(CaptionSetup, TextDamaged, MsgIcon::Error);
        break;
    }
    return std::nullopt;
}

} // namespace vrx
