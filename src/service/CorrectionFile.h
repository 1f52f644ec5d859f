#pragma once
// The monitor's 32 correction coefficients: their order in the table, the
// correction file (*.c20), the defaults and the check of typed values.
//
// Table order (the order of "ck", of the file and of every loop): the grid
// rows 1, 2, 3 (230 V), 13 to 16 (current inputs I1, I2, I3, I0), 4, 5, 6
// (400 V), 7, 8, 9 (57.7 V), 10, 11, 12 (100 V); within a row column 1 (the
// offset) before column 2 (the gain).
#include "link/DeviceRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrx {

constexpr int CorrectionRows = 16;
// The correction file: the tag, then the 32 floats little-endian.
constexpr std::string_view CorrectionFileTag = "VRX20";
constexpr size_t CorrectionFileSize = 5 + CorrectionTableCount * 4;
// Accepted ranges and defaults of the two columns.
constexpr float CorrectionOffsetLimit = 5.0f;
constexpr float CorrectionGainLimit = 2.0f;

// The grid row (1 .. 16) of table row k (0 .. 15).
int CorrectionGridRow(int tableRow);
// Table index of a grid row's column (1 or 2).
int CorrectionIndex(int gridRow, int column);

// Offsets 0, gains 1.
CorrectionTable DefaultCorrections();

std::string EncodeCorrectionFile(const CorrectionTable& table);
enum class CorrectionFileError {
    None,
    NotACorrectionFile, // missing tag (text 1882)
    Damaged,            // wrong length or a value that is no finite number (text 1883)
};
// `table` is set only when the whole file is sound.
CorrectionFileError DecodeCorrectionFile(std::string_view bytes, CorrectionTable& table);
// Reads and decodes a correction file; a file that cannot be read is reported
// as NotACorrectionFile, one of a wrong size is not read at all.
CorrectionFileError LoadCorrectionFile(const std::string& path, CorrectionTable& table);

// The cell texts of the grid: texts[gridRow - 1][column - 1].
using CorrectionTexts = std::array<std::array<std::string, 2>, CorrectionRows>;
// The outcome of the grid's check: 0 all good (`table` filled), -1 a cell is
// not a number, -2 a number is outside its range; `message` is the text to
// show (caption 1861), `gridRow`/`column` the cell it names.
struct CorrectionCheck {
    int result = 0;
    int gridRow = 0;
    int column = 0;
    std::string message;
};
// Every cell is converted first (grid order, column 1 before 2), then every
// range is tested.
CorrectionCheck CheckCorrectionTexts(const CorrectionTexts& texts, CorrectionTable& table);

// A value as the grid shows it ("#,##0.0000").
std::string CorrectionText(float value);

} // namespace vrx
