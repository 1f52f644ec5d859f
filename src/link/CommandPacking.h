#pragma once
// Packing of the command requests and unpacking of their replies, byte for
// byte, without any link. A request packer writes bytes 0 .. N-2 of the
// request frame (the length byte N, the two letters and the payload); the
// exchange adds the checksum in bytes N-1 and N. A reply unpacker reads a reply
// as the exchange leaves it: the letters in bytes 1 and 2, the data from byte
// 3, and 0 in every byte that the reply did not reach.
#include "link/DeviceRecords.h"

#include <cstdint>
#include <span>
#include <string>

namespace vrx {

// Frame positions.
constexpr int FrameDataStart = 3;
constexpr int FirmwareBlockLength = 64;

// Data bytes of the fixed reply records, up to the last byte that the
// unpacker reads: an operation refuses a reply that brings fewer.
constexpr int IdentityReplyBytes = 19; // "??": text, serial number, state, further byte
constexpr int ClockReplyBytes = 7;     // "t?"
constexpr int IdentityTextReplyBytes = 15;
constexpr int MemoryPointersReplyBytes = 11;                                 // "*p"
constexpr int EepromByteReplyBytes = 3;                                      // "E?"
constexpr int SramByteReplyBytes = 2;                                        // "r?"
constexpr int FirmwareBlockReplyBytes = 3 + FirmwareBlockLength;             // "rd"
constexpr int LiveValuesReplyBytes = 4 * LiveValueCount + 2;                 // "AK"
constexpr int WaveformReplyBytes = 2 * WaveformSamples + 1;                  // "V0".."V6"
constexpr int VoltageHistogramReplyBytes = 3 * HistogramClasses * 3;         // "HU"
constexpr int CurrentHistogramReplyBytes = 3 * HistogramClasses * 4;         // "HI"
constexpr int ExtremesReplyBytes = 8 * ExtremeReplyCount;                    // "EX"
constexpr int PeriodValues1ReplyBytes = 2 * PeriodValuesPerQuantity * 7 + 2; // "P1"
constexpr int PeriodValues2ReplyBytes = 2 * PeriodValuesPerQuantity * 3;     // "P2"
constexpr int AveragesReplyBytes = 4 * FloatingAverageCount;                 // "PR"
constexpr int MeasurementSetupReplyBytes = 105;                              // "k?"
constexpr int DisplaySetupReplyBytes = DisplaySetupLength;                   // "o?"
constexpr int RelayLimitsReplyBytes = 24;                                    // "R?"
constexpr int GsmSettingsReplyBytes = 141 + GsmOptionCount;                  // "g?"
constexpr int PowerFactorReplyBytes = 4;                                     // "u?"
constexpr int RecordingRangesReplyBytes = 112;                               // "c?" up to the sensor offset
constexpr int CorrectionsReplyBytes = 160;                                   // "c?" whole
constexpr int MeterRangesReplyBytes = 29;                                    // "m?"
constexpr int HardwareOptionsReplyBytes = HardwareOptionCount;               // "hw"

// Largest request payloads and reply reaches, for the buffers' sake.
constexpr int LargestRequestLength = 172; // N of "gw"

// --- Helpers ---------------------------------------------------------------

// A request without payload (N = 4), or the head of one with payload.
void PackRequestHead(uint8_t* request, uint8_t length, char first, char second);
// 100 x value truncated toward zero, kept within 0 .. 65535 (NaN gives 0).
uint16_t TruncatedHundredths(float value);

// --- Memory and firmware ---------------------------------------------------

void PackMemoryPointersRequest(uint8_t* request); // "*p"
MemoryPointers UnpackMemoryPointers(const uint8_t* reply);
void PackFlashBlockRequest(uint8_t* request, uint32_t address, uint8_t length);      // "F?"
void PackFlashBlockLongRequest(uint8_t* request, uint32_t address, uint16_t length); // "FE"
void PackEepromByteRequest(uint8_t* request, uint16_t address);                      // "E?"
uint8_t UnpackEepromByte(const uint8_t* reply);
void PackSramByteRequest(uint8_t* request, uint8_t address); // "r?"
uint8_t UnpackSramByte(const uint8_t* reply);
void PackFirmwareBlockRequest(uint8_t* request, uint32_t address); // "rd"
void UnpackFirmwareBlock(const uint8_t* reply, std::span<uint8_t, FirmwareBlockLength> data);
// "sv": the data go out as given (the caller has swapped the byte pairs).
void PackSendFirmwareBlock(uint8_t* request, uint32_t address,
                           std::span<const uint8_t, FirmwareBlockLength> data);
void PackStartFirmwareUpdate(uint8_t* request); // "fw"

// --- Live values and running statistics ------------------------------------

void PackLiveValuesRequest(uint8_t* request); // "AK"
LiveValuesReply UnpackLiveValues(const uint8_t* reply);
// "V" with the channel number itself (0 .. 6) in byte 2.
void PackWaveformRequest(uint8_t* request, uint8_t channel);
WaveformReply UnpackWaveform(const uint8_t* reply);
void PackVoltageHistogramRequest(uint8_t* request);                          // "HU"
void PackCurrentHistogramRequest(uint8_t* request);                          // "HI"
void UnpackVoltageHistograms(const uint8_t* reply, HistogramCounts& counts); // arrays 0-2
void UnpackCurrentHistograms(const uint8_t* reply, HistogramCounts& counts); // arrays 3-6
void PackExtremesRequest(uint8_t* request);                                  // "EX"
ExtremesReply UnpackExtremes(const uint8_t* reply);
void PackPeriodValues1Request(uint8_t* request);                      // "P1"
void PackPeriodValues2Request(uint8_t* request);                      // "P2"
void UnpackPeriodValues1(const uint8_t* reply, PeriodValues& values); // arrays 0-6 and two bytes
void UnpackPeriodValues2(const uint8_t* reply, PeriodValues& values); // arrays 7-9
void PackAveragesRequest(uint8_t* request);                           // "PR"
FloatingAverages UnpackAverages(const uint8_t* reply);
void PackDisplayPhaseMode(uint8_t* request, uint8_t phaseFlag); // "sf"
void PackSelectChannel(uint8_t* request, char channel);         // "x" + character

// --- Set-up and settings ---------------------------------------------------

void PackMeasurementSetupRequest(uint8_t* request); // "k?"
MeasurementSetup UnpackMeasurementSetup(const uint8_t* reply);
void PackSendMeasurementSetup(uint8_t* request, const MeasurementSetup& setup); // "ks"
void PackDisplaySetupRequest(uint8_t* request);                                 // "o?"
DisplaySetup UnpackDisplaySetup(const uint8_t* reply);
void PackSendDisplaySetup(uint8_t* request, const DisplaySetup& display); // "os"
void PackRelayLimitsRequest(uint8_t* request);                            // "R?"
RelayLimits UnpackRelayLimits(const uint8_t* reply);
void PackSendRelayLimits(uint8_t* request, const RelayLimits& limits); // "Rs"
void PackGsmSettingsRequest(uint8_t* request);                         // "g?"
GsmSettings UnpackGsmSettings(const uint8_t* reply);
void PackSendGsmSettings(uint8_t* request, const GsmSettings& gsm); // "gw"
void PackModemIdentityRequest(uint8_t* request);                    // "G?"
// At most ModemIdentityField - 1 characters; empty for a long reply or a
// length byte below 5.
std::string UnpackModemIdentity(const uint8_t* reply);
void PackSendPowerFactor(uint8_t* request, float angle); // "uc"
void PackPowerFactorRequest(uint8_t* request);           // "u?", payload 0, 0
float UnpackPowerFactor(const uint8_t* reply);
void PackOptionBb(uint8_t* request, uint8_t choice); // "BB" for choice 1, else "bb"

// --- Ranges, corrections and hardware --------------------------------------

void PackRecordingConstantsRequest(uint8_t* request); // "c?"
InputRanges UnpackRecordingRanges(const uint8_t* reply);
CorrectionValues UnpackCorrections(const uint8_t* reply);
void PackSendRecordingRanges(uint8_t* request, const InputRanges& ranges); // "cm"
void PackMeterRangesRequest(uint8_t* request);                             // "m?"
InputRanges UnpackMeterRanges(const uint8_t* reply);
void PackSendMeterRanges(uint8_t* request, const InputRanges& ranges);    // "cr"
void PackSendCorrections(uint8_t* request, const CorrectionTable& table); // "ck"
void PackHardwareOptionsRequest(uint8_t* request);                        // "hw"
HardwareOptionBytes UnpackHardwareOptions(const uint8_t* reply);
void PackSendHardwareOptions(uint8_t* request, const HardwareOptionBytes& options); // "hs"
void PackSendSerialNumber(uint8_t* request, uint16_t serial);                       // "vc"
void PackProbeTest(uint8_t* request, uint8_t input, uint8_t range);                 // "Bb"

} // namespace vrx
