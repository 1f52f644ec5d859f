#pragma once
// The harmonic spectrum of one period of every channel: a 64-point transform
// per channel, the harmonic table (harmonics 0 .. 20, magnitude and angle) and
// the bar picture. Computed on a copy: the samples stay as they were read.
#include "live/LiveGeometry.h"
#include "live/LiveWaveforms.h"
#include "shell/TableText.h"

#include <array>
#include <string>
#include <vector>

namespace vrx {

constexpr int SpectrumPoints = 64;
constexpr int SpectrumStages = 6;  // 2^6 = 64
constexpr int TableHarmonics = 21; // 0 .. 20
// Magnitude factor 2/64: a component of peak amplitude A in bins 1 .. 31 gives A.
constexpr float MagnitudeFactor = 0.03125f;
// Height of the spectrum picture's label band, pixels.
constexpr int SpectrumBandHeight = 23;

// Per buffer (U1, U2, U3, I0/t, I1, I2, I3).
struct Spectra {
    std::array<std::array<float, SpectrumPoints>, LiveChannels> magnitude{};
    std::array<std::array<float, SpectrumPoints>, LiveChannels> angle{}; // degrees, 0 .. < 360
    std::array<bool, LiveChannels> ticked{};
    // Ticked but without samples of this refresh (its "V" failed, was not
    // reached, or its full scale was unusable): shown as absent.
    std::array<bool, LiveChannels> absent{};
};

// Unticked channels take part with zeros.
Spectra ComputeSpectra(const SampleBuffers& samples, const ChannelBoxes& ticked);

// Table columns 1 .. 7 in the order U1, U2, U3, I1, I2, I3, I0/t: the buffer
// of each column.
extern const std::array<int, LiveChannels> BufferOfTableColumn;

// An angle of the harmonic table, 0 up to but excluding 360 degrees, as its
// cells write it: one that would read 360 is written as 0.
std::string HarmonicAngleText(float degrees);

// The 22 x 8 harmonic table: row 0 the column heads, column 0 the harmonic
// labels, the cells "magnitude (angle°)"; an absent channel's cells are empty.
std::vector<TextRow> HarmonicTable(const Spectra& spectra);

// The bar picture of width x height: label band, grid, bars of every ticked
// channel (each channel's bars over harmonics 0 .. 31 add up to the height),
// legend. Pictures too small for the grid get only the white area.
Picture SpectrumPicture(int width, int height, const Spectra& spectra);

} // namespace vrx
