/*
 * Converts layers.r20 between its fixed 56-byte records and LevelRecord values. DecodeLevels and
 * EncodeLevels do the byte work. ReadLevelsFile adds the existence, size-limit and finiteness
 * checks, and WriteLevelsFile keeps a backup of the old file. BuiltInLevels supplies the default
 * list, used by the editor when the file is missing and by WriteLevelsFileIfMissing.
 */
#include "setup/LevelsFile.h"

#include "shell/Packing.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vrx {

std::string LevelsFilePath() {
    return SettingsPath("layers.r20");
}

std::vector<LevelRecord> DecodeLevels(const std::vector<uint8_t>& bytes, size_t maxRecords, size_t* inFile) {
    // Integer division drops a trailing partial record: 120 bytes give two records and inFile 2,
    // and the last 8 bytes are ignored.
    const size_t count = bytes.size() / LevelRecordSize;
    if (inFile)
        *inFile = count;
    std::vector<LevelRecord> levels;
    for (size_t i = 0; i < std::min(count, maxRecords); ++i) {
        const uint8_t* r = bytes.data() + i * LevelRecordSize;
        const auto* name = reinterpret_cast<const char*>(r);
        LevelRecord level;
        // strnlen stops at 51 bytes, so a name with no terminator still stays inside its field.
        level.name = Cp1250ToUtf8(std::string_view(name, strnlen(name, LevelNameBytes)));
        level.value = ReadLeFloat(r + LevelValueOffset);
        level.option = r[LevelOptionOffset];
        levels.push_back(std::move(level));
    }
    return levels;
}

std::string EncodeLevels(const std::vector<LevelRecord>& levels) {
    // The zero fill supplies each name's terminator and padding. A name cut to 50 bytes always
    // leaves byte 50 zero, just before the value at 51.
    std::string bytes(levels.size() * LevelRecordSize, '\0');
    for (size_t i = 0; i < levels.size(); ++i) {
        auto* r = reinterpret_cast<uint8_t*>(bytes.data() + i * LevelRecordSize);
        std::string name = Utf8ToCp1250(levels[i].name).substr(0, LevelNameMaxChars);
        std::memcpy(r, name.data(), name.size());
        WriteLeFloat(r + LevelValueOffset, levels[i].value);
        r[LevelOptionOffset] = levels[i].option;
    }
    return bytes;
}

SettingsFileRead ReadLevelsFile(std::vector<LevelRecord>& levels, size_t maxRecords, size_t* inFile) {
    const std::string path = LevelsFilePath();
    if (!EntryExists(path))
        return SettingsFileRead::Missing;
    std::vector<uint8_t> bytes;
    // Any outcome other than a complete read within LevelsFileLimit makes the file unreadable.
    if (ReadFileUpTo(path, bytes, LevelsFileLimit) != ReadOutcome::Read)
        return SettingsFileRead::Unreadable;
    std::vector<LevelRecord> decoded = DecodeLevels(bytes, maxRecords, inFile);
    // A level's value becomes the nominal voltage programmed into the monitor.
    if (!std::all_of(decoded.begin(), decoded.end(),
                     [](const LevelRecord& l) { return std::isfinite(l.value); }))
        return SettingsFileRead::Unreadable;
    // The caller's list is replaced only after every value has passed.
    levels = std::move(decoded);
    return SettingsFileRead::Ok;
}

bool WriteLevelsFile(const std::vector<LevelRecord>& levels, std::string* error, bool* backupFailed) {
    return WriteWithBackup(LevelsFilePath(), EncodeLevels(levels), error, backupFailed);
}

std::vector<LevelRecord> BuiltInLevels() {
    return {{"230V", 398.3716857f, 1}, {"6kV", 6000.0f, 0},     {"10kV", 10000.0f, 0},  {"22kV", 22000.0f, 0},
            {"35kV", 35000.0f, 0},     {"110kV", 110000.0f, 1}, {"220kV", 220000.0f, 1}};
}

bool WriteLevelsFileIfMissing() {
    const std::string path = LevelsFilePath();
    // An existing entry is left alone. The new file is written without a backup, since there is no
    // old file to keep.
    return EntryExists(path) || WriteFileAtomic(path, EncodeLevels(BuiltInLevels()));
}

} // namespace vrx
