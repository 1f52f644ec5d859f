#pragma once
// The current levels file currents.r20 in the settings folder: no header, a
// sequence of little-endian singles, one nominal current in amperes each. A
// trailing partial value is ignored.
#include "setup/LevelsFile.h"

#include <string>
#include <vector>

namespace vrx {

std::string CurrentsFilePath();
std::vector<float> DecodeCurrents(const std::vector<uint8_t>& bytes);
std::string EncodeCurrents(const std::vector<float>& currents);
// A currents file larger than this is no currents file.
constexpr uint64_t CurrentsFileLimit = 1u << 20;
// Reads currents.r20. A file that is too large, or holds a value that is not
// a finite number, is unreadable.
SettingsFileRead ReadCurrentsFile(std::vector<float>& currents);
// Writes currents.r20, keeping the previous file as currents.bak; a backup
// that cannot be made stops the save with `backupFailed` set.
bool WriteCurrentsFile(const std::vector<float>& currents, std::string* error = nullptr,
                       bool* backupFailed = nullptr);

// The current levels a fresh installation starts with.
std::vector<float> BuiltInCurrents();
// Writes currents.r20 with the built-in levels when the settings folder has
// none; an existing file, readable or not, is left alone.
bool WriteCurrentsFileIfMissing();

// A current level as the lists show it: one decimal, the locale's separator.
std::string CurrentText(double amperes);

} // namespace vrx
