#include "setup/CurrentsFile.h"

#include "shell/Format.h"
#include "shell/Packing.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"

namespace vrx {

std::string CurrentsFilePath() {
    return SettingsPath("currents.r20");
}

std::vector<float> DecodeCurrents(const std::vector<uint8_t>& bytes) {
    std::vector<float> currents;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        currents.push_back(ReadLeFloat(bytes.data() + i));
    return currents;
}

std::string EncodeCurrents(const std::vector<float>& currents) {
    std::string bytes(currents.size() * 4, '\0');
    for (size_t i = 0; i < currents.size(); ++i)
        WriteLeFloat(reinterpret_cast<uint8_t*>(bytes.data() + 4 * i), currents[i]);
    return bytes;
}

SettingsFileRead ReadCurrentsFile(std::vector<float>& currents) {
    const std::string path = CurrentsFilePath();
    if (!FileExists(path))
        return SettingsFileRead::Missing;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return SettingsFileRead::Unreadable;
    currents = DecodeCurrents(bytes);
    return SettingsFileRead::Ok;
}

bool WriteCurrentsFile(const std::vector<float>& currents, std::string* error) {
    return WriteWithBackup(CurrentsFilePath(), EncodeCurrents(currents), error);
}

std::vector<float> BuiltInCurrents() {
    return {5, 10, 20, 50, 100, 200, 500, 1000};
}

bool WriteCurrentsFileIfMissing() {
    const std::string path = CurrentsFilePath();
    return FileExists(path) || WriteFileAtomic(path, EncodeCurrents(BuiltInCurrents()));
}

std::string CurrentText(double amperes) {
    return FormatNumber(amperes, 1);
}

} // namespace vrx
