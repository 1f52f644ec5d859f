#pragma once
// The interval table of a data file without widgets: the file read again
// (header checked, records read through once), the columns with their kinds,
// headings and scales, the text of every cell computed when asked for from
// the record's bytes, the widest texts a column can show, and the table's
// clipboard text and text export.
//
// The table keeps no copy of a file's records: it keeps the file open and
// reads the records it is asked for (a block of them for the grid, larger
// runs for the export). A file written again, cut or grown in place since it
// was opened gives no more records: its bytes no longer follow the header
// the table was built from. Records given as bytes (tests, callers that
// have them) are kept as given.
//
// The grid as the user sees it: row 0 holds the headings, rows 1..R the
// records; column 0 the record's time, columns 1..N the recorded quantities
// in file order, column N + 1 the record's events.
#include "datafile/DataFileFormat.h"
#include "shell/SafeFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vrx {

// How a value column is decoded.
enum class IntervalColumnKind : uint8_t {
    Voltage = 1,
    Angle = 3,
    CurrentI1 = 4,
    CurrentI2 = 5,
    CurrentI3 = 6,
    InputI0 = 7,
    Temperature = 8, // the fourth input carries the temperature sensor
};

// The two choices of the table's pop-up menu.
struct IntervalMode {
    bool relative = true; // percent of the range; else volts (kilovolts), amperes, degrees Celsius
    bool angles = true;   // phase angles in degrees; else the power factor cos(angle)
};

// Scales of the interval table, from the header. Its own rule for the
// current ranges: when any of the ranges of I1, I2, I3 is 0 or the marker
// byte 242 is 0, all four currents take the one range at 27.
struct IntervalScales {
    float voltage = 0; // 1 % of the phase voltage's range, volts
    float currentI1 = 0, currentI2 = 0, currentI3 = 0, currentI0 = 0;
    float i0Offset = 0; // added to temperature values
    uint8_t i0InputType = 0;
    bool kilovolts = false; // the voltage range (voltage x 100) is above 999 V
};
IntervalScales ComputeIntervalScales(const DataFileHeader& header);

// Raw values above this show the dash cell in every mode.
inline constexpr uint16_t IntervalLastShownRaw = 65500;
inline constexpr const char* IntervalDashCell = "         -"; // nine blanks and a dash

IntervalColumnKind IntervalKindOf(int quantity, uint8_t i0InputType);
// The language id of a quantity's heading in a mode.
int IntervalHeadingId(int quantity, IntervalMode mode, const IntervalScales& scales);
// The text of one value: "#,##0.00" with the locale's separators.
std::string IntervalValueText(IntervalColumnKind kind, uint16_t raw, IntervalMode mode,
                              const IntervalScales& scales);
// The time cell of a record: date, blank, time with second 0, blank.
std::string IntervalTimeText(const RecordStamp& stamp);

// The texts of the information box above the table.
struct IntervalInfoTexts {
    std::array<std::string, 3> texts; // name, note, operator
    std::string start;                // date + three blanks + time
    std::string download;
    std::string interval; // whole minutes, a blank and text 1015
};
IntervalInfoTexts IntervalInfo(const DataFileHeader& header);

// Where a table's records come from: bytes in memory, or an open data file
// read when the records are asked for. Records of the file that can no
// longer be read are reported as missing: past the end of a file cut short,
// and every record once the file has changed since it was opened (written
// again, cut or grown in place; checked before and after every read). A
// file replaced by a rename leaves the open one as it was.
class IntervalRecordSource {
public:
    IntervalRecordSource() = default;
    // Whole records of `length` bytes; bytes after the last whole one are dropped.
    IntervalRecordSource(std::vector<uint8_t> bytes, int length);
    // `count` records of `length` bytes from `offset` on; the file as it was
    // opened (ReadOnlyFile::OpenedAs) is the one the records belong to.
    IntervalRecordSource(ReadOnlyFile file, int64_t offset, int64_t count, int length);

    int64_t Count() const { return count_; }
    void Truncate(int64_t count);
    // Whether the file has changed since it was opened: then no record of
    // it is given any more. False for records in memory.
    bool Changed() const;
    // Record `index` (< Count()), or nullptr when it cannot be read. From
    // the file it comes through one block of whole records, read again on a
    // miss; the bytes stay valid until the next call. Not for two threads.
    const uint8_t* Record(int64_t index) const;
    // Records [first, first + count) one after the other, or nullptr when
    // one of them cannot be read. From the file they are read into `buffer`.
    const uint8_t* Records(int64_t first, int64_t count, std::vector<uint8_t>& buffer) const;

private:
    std::vector<uint8_t> bytes_;
    ReadOnlyFile file_;
    int64_t offset_ = 0;
    int64_t count_ = 0;
    int length_ = 6;
    // The grid's block: records [blockFirst_, blockFirst_ + blockCount_).
    mutable std::vector<uint8_t> block_;
    mutable int64_t blockFirst_ = 0;
    mutable int64_t blockCount_ = 0;
    mutable bool changed_ = false; // once seen, for good
};

enum class IntervalExportStatus {
    Ok,
    CannotCreate,
    WriteFailed,
    SourceChanged, // the data file changed since it was opened, or a record could no longer be read
};

class IntervalTable {
public:
    IntervalTable();
    ~IntervalTable();
    IntervalTable(IntervalTable&&) noexcept;
    IntervalTable& operator=(IntervalTable&&) noexcept;

    // `records` holds whole records of the header's length, in file order.
    void Build(const DataFileHeader& header, std::vector<uint8_t> records, IntervalMode mode);
    // The table of `recordCount` records of the open data file `file`, the
    // first at `recordsOffset` (as ReadIntervalFile gives them). The table
    // keeps the file open and reads records when they are asked for; a
    // change of the file since it was opened empties the cells and fails the
    // export.
    void Build(const DataFileHeader& header, ReadOnlyFile file, int64_t recordsOffset, int64_t recordCount,
               IntervalMode mode);
    // Keeps only the first `count` records.
    void Truncate(int count);
    void Clear() { *this = IntervalTable(); }

    // Rows are counted in int: the largest data file holds fewer records
    // (see Build).
    int RecordCount() const { return static_cast<int>(records_.Count()); }
    // Whether the data file has changed since it was opened.
    bool SourceChanged() const { return records_.Changed(); }
    int QuantityCount() const { return static_cast<int>(columns_.size()); }
    int RowCount() const { return RecordCount() + 1; }
    int ColumnCount() const { return QuantityCount() + 2; }
    bool HasFixedColumn() const { return !columns_.empty(); }
    const IntervalScales& Scales() const { return scales_; }
    IntervalMode Mode() const { return mode_; }

    // The text of a grid cell (UTF-8); empty outside the grid and for a
    // record that can no longer be read.
    std::string Cell(int row, int column) const;
    const std::string& Heading(int column) const;
    // A column's texts among which its widest possible cell is (heading
    // included): the widest texts its format can give, whatever the records
    // hold, so that no record is looked at.
    std::vector<std::string> WidthCandidates(int column) const;

    // Texts made once per distinct value while the table is exported; they
    // live as long as the export.
    class ExportTexts;
    // Appends the export bytes of rows [first, last) to `out`: every cell in
    // Windows-1250, cut to 255 bytes and followed by the separator, one CR
    // after each row. False when a record can no longer be read: `out` then
    // holds only some of the rows.
    bool AppendExportRows(int first, int last, bool semicolons, std::string& out, ExportTexts& texts) const;
    // The same bytes handed to `sink` in blocks of about a mebibyte (the
    // safe writer's pieces: a file written in fewer, larger pieces costs the
    // system less), the records read in runs of a few hundred kilobytes: Ok,
    // WriteFailed as soon as the sink returns false, SourceChanged as soon
    // as a record can no longer be read (what was handed on until then is
    // not the whole export). `progress`, when given, is told the percent of
    // the rows done every few thousand rows.
    IntervalExportStatus PutExportRows(int first, int last, bool semicolons, ExportTexts& texts,
                                       const std::function<bool(std::string_view)>& sink,
                                       const std::function<void(int percent)>& progress = {}) const;

private:
    struct Caches;
    const std::string& DateText(const RecordStamp& s) const;
    const std::string& TimeOfDayText(const RecordStamp& s) const;
    const std::string& StatusText(uint8_t status) const;

    struct Column {
        int quantity = 0;
        IntervalColumnKind kind = IntervalColumnKind::Voltage;
    };
    std::vector<Column> columns_;
    std::vector<std::string> headings_; // every grid column
    IntervalRecordSource records_;
    int recordLength_ = 6;
    IntervalScales scales_;
    IntervalMode mode_;
    std::unique_ptr<Caches> caches_;
};

// The clipboard text of a selected block (grid columns left..right, rows
// top..bottom): the heading line (cell (0, 0) and the block's headings),
// then each row's time and cells; TAB between cells, CR LF after each line.
std::string IntervalClipboardText(const IntervalTable& table, int left, int right, int top, int bottom);

// The whole export (headings included) in memory; only some of its rows
// when a record can no longer be read.
std::string IntervalExportText(const IntervalTable& table, bool semicolons);

// Writes the export through a safe write: a temporary file renamed into
// place only when complete. `progress` is told the percent of rows done now
// and then. A failure (a record that can no longer be read included) leaves
// no file under the name (an existing file stays); a data file changed since
// it was opened is refused before anything is written.
IntervalExportStatus ExportIntervalTableToFile(const IntervalTable& table, const std::string& path,
                                               const std::function<void(int percent)>& progress = {},
                                               std::string* error = nullptr);

// ---- Reading the file again.

enum class IntervalReadStatus {
    Ok,
    CannotOpen,
    TooLarge,       // larger than any data file can be: nothing was read
    TooShort,       // shorter than the header
    NotDataFile,    // no "VRX" mark
    StatisticsOnly, // the statistics alone were downloaded: the header is read, no records
    Changed,        // shorter than at its load, changed while it was read, or not readable to its end
    Cancelled,      // the whole records read so far are kept
};

struct IntervalReadResult {
    IntervalReadStatus status = IntervalReadStatus::CannotOpen;
    DataFileHeader header;
    // Open when status is Ok or Cancelled: the file, `recordCount` whole
    // records from `recordsOffset` (the header's size) on.
    ReadOnlyFile file;
    int64_t recordsOffset = DataFileHeaderSize;
    int64_t recordCount = 0;
};

// Told the percent read now and then; returns false to stop the read.
using IntervalReadProgress = std::function<bool(int percent)>;

// Checks the size and the header and reads the records through once,
// without keeping them, and hands the open file on. A file larger than the
// loader takes (MaxDataFileSize) is refused before its records are read.
// `loadedSize` is the size the file had when it was loaded (0 when
// unknown): a file now shorter is refused as Changed, so the table never
// reads past the end of what is there; so is a file that changes while it
// is read.
IntervalReadResult ReadIntervalFile(const std::string& path, int64_t loadedSize,
                                    const IntervalReadProgress& progress = {});

} // namespace vrx
