#pragma once
// One period of each chosen waveform ("V"): reading, scaling into volts and
// amperes for the spectrum, the trace picture over its grid, and the angles
// between the three voltages from their falling zero crossings.
#include "link/DeviceRecords.h"
#include "link/Exchange.h"
#include "live/LiveGeometry.h"
#include "live/LiveMeter.h"

#include <array>
#include <cstdint>
#include <functional>

namespace vrx {

// Sample 1023 stands for the full scale.
constexpr float SampleFullScale = 1023.0f;
// One sample period of the 64-sample period in radians (2 pi / 64).
constexpr float SampleAngle = 0.09817477f;

// Buffers of the spectrum, in the order U1, U2, U3, I0/t, I1, I2, I3.
constexpr int LiveChannels = 7;
enum LiveBuffer { BufU1, BufU2, BufU3, BufI0, BufI1, BufI2, BufI3 };

// The meter's channel boxes CheckBox1 .. CheckBox7 (U1, U2, U3, I1, I2, I3,
// I0/t), ticked or not, indexed from 0.
using ChannelBoxes = std::array<bool, LiveChannels>;

// How each "V" channel byte (0 fourth input, 1-3 I1..I3, 4-6 U1..U3) is placed.
struct WaveformChannel {
    int buffer;    // LiveBuffer
    int box;       // index into ChannelBoxes
    int fullScale; // index into the full scales
    uint32_t colour;
};
extern const std::array<WaveformChannel, WaveformChannels> WaveformChannelTable;
// Channel box of each buffer (U1, U2, U3, I0/t, I1, I2, I3).
extern const std::array<int, LiveChannels> BoxOfBuffer;
// Colour of each buffer's quantity.
extern const std::array<uint32_t, LiveChannels> BufferColour;

// One period per channel as 64 complex points (re, im), im 0.
using ComplexPeriod = std::array<float, 2 * WaveformSamples>;

// The samples of one refresh. A channel that was not read in this refresh
// (not ticked, or its "V" failed or was never reached) is not present: its
// buffer holds nothing usable.
struct SampleBuffers {
    std::array<ComplexPeriod, LiveChannels> buffers{};
    std::array<bool, LiveChannels> present{};
    std::array<WaveformReply, WaveformChannels> replies{}; // by channel byte
    std::array<bool, WaveformChannels> read{};             // by channel byte
};

// Reads "V" of every ticked channel in channel order; `busy(true)` runs before
// each exchange, `busy(false)` after each that succeeded (the window shows its
// label and lets events run there). A failure ends at once with -1: later
// channels are not read. Channels read are scaled by their full scale.
CommandResult ReadWaveforms(const ChannelBoxes& ticked, const MeterInputValues& fullScale, SampleBuffers& out,
                            const std::function<void(bool busy)>& busy = {});

// Real part = sample x fullScale / 1023; nothing when the full scale is
// unusable (0 or not finite).
bool ScaleSamples(const WaveformReply& reply, float fullScale, ComplexPeriod& out);

// Pixel offset of each sample above the centre line of a picture of inner
// height h (height - 1).
std::array<int, WaveformSamples> PixelOffsets(const WaveformReply& reply, int h);
// The last index i (1 .. 63) where the offsets change from >= 0 to < 0, or 0.
int FallingCrossing(const std::array<int, WaveformSamples>& offsets);

// The angles U1 -> U2 and U2 -> U3 in radians from the crossings of U1, U2, U3.
std::array<float, 2> VoltageAnglesOf(const std::array<int, 3>& crossings);

// The waveform picture of width x height: grid, frame and the traces of the
// channels read, in channel order. Pictures smaller than their grid get
// only what fits.
Picture WaveformPicture(int width, int height, const SampleBuffers& samples);

} // namespace vrx
