#pragma once
// The sections of the summary report, each written into a ReportDocument
// from the data file's header (read again from the file) and the loaded
// model: identification, measurement, ranges, recorded quantities and the
// statistics of the records; the monitor's own extremes; the class
// histograms in minutes and in percent; the events of the records; the
// minima and maxima of the recorded voltages and currents.
#include "datafile/DataFileFormat.h"
#include "datafile/HeaderRows.h"
#include "datafile/LoadedDataFile.h"
#include "quality/ReportDocument.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vrx {

// The measurement start and the download stamp of a header as the section
// headings show them: FormatDate, two blanks, FormatTime.
struct MeasurementTexts {
    std::string from; // measurement start
    std::string to;   // download
};
MeasurementTexts MeasurementTextsOf(const DataFileHeader& header);

// A date-time as the report writes it: "d.M.yyyy H:mm:ss", the date alone
// at midnight, the time alone for a value below one day.
std::string DateTimeText(double value);
// FormatDuration of whole days, hours and minutes of a span in days (the
// span rounded to milliseconds; days cut toward zero, hours and minutes of
// the span's magnitude).
std::string SpanText(double days);
// Lower case as the Windows-1250 code page knows it (language texts come
// from a Windows-1250 file, so every letter of theirs is in it).
std::string LowerCase(const std::string& utf8);

// What the statistics lines say about the records.
struct RecordStatistics {
    int64_t flagged = 0;            // records whose decoding flags are exactly "missing"
    std::optional<int64_t> missing; // missing intervals; none for a period below one minute
    double first = 0, last = 0;     // earliest and latest record time, 0 without records
};
RecordStatistics ComputeRecordStatistics(const LoadedDataFile& data);

// The cells of one histogram row, each followed by a TAB: minutes, or the
// percent of the row's total (FormatValue; 0 for a row without minutes).
std::string FormatHistogramRow(const std::array<uint32_t, HistogramClassCount>& counts, bool percent);

// Identification, measurement, memory, ranges and probes, recorded
// quantities and record statistics. `rows` are the header window's values
// for this header.
void AddMeasurementSections(ReportDocument& doc, const DataFileHeader& header, const HeaderRowTexts& rows,
                            const LoadedDataFile& data);
// The eleven extremes the monitor kept, scaled with this header's ranges.
void AddDeviceExtremes(ReportDocument& doc, const DataFileHeader& header, const MeasurementTexts& texts);
// The class histograms in minutes, then in percent.
void AddHistograms(ReportDocument& doc, const DataFileHeader& header, const MeasurementTexts& texts);
// Every record with a status byte other than 0, in file order.
void AddEventList(ReportDocument& doc, const LoadedDataFile& data);
// Maximum and minimum of each recorded voltage and current with their
// times; nothing for fewer than 2 records.
void AddMinimaMaxima(ReportDocument& doc, const LoadedDataFile& data);

// The whole report of a header and the records of its file, sections in order.
ReportDocument BuildReport(const DataFileHeader& header, const LoadedDataFile& data);

} // namespace vrx
