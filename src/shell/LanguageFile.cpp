#include "shell/LanguageFile.h"

#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"
#include "shell/UiHooks.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

namespace vrx {
namespace {

constexpr int kLanguageCaptionId = 80;   // caption of the message, and of the window's label
constexpr int kBadLanguageTextId = 81;   // "bad line in the language file"
constexpr int kDamagedFileTextId = 2510; // "the file %1 is damaged at line %2"
constexpr int kFallbackTextId = 2498;    // "the chosen file cannot be used, English is shown"
constexpr int kRefusedTextId = 2499;     // "not a language file, the language stays"

// The stored choice whose failure was last reported, so that the window's
// reload on every activation does not repeat the message.
std::string reportedFallback;
// The damaged file last reported (its path and a hash of its bytes): the
// window's reload of the same bytes on every activation does not repeat the
// message. A new choice, and the first load, forget it.
struct DamageReport {
    std::string path;
    size_t bytesHash = 0;
    bool operator==(const DamageReport&) const = default;
};
std::optional<DamageReport> reportedDamage;

// The table that the splash's peek read: the start-up's load reads the same
// file next, and the same bytes give the same table, so the load takes it
// instead of parsing the file a second time. Any other read drops it.
struct KeptTable {
    std::string path, bytes;
    LanguageParseResult parsed;
};
std::optional<KeptTable> keptTable;

// Reads and parses a language file. Empty when it cannot be read, is too
// short, or gives no text at all (damaged lines give none): then it is no language file, and installing
// it would leave every caption and message empty. `bytesRead` receives the
// file's bytes.
std::optional<LanguageParseResult> ReadLanguageTable(const std::string& path,
                                                     std::string* bytesRead = nullptr) {
    std::string bytes;
    const bool read = ReadFileUpTo(path, bytes, kMaxLanguageFileBytes) == ReadOutcome::Read &&
                      bytes.size() >= kMinLanguageFileBytes;
    std::optional<KeptTable> kept = std::move(keptTable);
    keptTable.reset();
    if (!read)
        return std::nullopt;
    LanguageParseResult parsed = kept && kept->path == path && kept->bytes == bytes
                                     ? std::move(kept->parsed)
                                     : ParseLanguageFile(bytes);
    if (bytesRead)
        *bytesRead = std::move(bytes);
    bool anyText = false;
    for (size_t k = 0; k < parsed.given.size(); ++k)
        anyText = anyText || (parsed.given[k] && !parsed.table.texts[k].empty());
    if (!anyText)
        return std::nullopt;
    return parsed;
}

// Line content less one CR before its end (mend: never another character).
std::string_view WithoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// A decimal integer: optional leading blanks, an optional sign, digits and
// nothing else, within the 32-bit range.
std::optional<int32_t> ParseDecimalId(std::string_view s) {
    size_t k = 0;
    while (k < s.size() && s[k] == ' ')
        ++k;
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
        negative = s[k] == '-';
        ++k;
    }
    if (k == s.size())
        return std::nullopt;
    int64_t v = 0;
    for (; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9')
            return std::nullopt;
        v = v * 10 + (s[k] - '0');
        if (v > static_cast<int64_t>(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return std::nullopt;
    return static_cast<int32_t>(v);
}

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

LanguageParseResult ParseLanguageFile(std::string_view bytes) {
    LanguageParseResult result;
    LanguageTable& table = result.table;
    std::vector<bool> inPlace; // the text came from the line in its id's own place
    size_t pos = 0;
    int lineNo = 0;
    int textLines = 0;
    while (pos < bytes.size()) {
        ++lineNo;
        const size_t lf = bytes.find('\n', pos);
        const size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        const size_t next = lf == std::string_view::npos ? bytes.size() : lf + 1;
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = next;

        if (line.substr(0, 2) == "//")
            continue; // comment
        if (!line.empty() && line[0] == '#') {
            table.name = Cp1250ToUtf8(WithoutCr(line.substr(1)));
            continue;
        }
        if (line.empty() || (line == "\r" && lf != std::string_view::npos))
            continue; // empty line, LF or CR LF

        // A text line, damaged or not, takes the next place.
        ++textLines;
        auto damaged = [&] {
            if (result.damagedLine == 0)
                result.damagedLine = lineNo;
        };
        const size_t eq = line.find('=');
        const std::string_view idText = line.substr(0, eq == std::string_view::npos ? 0 : eq);
        const auto id = eq != std::string_view::npos && idText.size() <= kMaxLanguageIdChars
                            ? ParseDecimalId(idText)
                            : std::nullopt;
        if (!id || *id < 1 || *id > kMaxLanguageId) {
            damaged();
            continue;
        }
        const bool atPlace = *id == textLines;
        if (!atPlace)
            damaged();
        const size_t item = static_cast<size_t>(*id) - 1;
        if (item >= table.texts.size()) {
            for (size_t k = table.texts.size(); k <= item; ++k) {
                table.texts.emplace_back("-");
                table.ids.push_back(std::to_string(k + 1));
            }
            result.given.resize(item + 1, false);
            inPlace.resize(item + 1, false);
        }
        // The first text of an id stays, unless a later one stands in the
        // id's own place and the first does not.
        if (result.given[item] && (inPlace[item] || !atPlace))
            continue;
        std::string_view text = WithoutCr(line.substr(eq + 1));
        if (text.size() > kMaxLanguageTextChars)
            text = text.substr(0, kMaxLanguageTextChars);
        table.texts[item] = Cp1250ToUtf8(text);
        table.ids[item] = Cp1250ToUtf8(idText);
        result.given[item] = true;
        inPlace[item] = atPlace;
    }
    return result;
}

std::string LanguageChoicePath() {
    return SettingsPath(kLanguageChoiceFile);
}

bool StoreLanguageChoice(const std::string& path) {
    return WriteFileAtomic(LanguageChoicePath(), path);
}

namespace {

// The language file that jazyk.r20 names, looked for where LoadLanguageFile
// looks; the shipped English file when there is no choice yet (stored as the
// choice when `storeFreshChoice`). Empty when there is nothing to read.
std::string ChosenLanguageFile(bool storeFreshChoice) {
    const std::string choicePath = LanguageChoicePath();
    std::string path;
    // Only a choice that does not exist at all is written: whatever else
    // stands at that name (a named pipe, say) is left alone.
    if (!EntryExists(choicePath)) {
        // A fresh start names the shipped English file, so the program comes
        // up in English; when jazyk.r20 cannot be written it still loads it.
        path = FindDataFile(kDefaultLanguageFile);
        if (!path.empty() && storeFreshChoice)
            StoreLanguageChoice(path);
        return path;
    }
    if (ReadFileUpTo(choicePath, path, kMaxLanguageChoiceBytes) != ReadOutcome::Read)
        return {};
    // The choice is bare text; a line end typed after it by hand is no part
    // of the path.
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();

    if (path.empty() || !FileExists(path)) {
        // The language file is looked for in the program's folder, then among
        // the language files shipped with the program (an installed program
        // keeps them in its data folder, not in the settings folder).
        const std::string name = FileNamePart(path);
        path = ProgramDir() + name;
        if (!FileExists(path) && !name.empty()) {
            const std::string shipped = FindDataFile("lang/" + name);
            if (!shipped.empty() && FileExists(shipped))
                path = shipped;
        }
    }
    return path;
}

// The texts in force, over which a damaged file's texts are laid: the
// loaded table, or before any language is loaded the shipped English texts
// (none when the damaged file is the shipped English file itself).
LanguageTable TextsInForce(const std::string& damagedPath) {
    if (LanguageLoaded())
        return CurrentLanguage();
    const std::string english = FindDataFile(kDefaultLanguageFile);
    if (english.empty() || english == damagedPath)
        return {};
    std::optional<LanguageParseResult> read = ReadLanguageTable(english);
    return read ? std::move(read->table) : LanguageTable{};
}

// The texts a damaged file gives over `base`; ids that neither gives read "-".
LanguageTable LaidOver(LanguageTable base, LanguageParseResult parsed) {
    LanguageTable& texts = parsed.table;
    if (base.texts.size() < texts.texts.size()) {
        for (size_t k = base.texts.size(); k < texts.texts.size(); ++k) {
            base.texts.emplace_back("-");
            base.ids.push_back(std::to_string(k + 1));
        }
    }
    base.ids.resize(base.texts.size());
    for (size_t k = 0; k < parsed.given.size(); ++k) {
        if (!parsed.given[k])
            continue;
        base.texts[k] = std::move(texts.texts[k]);
        base.ids[k] = std::move(texts.ids[k]);
    }
    base.name = std::move(texts.name);
    return base;
}

// The message about a damaged file, in the texts now in force. A language
// file older than the message's text gives its own text 81 with the
// file and the line after it.
void ShowDamagedFileMessage(const std::string& path, int line) {
    const std::string fallback = GetText(kBadLanguageTextId) + "\n\n%1:%2";
    ShowComposedMessage(kLanguageCaptionId, kDamagedFileTextId,
                        FillPlaces(GetTextOr(kDamagedFileTextId, fallback), {path, std::to_string(line)}),
                        MsgIcon::Error);
}

// Installs `table` as the language in force; `result.changed` tells whether
// the texts differ from those before.
void Install(LanguageTable table, LanguageLoadResult& result) {
    result.changed = !LanguageLoaded() || !(CurrentLanguage() == table);
    SetLanguageTable(std::move(table), true);
}

} // namespace

std::string PeekLanguageText(int id) {
    if (LanguageLoaded())
        return GetText(id);
    std::string path = ChosenLanguageFile(false);
    std::string bytes;
    std::optional<LanguageParseResult> read;
    if (!path.empty() && FileExists(path))
        read = ReadLanguageTable(path, &bytes);
    if (!read) {
        path = FindDataFile(kDefaultLanguageFile);
        if (!path.empty())
            read = ReadLanguageTable(path, &bytes);
    }
    if (!read)
        return {};
    std::string text;
    if (id >= 1 && static_cast<size_t>(id) <= read->table.texts.size())
        text = read->table.texts[static_cast<size_t>(id) - 1];
    keptTable = KeptTable{std::move(path), std::move(bytes), std::move(*read)};
    return text;
}

LanguageLoadResult LoadLanguageFile() {
    // The first load (at start-up, nothing in force yet) reports a damaged
    // file whatever was reported before.
    if (!LanguageLoaded())
        reportedDamage.reset();
    LanguageLoadResult result;
    const std::string path = ChosenLanguageFile(true);
    if (path.empty())
        return result;
    result.path = path;

    std::optional<LanguageParseResult> read;
    std::string bytes;
    if (FileExists(path))
        read = ReadLanguageTable(path, &bytes);
    if (!read) {
        // A stored choice that cannot be loaded would leave the program
        // without texts: the shipped English file stands in, jazyk.r20 keeps
        // the choice, and the user is told once.
        const std::string english = FindDataFile(kDefaultLanguageFile);
        if (!english.empty() && english != path)
            read = ReadLanguageTable(english);
        if (!read) {
            result.status =
                FileExists(path) ? LanguageLoadStatus::NotALanguageFile : LanguageLoadStatus::FileNotFound;
            return result;
        }
        result.status = LanguageLoadStatus::FellBackToEnglish;
        result.path = english;
        result.name = read->table.name;
        Install(std::move(read->table), result);
        if (reportedFallback != path) {
            reportedFallback = path;
            ShowMessage(kLanguageCaptionId, kFallbackTextId, MsgIcon::Warning);
        }
        return result;
    }

    LanguageParseResult parsed = std::move(*read);
    result.name = parsed.table.name;
    result.damagedLine = parsed.damagedLine;
    if (!parsed.Damaged()) {
        result.status = LanguageLoadStatus::Loaded;
        Install(std::move(parsed.table), result);
        return result;
    }
    result.status = LanguageLoadStatus::Damaged;
    Install(LaidOver(TextsInForce(path), std::move(parsed)), result);
    const DamageReport report{path, std::hash<std::string>{}(bytes)};
    if (reportedDamage != report) {
        reportedDamage = report;
        ShowDamagedFileMessage(path, result.damagedLine);
    }
    return result;
}

LanguageLoadResult ChooseLanguageFile(const std::string& path) {
    // A choice is a load of its own: a damaged file is reported again.
    reportedDamage.reset();
    // A file that gives no texts is refused before it is stored: the current
    // language and the stored choice stay.
    if (!ReadLanguageTable(path)) {
        ShowMessage(kLanguageCaptionId, kRefusedTextId, MsgIcon::Error);
        LanguageLoadResult result;
        result.status = LanguageLoadStatus::Refused;
        result.path = path;
        return result;
    }
    if (!StoreLanguageChoice(path)) {
        LanguageLoadResult result;
        result.status = LanguageLoadStatus::ChoiceNotStored;
        result.path = path;
        return result;
    }
    return LoadLanguageFile();
}

std::string LanguageLabelText(const std::string& name) {
    return GetText(kLanguageCaptionId) + " (" + name + ")";
}

} // namespace vrx
