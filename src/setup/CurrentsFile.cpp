/*
 * Reads and writes currents.r20, the list of nominal current levels stored as 4-byte little-endian
 * singles. Reading checks that the file exists, caps its size, decodes it and rejects any
 * non-finite value before replacing the caller's list. Writing encodes the list and hands it to
 * the backup-keeping or atomic file writers. The built-in levels seed a missing file.
 */
#include "setup/CurrentsFile.h"

#include "shell/Format.h"
#include "shell/Packing.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"

#include <algorithm>
#include <cmath>

namespace vrx {

std::string CurrentsFilePath() {
    return SettingsPath("currents.r20");
}

std::vector<float> DecodeCurrents(const std::vector<uint8_t>& bytes) {
    std::vector<float> currents;
    // The loop stops when fewer than four bytes remain; for example, 10 bytes give two values and
    // the last 2 bytes are dropped.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        currents.push_back(ReadLeFloat(bytes.data() + i));
    return currents;
}

std::string EncodeCurrents(const std::vector<float>& currents) {
    // Four bytes per level; 8 levels give a 32-byte file.
    std::string bytes(currents.size() * 4, '\0');
    for (size_t i = 0; i < currents.size(); ++i)
        WriteLeFloat(reinterpret_cast<uint8_t*>(bytes.data() + 4 * i), currents[i]);
    return bytes;
}

SettingsFileRead ReadCurrentsFile(std::vector<float>& currents) {
    const std::string path = CurrentsFilePath();
    if (!EntryExists(path))
        return SettingsFileRead::Missing;
    std::vector<uint8_t> bytes;
    // Any outcome other than Read, including a file over CurrentsFileLimit, counts as unreadable.
    if (ReadFileUpTo(path, bytes, CurrentsFileLimit) != ReadOutcome::Read)
        return SettingsFileRead::Unreadable;
    std::vector<float> decoded = DecodeCurrents(bytes);
    // One infinite or NaN value rejects the whole file, and the caller's list is left unchanged.
    if (!std::all_of(decoded.begin(), decoded.end(), [](float c) { return std::isfinite(c); }))
        return SettingsFileRead::Unreadable;
    currents = std::move(decoded);
    return SettingsFileRead::Ok;
}

bool WriteCurrentsFile(const std::vector<float>& currents, std::string* error, bool* backupFailed) {
    return WriteWithBackup(CurrentsFilePath(), EncodeCurrents(currents), error, backupFailed);
}

std::vector<float> BuiltInCurrents() {
    return {5, 10, 20, 50, 100, 200, 500, 1000};
}

bool WriteCurrentsFileIfMissing() {
    const std::string path = CurrentsFilePath();
    // Because of the short-circuit, an existing file is never written over, whether it is readable
    // or not.
    return EntryExists(path) || WriteFileAtomic(path, EncodeCurrents(BuiltInCurrents()));
}

std::string CurrentText(double amperes) {
    return FormatNumber(amperes, 1);
}

} // namespace vrx
