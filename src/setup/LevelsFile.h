#pragma once
// The voltage levels file layers.r20 in the settings folder: no header, a
// sequence of 56-byte records (a 51-byte zero-terminated Windows-1250 name,
// the line-to-line voltage as a little-endian single, an option byte: 1 for
// phase presentation). A trailing partial record is ignored.
#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

constexpr size_t LevelRecordSize = 56;
constexpr size_t LevelNameBytes = 51;
constexpr size_t LevelNameMaxChars = 50;
constexpr size_t LevelValueOffset = 51;
constexpr size_t LevelOptionOffset = 55;
// A levels file larger than this is no levels file (far more records than
// any list holds).
constexpr uint64_t LevelsFileLimit = 1u << 20;

struct LevelRecord {
    std::string name; // UTF-8
    float value = 0;  // line-to-line voltage in volts
    uint8_t option = 0;
};

std::string LevelsFilePath();

// The records of a file's bytes, at most `maxRecords` of them; `inFile` gets
// the number of whole records the bytes hold.
std::vector<LevelRecord> DecodeLevels(const std::vector<uint8_t>& bytes, size_t maxRecords,
                                      size_t* inFile = nullptr);
// The bytes of a levels file (names cut to 50 characters).
std::string EncodeLevels(const std::vector<LevelRecord>& levels);

enum class SettingsFileRead { Ok, Missing, Unreadable };
// Reads layers.r20 (at most `maxRecords` records). A file that is too large,
// or holds a value that is not a finite number, is unreadable.
SettingsFileRead ReadLevelsFile(std::vector<LevelRecord>& levels, size_t maxRecords,
                                size_t* inFile = nullptr);
// Writes layers.r20, keeping the previous file as layers.bak; a backup that
// cannot be made stops the save with `backupFailed` set.
bool WriteLevelsFile(const std::vector<LevelRecord>& levels, std::string* error = nullptr,
                     bool* backupFailed = nullptr);

// The levels the editor offers while there is no layers.r20.
std::vector<LevelRecord> BuiltInLevels();

// Writes layers.r20 with the built-in levels when the settings folder has
// none, so that a fresh installation offers its levels to the set-up window
// at once. An existing file, readable or not, is left alone.
bool WriteLevelsFileIfMissing();

} // namespace vrx
