#include "live/LiveHarmonics.h"

#include "shell/Arithmetic.h"
#include "shell/Format.h"
#include "shell/Language.h"

namespace vrx {

namespace {

// Heading and legend texts of the buffers U1, U2, U3, I0/t, I1, I2, I3.
constexpr int BufferTextIds[LiveChannels] = {2624, 2625, 2626, 2627, 2628, 2629, 2630};
// Bins 0 .. 31 are the one-sided spectrum; 32 .. 63 mirror them.
constexpr int OneSidedBins = 32;
constexpr int PictureColumns = 21;
constexpr int GridRows = 8;

} // namespace

const std::array<int, LiveChannels> BufferOfTableColumn{BufU1, BufU2, BufU3, BufI1, BufI2, BufI3, BufI0};

std::string HarmonicAngleText(float degrees) {
    // The angle's single-precision arithmetic gives 360.00006 for a tiny
    // negative imaginary part, and an angle a little below 360 is written
    // "360.00"; angles run from 0 up to but excluding 360, so both are the
    // direction 0 and are written as 0, with the decimals of 0.
    if (RoundToDecimals(degrees, 2) >= 360.0)
        degrees = 0.0f;
    return FormatValue(degrees);
}

Spectra ComputeSpectra(const SampleBuffers& samples, const ChannelBoxes& ticked) {
    Spectra s;
    for (int b = 0; b < LiveChannels; ++b) {
        s.ticked[b] = ticked[BoxOfBuffer[b]];
        s.absent[b] = s.ticked[b] && !samples.present[b];
        ComplexPeriod points{};
        if (s.ticked[b] && samples.present[b])
            points = samples.buffers[b];
        FftInPlace(SpectrumPoints, SpectrumStages, points.data());
        for (int k = 0; k < SpectrumPoints; ++k) {
            float re = points[2 * k], im = points[2 * k + 1];
            s.magnitude[b][k] = static_cast<float>(Hypot(re, im)) * MagnitudeFactor;
            s.angle[b][k] = PhaseAngle(re, im);
        }
    }
    return s;
}

std::vector<TextRow> HarmonicTable(const Spectra& spectra) {
    std::vector<TextRow> rows(TableHarmonics + 1, TextRow(LiveChannels + 1));
    for (int c = 1; c <= LiveChannels; ++c)
        rows[0][c] = "          " + GetText(BufferTextIds[BufferOfTableColumn[c - 1]]);
    for (int k = 0; k < TableHarmonics; ++k) {
        rows[k + 1][0] = "     " + std::to_string(k) + "h";
        for (int c = 1; c <= LiveChannels; ++c) {
            int b = BufferOfTableColumn[c - 1];
            if (!spectra.absent[b])
                rows[k + 1][c] = FormatValue(spectra.magnitude[b][k]) + " (" +
                                 HarmonicAngleText(spectra.angle[b][k]) + "°)";
        }
    }
    return rows;
}

Picture SpectrumPicture(int width, int height, const Spectra& spectra) {
    Picture p;
    p.width = width;
    p.height = height;
    const int W = width, H = height;
    const int s = W / PictureColumns;
    const int r = (H - SpectrumBandHeight) / GridRows;
    if (s < 1 || r < 1)
        return p; // the grid's steps would not advance

    // The band, then each vertical line with the label of the column left
    // of it, then the horizontal lines, the bars (which may run into the
    // band over the labels) and the legend over the bars.
    p.Add(PictureBar{0, 0, W, SpectrumBandHeight, LiveColour::Blue});
    for (int i = 0, x = s; x < W; ++i, x += s) {
        p.Add(PictureLine{x, H, x, 0, LiveColour::Silver, 1, true});
        // Centred in its column by its own width: a fixed offset for the
        // width of one or two digits cut "20" at the right edge when the
        // font's digits were wider.
        PictureText label{
            static_cast<int>(x - s / 2.0f), 1, std::to_string(i), LiveColour::Yellow, 12, LiveColour::Blue};
        label.centred = true;
        p.Add(std::move(label));
    }
    for (int y = H; y > 0; y -= r)
        p.Add(PictureLine{0, y, W, y, LiveColour::Silver, 1, true});

    int tickedCount = 0;
    for (bool t : spectra.ticked)
        tickedCount += t ? 1 : 0;
    const float barWidth = static_cast<float>(s) / (tickedCount > 0 ? tickedCount : 1);
    for (int k = 0; k < PictureColumns; ++k) {
        float x = static_cast<float>(k * s);
        for (int b = 0; b < LiveChannels; ++b) {
            if (!spectra.ticked[b])
                continue;
            if (!spectra.absent[b]) {
                float sum = 0.0f;
                for (int bin = 0; bin < OneSidedBins; ++bin)
                    sum += spectra.magnitude[b][bin];
                const float scale = sum == 0.0f ? 1.0f : H / sum;
                const int top = static_cast<int>(H - spectra.magnitude[b][k] * scale);
                if (top < H)
                    p.Add(PictureBar{static_cast<int>(x), top, static_cast<int>(x + barWidth), H,
                                     BufferColour[b]});
            }
            x += barWidth;
        }
    }

    int y = 40;
    for (int c = 0; c < LiveChannels; ++c) {
        int b = BufferOfTableColumn[c];
        if (!spectra.ticked[b] || spectra.absent[b])
            continue;
        p.Add(PictureText{W - 40, y, GetText(BufferTextIds[b]), BufferColour[b], 12});
        y += 20;
    }
    return p;
}

} // namespace vrx
