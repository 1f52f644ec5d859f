#pragma once
// What the download dialog shows of the monitor: the measurement being
// recorded, how full the data memory is and how long the recording can still
// run. Read from "k?", "c?", "*p" and "??".
#include "link/DeviceRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vrx {

// Language texts of the download dialog.
namespace DialogText {
inline constexpr int Caption = 500, DeviceGroup = 501, TypeLabel = 502, TypeUnknown = 503;
inline constexpr int SerialLabel = 504, SerialUnknown = 505, MemoryGroup = 506, TimeLeftLabel = 507;
inline constexpr int DownloadAll = 508, SaveStatistics = 509, SaveSelected = 510, StopMeasurement = 511;
inline constexpr int ReadInformation = 512, Cancel = 513, FirstRowName = 514; // rows 0..15: 514..529
inline constexpr int StopQuestion = 552, StopCaption = 553;
inline constexpr int RecordLengthUnknown = 567;
inline constexpr int NotRead = 2503; // the state line after a failed reading
} // namespace DialogText

inline constexpr int InfoRowCount = 16;
// The data memory: 32 blocks of 64 KiB.
inline constexpr int32_t DataMemorySize = 2097152;

// New texts of the dialog's controls; a field left empty keeps what the
// control showed before (a read that failed ends the filling there).
struct MeasurementInfo {
    std::array<std::optional<std::string>, InfoRowCount> cells; // column 1 of the grid
    std::optional<std::string> state;                           // Label1
    std::optional<int> gauge;                                   // CGauge1, percent
    std::optional<std::string> timeLeft;                        // Label3
    std::optional<std::string> deviceType;                      // Label6
    std::optional<std::string> serialNumber;                    // Label8
};

// Rows 0 .. 9 and the state line from the set-up and the probe code of the
// fourth input.
void FillSetupInfo(const MeasurementSetup& setup, uint8_t probeI0, MeasurementInfo& info);
// Rows 10 .. 15, the gauge and the time left from the memory pointers and the
// recording status.
void FillMemoryInfo(const MemoryPointers& pointers, uint8_t recordingStatus, MeasurementInfo& info);

// Reads "k?" (with its message), "c?" (silent), "*p" (with its message) and
// "??" (with its messages) and fills `info` as far as the reads went. 0 when
// all four succeeded, -1 otherwise.
int ReadMeasurementInfo(MeasurementInfo& info);

} // namespace vrx
