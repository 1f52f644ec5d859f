/*
 * Keeps the one language table in force and looks texts up in it by id. Ids count from 1, so id k
 * reads texts[k-1]. An id outside the table gives an empty string, or the built-in text in
 * GetTextOr, which also treats "-" as missing. SetLanguageTable and ClearLanguage always replace
 * the table and the loaded flag together.
 */
#include "shell/Language.h"

namespace vrx {
namespace {
LanguageTable table;
bool loaded = false;
} // namespace

std::string GetText(int id) {
    if (!loaded)
        return "Language not loaded";
    if (id < 1 || static_cast<size_t>(id) > table.texts.size())
        return std::string();
    return table.texts[static_cast<size_t>(id) - 1];
}

const std::string& GetText(std::string& out, int id) {
    out = GetText(id);
    return out;
}

std::string GetTextOr(int id, const std::string& builtIn) {
    if (!loaded || id < 1 || static_cast<size_t>(id) > table.texts.size())
        return builtIn;
    const std::string& text = table.texts[static_cast<size_t>(id) - 1];
    return text == "-" ? builtIn : text;
}

std::string FillPlaces(const std::string& text, std::initializer_list<std::string> values) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Example: "%2 of %1" with values a and b gives "b of a"; "%3" with two values, "%0" and a
        // final "%" are copied as written.
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t k = static_cast<size_t>(text[i + 1] - '1');
            if (k < values.size()) {
                out += *(values.begin() + k);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string FillText(int id, std::initializer_list<std::string> values) {
    return FillPlaces(GetText(id), values);
}

bool LanguageLoaded() {
    return loaded;
}
const LanguageTable& CurrentLanguage() {
    return table;
}
void SetLanguageTable(LanguageTable t, bool isLoaded) {
    table = std::move(t);
    loaded = isLoaded;
}
void ClearLanguage() {
    table = LanguageTable{};
    loaded = false;
}

} // namespace vrx
