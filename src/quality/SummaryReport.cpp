#include "quality/SummaryReport.h"

#include "quality/ReportRtf.h"
#include "quality/ReportSections.h"
#include "shell/SafeFile.h"

namespace vrx {

SummaryReportOutcome BuildSummaryReport(const std::string& path, const LoadedDataFile& data) {
    SummaryReportOutcome outcome;
    DataFileHeader header;
    // The file may have changed since it was loaded: its size and mark are
    // checked again before anything of it is reported.
    outcome.status = ReadDataFileHeader(path, header);
    if (outcome.status != HeaderStatus::Ok)
        return outcome;
    static const LoadedDataFile noRecords;
    const LoadedDataFile& records = data.DataFilePath == path ? data : noRecords;
    outcome.document = BuildReport(header, records);
    return outcome;
}

bool SaveReportRtf(const std::string& path, const ReportDocument& document, std::string* error) {
    // Written piece by piece as it is made, through a temporary file that
    // replaces the target only when complete.
    AtomicFileWriter file;
    const bool ok = file.Open(path) &&
                    WriteRtf(document, [&file](std::string_view piece) { return file.Write(piece); }) &&
                    file.Commit();
    if (!ok && error)
        *error = file.Error();
    return ok;
}

} // namespace vrx
