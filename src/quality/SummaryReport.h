#pragma once
// The summary report of a data file: its header read again from the file,
// its records from the loaded model, written into one document.
#include "datafile/DataFileFormat.h"
#include "datafile/LoadedDataFile.h"
#include "quality/ReportDocument.h"

#include <string>

namespace vrx {

struct SummaryReportOutcome {
    HeaderStatus status = HeaderStatus::Ok; // the reason when nothing was built
    ReportDocument document;                // empty unless status is Ok
};

// Builds the report of the data file at `path`. The records are taken from
// `data` only when it is the model of that very file; otherwise the file is
// reported by its header alone.
SummaryReportOutcome BuildSummaryReport(const std::string& path, const LoadedDataFile& data);

// Writes the document as an RTF file (through a temporary file, so that a
// failure leaves no half file under the name). False with a reason on failure.
bool SaveReportRtf(const std::string& path, const ReportDocument& document, std::string* error = nullptr);

} // namespace vrx
