/*
 * Holds the fixed table of the 42 quantity check boxes and turns it into what the graph needs.
 * Each row says which array of a loaded file it shows, its unit kind, its text ids and its default
 * colour. FillCurveSlots walks the ticked boxes in table order and fills the curve slots with
 * arrays, units, colours and short names. The unit and texts of the three I0 rows change with the
 * file's I0 input type. Colours are kept as 42 little-endian 32-bit words in a settings file.
 */
#include "evaluation/QuantityChoice.h"

#include "datafile/LoadedDataFile.h"
#include "shell/Language.h"
#include "shell/Packing.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"

namespace vrx {

namespace {

// The class library's named colours, 0x00BBGGRR.
constexpr uint32_t clBlue = 0xFF0000, clGreen = 0x008000, clRed = 0x0000FF, clAqua = 0xFFFF00,
                   clLime = 0x00FF00, clFuchsia = 0xFF00FF, clMaroon = 0x000080, clNavy = 0x800000,
                   clOlive = 0x008080, clPurple = 0x800080, clTeal = 0x808000;
// Two colours that are not among the named ones, used only by the total reactive and apparent
// power rows.
constexpr uint32_t Orange = 0x0080FF, Violet = 0xEF52B8;

using S = QuantityChoiceRow::Source;

// A row read from the file's quantity arrays; only the three I0 rows pass the temperature text
// ids, so every other row gets zeros there.
constexpr QuantityChoiceRow Q(int entry, uint8_t unit, int caption, int name, uint32_t colour,
                              int tCaption = 0, int tName = 0) {
    return {S::Quantity, entry, unit, caption, name, tCaption, tName, colour};
}
constexpr QuantityChoiceRow P(S source, int entry, uint8_t unit, int caption, int name, uint32_t colour) {
    return {source, entry, unit, caption, name, 0, 0, colour};
}

// The index in this table is the check box number less one, and it is also the index into
// QuantityColours. Within each group of three quantity numbers, 3i is the maximum, 3i+1 the
// minimum and 3i+2 the mean of the same quantity, so the three groups below list the same
// quantities in the same order and with the same colours.
const std::array<QuantityChoiceRow, QuantityChoiceCount> rows = {{
    // Means.
    Q(2, 1, 1305, 1345, clBlue),
    Q(5, 1, 1306, 1346, clGreen),
    Q(8, 1, 1307, 1347, clRed),
    Q(14, 2, 1308, 1348, clAqua),
    Q(17, 2, 1309, 1349, clLime),
    Q(20, 2, 1310, 1350, clFuchsia),
    Q(11, 2, 1311, 1351, clMaroon, 1390, 1390),
    Q(23, 3, 1312, 1352, clNavy),
    Q(26, 3, 1313, 1353, clOlive),
    Q(29, 3, 1314, 1354, clPurple),
    // Maxima.
    Q(0, 1, 1315, 1355, clBlue),
    Q(3, 1, 1316, 1356, clGreen),
    Q(6, 1, 1317, 1357, clRed),
    Q(12, 2, 1318, 1358, clAqua),
    Q(15, 2, 1319, 1359, clLime),
    Q(18, 2, 1320, 1360, clFuchsia),
    Q(9, 2, 1321, 1361, clMaroon, 1388, 1388),
    Q(21, 3, 1322, 1362, clNavy),
    Q(24, 3, 1323, 1363, clOlive),
    Q(27, 3, 1324, 1364, clPurple),
    // Minima.
    Q(1, 1, 1325, 1365, clBlue),
    Q(4, 1, 1326, 1366, clGreen),
    Q(7, 1, 1327, 1367, clRed),
    Q(13, 2, 1328, 1368, clAqua),
    Q(16, 2, 1329, 1369, clLime),
    Q(19, 2, 1330, 1370, clFuchsia),
    Q(10, 2, 1331, 1371, clMaroon, 1389, 1389),
    Q(22, 3, 1332, 1372, clNavy),
    Q(25, 3, 1333, 1373, clOlive),
    Q(28, 3, 1334, 1374, clPurple),
    // Powers.
    P(S::Active, PowerL1, 4, 1335, 1375, clBlue),
    P(S::Active, PowerL2, 4, 1336, 1376, clGreen),
    P(S::Active, PowerL3, 4, 1337, 1377, clRed),
    P(S::Reactive, PowerL1, 5, 1338, 1378, clAqua),
    P(S::Reactive, PowerL2, 5, 1339, 1379, clLime),
    P(S::Reactive, PowerL3, 5, 1340, 1380, clFuchsia),
    P(S::Apparent, PowerL1, 6, 1341, 1381, clNavy),
    P(S::Apparent, PowerL2, 6, 1342, 1382, clOlive),
    P(S::Apparent, PowerL3, 6, 1343, 1383, clPurple),
    P(S::Active, PowerTotal, 4, 1344, 1384, clTeal),
    P(S::Reactive, PowerTotal, 5, 1391, 1393, Orange),
    P(S::Apparent, PowerTotal, 6, 1392, 1394, Violet),
}};

} // namespace

const std::array<QuantityChoiceRow, QuantityChoiceCount>& QuantityChoiceRows() {
    return rows;
}

QuantityColours DefaultQuantityColours() {
    QuantityColours c{};
    // Both arrays have QuantityChoiceCount entries, so every row gives exactly one colour.
    for (size_t k = 0; k < c.size(); ++k)
        c[k] = rows[k].defaultColour;
    return c;
}

const float* QuantityArrayOf(const LoadedDataFile& file, const QuantityChoiceRow& row) {
    const size_t e = static_cast<size_t>(row.entry);
    switch (row.source) {
    case S::Quantity:
        return file.QuantityArrays[e].get();
    case S::Active:
        return file.ActivePowerArrays[e].get();
    case S::Reactive:
        return file.ReactivePowerArrays[e].get();
    case S::Apparent:
        return file.ApparentPowerArrays[e].get();
    }
    // Reached only for a source value outside the four listed ones.
    return nullptr;
}

bool IsTemperatureRow(const QuantityChoiceRow& row) {
    // Only the I0 rows of the three quantity groups have a nonzero temperature caption id.
    return row.temperatureCaptionId != 0;
}

uint8_t UnitOf(const QuantityChoiceRow& row, uint8_t i0InputType) {
    // Unit 8 applies only when the row is an I0 row and the file's I0 carries the temperature
    // probe; otherwise the row's own unit applies, which is 2 for the I0 rows.
    return IsTemperatureRow(row) && i0InputType == TemperatureInputType ? 8 : row.unit;
}

int CaptionIdOf(const QuantityChoiceRow& row, uint8_t i0InputType) {
    return IsTemperatureRow(row) && i0InputType == TemperatureInputType ? row.temperatureCaptionId
                                                                        : row.captionId;
}

int NameIdOf(const QuantityChoiceRow& row, uint8_t i0InputType) {
    return IsTemperatureRow(row) && i0InputType == TemperatureInputType ? row.temperatureNameId : row.nameId;
}

std::string SlotNameOf(const std::string& text) {
    // Nine characters, not nine bytes: a multi-byte character is kept whole.
    size_t pos = 0;
    for (int chars = 0; pos < text.size() && chars < 9; ++chars) {
        // Each pass takes one lead byte, then skips the UTF-8 continuation bytes (10xxxxxx) after
        // it. For example, nine characters with one two-byte character among them end at byte 10.
        // An empty text gives an empty name.
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
            ++pos;
    }
    return text.substr(0, pos);
}

CurveSlots FillCurveSlots(const LoadedDataFile& file, const QuantityTicks& ticked,
                          const QuantityColours& colours) {
    CurveSlots curveSlots;
    size_t s = 0;
    // The loop stops once CurveSlotCount slots are filled, so the ticked boxes further down the
    // table get no slot. Slots that stay unfilled keep their default values.
    for (size_t k = 0; k < rows.size() && s < CurveSlotCount; ++k) {
        if (!ticked[k])
            continue;
        const float* array = QuantityArrayOf(file, rows[k]);
        if (!array) // a box whose array is missing is never ticked; kept out all the same
            continue;
        curveSlots.ShownQuantity[s] = array;
        curveSlots.SlotUnit[s] = UnitOf(rows[k], file.I0InputType);
        curveSlots.SlotColour[s] = colours[k];
        curveSlots.SlotName[s] = SlotNameOf(GetText(NameIdOf(rows[k], file.I0InputType)));
        ++s;
    }
    return curveSlots;
}

bool ReadQuantityColours(const std::string& path, QuantityColours& colours) {
    std::vector<uint8_t> bytes;
    // A short file or a failed read returns before any colour is changed, so the caller's colours
    // stay as they were. Bytes after the first 168 are read but not used.
    if (ReadFileUpTo(path, bytes, ColoursFileLimit) != ReadOutcome::Read || bytes.size() < ColoursFileSize)
        return false;
    for (size_t k = 0; k < colours.size(); ++k)
        colours[k] = ReadLe32(&bytes[4 * k]);
    return true;
}

bool WriteQuantityColours(const std::string& path, const QuantityColours& colours) {
    uint8_t bytes[ColoursFileSize];
    for (size_t k = 0; k < colours.size(); ++k)
        WriteLe32(&bytes[4 * k], colours[k]);
    // The buffer is exactly ColoursFileSize bytes, with colour k at offset 4k. The result is only
    // what WriteFileAtomic reports.
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string ColoursFilePath() {
    return SettingsPath("colors.r20");
}

} // namespace vrx
