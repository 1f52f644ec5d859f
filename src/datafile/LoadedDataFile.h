#pragma once
// The loaded data file in memory: what every evaluation reads. Only the
// loader (OpenDataFile) builds it; it builds a new one aside and swaps it in
// when the load has succeeded, so readers never see a half-built model.
#include "datafile/DataFileFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace vrx {

// Bits of the per-record decoding flags (the `RecordStatus` array): one
// overload bit per group, and bit 0 for a missing value of quantities 0..20
// or a set bit 0 of the stored status byte. Phase angles set no bit.
namespace RecordStatusBits {
inline constexpr uint8_t OverloadU1 = 0x80;
inline constexpr uint8_t OverloadU2 = 0x40;
inline constexpr uint8_t OverloadU3 = 0x20;
inline constexpr uint8_t OverloadI0 = 0x10;
inline constexpr uint8_t OverloadI1 = 0x08;
inline constexpr uint8_t OverloadI2 = 0x04;
inline constexpr uint8_t OverloadI3 = 0x02;
inline constexpr uint8_t Missing = 0x01;
} // namespace RecordStatusBits

// Phase indices of the power arrays.
enum PowerIndex : int { PowerL1, PowerL2, PowerL3, PowerTotal };

struct LoadedDataFile {
    using FloatArray = std::unique_ptr<float[]>;

    // One array of RecordCount values per quantity in file order, null when
    // the quantity was not recorded. U in volts; I0 in amperes (degrees
    // Celsius for a temperature input) with I0Offset included; I1..I3 in
    // amperes; F1..F3 hold the cosine of the phase angle. A missing value is
    // 0, an overload 130 % of the range (183.3 % plus the offset for a
    // temperature input).
    std::array<FloatArray, QuantityCount> QuantityArrays;
    // Phase angles of F1pru, F2pru, F3pru in degrees, 0 <= a < 360.
    std::array<FloatArray, 3> PhaseAngleArrays;
    // L1, L2, L3 and total: S in VA, P in W, Q in var. A phase array exists
    // when its inputs were recorded (S: Ukpru and Ikpru; P and Q also Fkpru),
    // a total when all three phase arrays of its kind exist.
    std::array<FloatArray, 4> ApparentPowerArrays;
    std::array<FloatArray, 4> ActivePowerArrays;
    std::array<FloatArray, 4> ReactivePowerArrays;
    // Days since 1899-12-30, the time of day as the fraction, seconds 0.
    std::unique_ptr<double[]> RecordTimes;
    std::unique_ptr<uint8_t[]> RecordStatus;    // RecordStatusBits
    std::unique_ptr<uint8_t[]> RecordStatusRaw; // the status byte as stored

    int32_t RecordCount = 0;     // 0 for a file that holds its header alone (no arrays then)
    int32_t AveragingPeriod = 0; // seconds
    float VoltageScale = 0;      // 1 % of the voltage range (of the phase voltage)
    float CurrentScaleI1 = 0, CurrentScaleI2 = 0, CurrentScaleI3 = 0, CurrentScaleI0 = 0;
    float I0Offset = 0;
    uint8_t I0InputType = 0;                // probe code of the fourth input; 13 = temperature sensor
    std::array<std::string, 3> HeaderTexts; // name, note, operator (UTF-8)
    std::string DataFileTitle;              // file name without its folder
    std::string DataFilePath;
    int64_t DataFileSize = 0;

    const float* Quantity(int q) const { return QuantityArrays[static_cast<size_t>(q)].get(); }
    bool IsEmpty() const { return DataFilePath.empty(); }
    // Releases every array and clears the values.
    void Release() { *this = LoadedDataFile{}; }
};

// The model of the last successful load (empty before the first one).
const LoadedDataFile& LoadedData();
// The path of the last successful load; empty before it. Windows that read
// the data file again themselves (header, table, statistics, export,
// report, repair) open this path.
const std::string& CurrentDataFile();
// True while OpenDataFile runs (timers and second loads stay away then).
bool DataFileLoading();
// True while the main window's status bar shows the loaded file.
bool DataFileShown();
// Frees the model (the main window's closing).
void ReleaseLoadedDataFile();

} // namespace vrx
