/*
 * Chooses the folder a save dialog opens in and builds a file name from a printout title.
 * SetDialogDataFile and RememberDialogChoice fill two pieces of shared state: the data file's path
 * and each dialog's last folder. SaveDialogStart passes them and $HOME to SaveDialogStartFolder,
 * which checks each candidate with ExistingFolder. FileNameFromTitle shares no state with the
 * rest.
 */
#include "shell/FileDialogPlaces.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>

namespace vrx {
namespace {

namespace fs = std::filesystem;

// A title of up to this many bytes makes the whole name (file systems take 255).
constexpr size_t kMaxNameBytes = 120;

// The path is made absolute when it is set, so a later change of working folder does not move it;
// it is empty until a file is set.
std::string dataFile;
std::map<std::string, std::string> lastChoices; // dialog name -> folder

// A bare name such as "a.pdf" has an empty parent, so it counts as having no folder.
std::string FolderOf(const std::string& file) {
    if (file.empty())
        return {};
    return fs::path(file).parent_path().string();
}

bool ExistingFolder(const std::string& path) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    return fs::is_directory(path, ec);
}

} // namespace

std::string SaveDialogStartFolder(const std::string& dataFile, const std::string& lastChosenFolder,
                                  const std::string& homeFolder,
                                  const std::function<bool(const std::string&)>& isFolder) {
    for (const std::string& folder : {FolderOf(dataFile), lastChosenFolder, homeFolder})
        if (!folder.empty() && isFolder(folder))
            return folder;
    return {};
}

void SetDialogDataFile(const std::string& path) {
    std::error_code ec;
    // On failure the path is kept as given; an empty path stays empty.
    const fs::path whole = path.empty() ? fs::path() : fs::absolute(path, ec);
    dataFile = ec ? path : whole.string();
}

void RememberDialogChoice(const std::string& dialog, const std::string& chosenFile) {
    // A chosen file with no folder part leaves that dialog's earlier choice in place.
    if (const std::string folder = FolderOf(chosenFile); !folder.empty())
        lastChoices[dialog] = folder;
}

std::string SaveDialogStart(const std::string& dialog) {
    const auto last = lastChoices.find(dialog);
    // An unset HOME becomes "", which the rule passes over.
    const char* home = std::getenv("HOME");
    return SaveDialogStartFolder(dataFile, last == lastChoices.end() ? std::string() : last->second,
                                 home ? home : "", ExistingFolder);
}

// Example: " a/b\tc  " gives "a_b c": the leading blank is dropped, '/' becomes '_', the tab
// becomes a blank, and the trailing blanks are trimmed.
std::string FileNameFromTitle(const std::string& title, const std::string& extension) {
    std::string name;
    for (const char c : title) {
        const auto b = static_cast<unsigned char>(c);
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        const bool refused =
            b < 0x20 || b == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        const char put = blank ? ' ' : refused ? '_' : c;
        if (put == ' ' && (name.empty() || name.back() == ' '))
            continue;
        name += put;
    }
    // name[cut] is the first byte past the 120 kept; while it is a continuation byte the cut steps
    // back. For example, with 119 ASCII bytes followed by a two-byte character, the cut falls at
    // 119.
    if (name.size() > kMaxNameBytes) {
        size_t cut = kMaxNameBytes;
        // Back to the first byte of a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    // The trim runs after the cut, because the cut may leave a blank or dot at the end.
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    size_t lead = 0;
    while (lead < name.size() && (name[lead] == ' ' || name[lead] == '.'))
        ++lead;
    name.erase(0, lead);
    if (name.empty())
        name = "VRX20";
    return name + extension;
}

} // namespace vrx
