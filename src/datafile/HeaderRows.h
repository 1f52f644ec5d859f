#pragma once
// The 19 rows of the header window: a label and a value for each, both
// beginning with two blanks. The summary report reads the values by row
// number, so the order and the form of every value are fixed.
#include "datafile/DataFileFormat.h"

#include <array>
#include <string>

namespace vrx {

inline constexpr int HeaderRowCount = 19;
using HeaderRowTexts = std::array<std::string, HeaderRowCount>;

// Rows: 0 identification, 1 serial number, 2 download stamp, 3 voltage
// range, 4 measurement start, 5 start mode, 6 interval, 7 maxima, 8 minima,
// 9 means, 10 memory mode, 11 clock synchronisation, 12 name, 13 note,
// 14 operator, 15 input I0, 16 I1, 17 I2, 18 I3.
enum HeaderRow : int {
    RowIdentification,
    RowSerialNumber,
    RowDownload,
    RowVoltageRange,
    RowStart,
    RowStartMode,
    RowInterval,
    RowMaxima,
    RowMinima,
    RowMeans,
    RowMemoryMode,
    RowClockSync,
    RowName,
    RowNote,
    RowOperator,
    RowInputI0,
    RowInputI1,
    RowInputI2,
    RowInputI3
};

// Column 0: two blanks and the label texts.
HeaderRowTexts HeaderRowLabels();
// Column 1 for a decoded header.
HeaderRowTexts HeaderRowValues(const DataFileHeader& header);
// The window's caption and the first line of the copied text.
std::string HeaderTitle(const std::string& filePath);
// The table as the clipboard gets it: the title line, then each row's
// cells separated by TAB; every line ended by CR LF.
std::string HeaderCopyText(const std::string& title, const HeaderRowTexts& labels,
                           const HeaderRowTexts& values);

// The values the header window showed last (the summary report reads
// them by row number without showing the window).
const HeaderRowTexts& ShownHeaderValues();
void SetShownHeaderValues(const HeaderRowTexts& values);

} // namespace vrx
