#pragma once
// The export of a data file for a database: comma-separated 8-bit text
// (Windows-1250 as the header texts are stored), one header line of 144
// fields, one line of the recorded quantities and one line per kept record.
// Lines are separated by a single CR before every line after the first.
// Texts stand in double quotes; a double quote inside the measurement name,
// note or operator is doubled, so that commas, quotes and line breaks
// inside them stay part of the field for a CSV reader.
#include "datafile/DataFileFormat.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vrx {

// "2009-3-7 8:5:0": year 2000 + y, the parts unpadded.
std::string DatabaseDateTime(int year2000, int month, int day, int hour, int minute, int second);
// A text in double quotes; with `doubleQuotes` every quote inside doubled.
std::string DatabaseText(const std::string& bytes, bool doubleQuotes);

// Line 1 from the header: serial number, identification, download time,
// measurement start, the voltage and the four current ranges, the flags,
// the period in minutes, the memory mode, the three texts, probe types and
// channel words, the 98 histogram counts and the eleven extremes.
std::string DatabaseHeaderLine(const DataFileHeader& header);
// Line 2: the numbers (from 1) of the recorded quantities, then "0,-1".
std::string DatabaseQuantityLine(const DataFileHeader& header);
// A raw record value x 0.01 as FormatValueText writes it, appended.
void AppendRawPercent(std::string& out, uint16_t raw);
// The line of one record, empty when the record is left out (a raw value
// above 65500, or a status above 79 read as a signed byte).
std::optional<std::string> DatabaseRecordLine(const uint8_t* record, int valueCount);
// The same appended to `out`; false (and `out` untouched) for a record
// that is left out.
bool AppendRecordLine(std::string& out, const uint8_t* record, int valueCount);

enum class DatabaseExportStatus {
    Ok,
    CannotOpen,  // the data file cannot be opened or is no regular file
    TooShort,    // shorter than its header
    NotDataFile, // no "VRX" mark
    WriteFailed, // the target could not be created or written; it is untouched
};

struct DatabaseExportOutcome {
    DatabaseExportStatus status = DatabaseExportStatus::Ok;
    int64_t recordsWritten = 0;
    int64_t recordsDropped = 0;
    std::string error; // the system's reason of a write failure
};

// Told at every kept record: its index and the number of records; the
// export window moves its bar and lets events run every 100 records.
using DatabaseExportProgress = std::function<void(int64_t record, int64_t recordCount)>;

// Reads the data file record by record and writes the export through a
// temporary file that replaces `target` only when complete. The source is
// checked before the target is touched, so a failure leaves no empty or
// half-written target behind.
DatabaseExportOutcome WriteDatabaseExport(const std::string& dataFile, const std::string& target,
                                          const DatabaseExportProgress& progress = {});

} // namespace vrx
