// Feeds arbitrary bytes as a data file into the loader's decoding and checks
// what every evaluation relies on: a known outcome, a model only on success,
// arrays exactly for the recorded quantities, a record count that follows from
// the size, phase angles in [0, 360) and record times that are real dates.
#include "datafile/DataFileLoader.h"
#include "shell/DateTime.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vrx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadedDataFile model;
    model.RecordCount = -7; // a marker: failed decodes must leave the model alone
    const DecodeOutcome o = DecodeDataFile(std::span<const uint8_t>(data, size), model);
    if (o.status != DecodeStatus::Ok) {
        if (model.RecordCount != -7)
            std::abort();
        return 0;
    }
    DataFileHeader header;
    if (DecodeHeader(std::span<const uint8_t>(data, size), header) != HeaderStatus::Ok)
        std::abort();
    if (size == DataFileHeaderSize) {
        if (model.RecordCount != 0 || model.RecordTimes)
            std::abort();
        return 0;
    }
    const int32_t count = model.RecordCount;
    if (count != RecordCountForSize(size, header.RecordLength()) || !model.RecordTimes || !model.RecordStatus)
        std::abort();
    for (int q = 0; q < QuantityCount; ++q)
        if ((model.Quantity(q) != nullptr) != header.IsRecorded(q))
            std::abort();
    for (int k = 0; k < 3; ++k) {
        const float* angles = model.PhaseAngleArrays[static_cast<size_t>(k)].get();
        if ((angles != nullptr) != header.IsRecorded(F1pru + 3 * k))
            std::abort();
        for (int32_t i = 0; angles && i < count; ++i)
            if (!(angles[i] >= 0.0f && angles[i] < 360.0f))
                std::abort();
    }
    // Dates of the years 1872 to 2127 (the year byte is signed).
    static const double firstDay = *EncodeDate(1872, 1, 1);
    static const double dayAfterLast = *EncodeDate(2128, 1, 1);
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(model.RecordTimes[i]) || model.RecordTimes[i] < firstDay ||
            model.RecordTimes[i] >= dayAfterLast)
            std::abort();
        if ((model.RecordStatusRaw[i] & 1) && !(model.RecordStatus[i] & 1))
            std::abort();
    }
    return 0;
}
