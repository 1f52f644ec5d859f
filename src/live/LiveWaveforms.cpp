/*
 * Turns one period of each ticked channel into volts and amperes and into a picture. ReadWaveforms
 * fetches the replies in channel-byte order through WaveformChannelTable, which fixes each
 * channel's buffer, box, full scale and colour. ScaleSamples fills the spectrum buffers, and
 * WaveformPicture draws the raw replies as traces. PixelOffsets and FallingCrossing find where
 * each voltage crosses zero going down, and VoltageAnglesOf turns those sample indices into
 * angles. SampleBuffers carries the present and read flags between these steps, so later users
 * skip channels that this refresh did not deliver.
 */
#include "live/LiveWaveforms.h"

#include "link/LiveCommands.h"

#include <cmath>

namespace vrx {

// Indexed by the "V" channel byte. All three voltages share full scale 0, while the fourth input
// and I1..I3 use full scales 6 and 3..5.
const std::array<WaveformChannel, WaveformChannels> WaveformChannelTable{{
    {BufI0, 6, 4, LiveColour::Maroon},
    {BufI1, 3, 1, LiveColour::Aqua},
    {BufI2, 4, 2, LiveColour::Lime},
    {BufI3, 5, 3, LiveColour::Fuchsia},
    {BufU1, 0, 0, LiveColour::Blue},
    {BufU2, 1, 0, LiveColour::Green},
    {BufU3, 2, 0, LiveColour::Red},
}};

const std::array<int, LiveChannels> BoxOfBuffer{0, 1, 2, 6, 3, 4, 5};

const std::array<uint32_t, LiveChannels> BufferColour{LiveColour::Blue,   LiveColour::Green, LiveColour::Red,
                                                      LiveColour::Maroon, LiveColour::Aqua,  LiveColour::Lime,
                                                      LiveColour::Fuchsia};

// If either ratio gives no value, the loop never runs and `out` keeps its earlier contents, so
// callers must check the result.
bool ScaleSamples(const WaveformReply& reply, float fullScale, ComplexPeriod& out) {
    // A full scale of 0 or not a number would scale every sample to nothing.
    auto perUnit = SafeRatio(fullScale, SampleFullScale);
    if (!perUnit || !SafeRatio(1.0, fullScale))
        return false;
    for (int i = 0; i < WaveformSamples; ++i) {
        // For example, with full scale 230, sample 1023 becomes 230.0 and sample -512 becomes
        // about -115.1.
        out[2 * i] = static_cast<float>(reply.samples[i] * *perUnit);
        out[2 * i + 1] = 0.0f;
    }
    return true;
}

CommandResult ReadWaveforms(const ChannelBoxes& ticked, const MeterInputValues& fullScale, SampleBuffers& out,
                            const std::function<void(bool busy)>& busy) {
    // Cleared first so that a channel skipped or failed in this refresh is not mistaken for one
    // read earlier; `replies` still holds old data.
    out.present.fill(false);
    out.read.fill(false);
    for (int channel = 0; channel < WaveformChannels; ++channel) {
        const WaveformChannel& c = WaveformChannelTable[channel];
        if (!ticked[c.box])
            continue;
        if (busy)
            busy(true);
        if (QueryWaveform(static_cast<int8_t>(channel), out.replies[channel]) != 0)
            return -1;
        if (busy)
            busy(false);
        out.read[channel] = true;
        // `present` is indexed by buffer and `read` by channel byte; a channel can be read but not
        // present when its full scale is unusable.
        out.present[c.buffer] =
            ScaleSamples(out.replies[channel], fullScale[c.fullScale], out.buffers[c.buffer]);
    }
    return 0;
}

std::array<int, WaveformSamples> PixelOffsets(const WaveformReply& reply, int h) {
    std::array<int, WaveformSamples> s{};
    for (int i = 0; i < WaveformSamples; ++i)
        s[i] = static_cast<int>(reply.samples[i] * h / 2048.0f);
    return s;
}

int FallingCrossing(const std::array<int, WaveformSamples>& offsets) {
    int crossing = 0;
    for (int i = 1; i < WaveformSamples; ++i)
        if (offsets[i - 1] >= 0 && offsets[i] < 0)
            crossing = i;
    return crossing;
}

std::array<float, 2> VoltageAnglesOf(const std::array<int, 3>& c) {
    // For crossings 10, 31 and 52, each angle is 21 × 0.0982 ≈ 2.06 rad. A later phase crossing at
    // a lower index gives a negative angle.
    return {static_cast<float>(c[1] - c[0]) * SampleAngle, static_cast<float>(c[2] - c[1]) * SampleAngle};
}

Picture WaveformPicture(int width, int height, const SampleBuffers& samples) {
    Picture p;
    p.width = width;
    p.height = height;
    if (width < 2 || height < 2)
        return p;
    const int w = width - 1, h = height - 1, mid = height / 2;

    // Eleven dotted lines, 25/266 of the height apart, the sixth on the centre
    // line; the second and the tenth (4 steps from the centre) darker.
    float y = static_cast<float>(h - (8 * h) / 266);
    const float step = 25.0f * h / 266.0f;
    for (int k = 0; k <= 10; ++k) {
        int yi = static_cast<int>(y);
        p.Add(PictureLine{0, yi, w, yi, k == 1 || k == 9 ? LiveColour::Grey : LiveColour::Silver, 1, true});
        y -= step;
    }
    p.Add(PictureLine{0, mid, w, mid});
    p.Add(PictureLine{0, h, w, h});
    p.Add(PictureLine{w, 0, 0, 0});
    const int quarter = w / 4;
    for (int k = 0; k <= 4; ++k) {
        int x = k * quarter;
        p.Add(PictureLine{x, 0, x, h, k == 0 || k == 4 ? LiveColour::Black : LiveColour::Silver});
    }

    // Samples 0 to 63 are spread over the width, so the last one lands at or just short of the
    // right edge.
    const float dx = static_cast<float>(w) / 63.0f;
    for (int channel = 0; channel < WaveformChannels; ++channel) {
        if (!samples.read[channel])
            continue;
        auto offsets = PixelOffsets(samples.replies[channel], h);
        PicturePolyline trace;
        trace.colour = WaveformChannelTable[channel].colour;
        float x = 0.0f;
        for (int i = 0; i < WaveformSamples; ++i) {
            trace.xs.push_back(static_cast<int>(x));
            trace.ys.push_back(mid - offsets[i]);
            x += dx;
        }
        p.Add(std::move(trace));
    }
    return p;
}

} // namespace vrx
