// Redraw of the time-course picture, offscreen at 1920 x 1000 pixels:
// nine curves over the 31 744-record file of all 30 quantities, against
// drawing the same points as one QPainter polyline per curve (goal: at most
// 16 ms and at most twice the polylines); and the 262 144-record file of
// one quantity fully zoomed out (figure reported). The window keeps its
// picture packed, packing it once the events of a redraw are done (not
// counted in the redraw, whose picture is shown first as drawn): the packing,
// with the bytes it keeps against the image's, and a whole repaint from the
// packed picture against the blit of a kept image (figures reported).
#include "datafile/DataFileLoader.h"
#include "evaluation/QuantityChoice.h"
#include "evaluation/TimeCoursePainter.h"
#include "evaluation/TimeCourseState.h"
#include "sim/datagen/DataGen.h"

#include <QApplication>
#include <QPainter>
#include <QPolygonF>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int Width = 1920, Height = 1000;

struct Loaded {
    vrx::LoadedDataFile file;
    vrx::TimeCourseState state;
};

Loaded& Load(bool all) {
    static Loaded files[2];
    Loaded& l = files[all ? 1 : 0];
    if (l.file.RecordCount > 0)
        return l;
    vrxsim::Measurement m;
    m.quantities = all ? vrxsim::AllQuantities() : std::vector<int>{2};
    m.intervalSeconds = 60;
    m.recordCount = all ? 31744 : 262144;
    m.overloadEvery = 997;
    const std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
    vrx::DecodeDataFile(bytes, l.file);
    l.state.file = vrx::RecordArraysOf(l.file);
    vrx::QuantityTicks ticks{};
    for (int k = 0; k < (all ? 9 : 1); ++k)
        ticks[static_cast<size_t>(k)] = true;
    l.state.curveSlots = vrx::FillCurveSlots(l.file, ticks, vrx::DefaultQuantityColours());
    l.state.WholeFileView();
    l.state.GraphShown = 1;
    return l;
}

void Redraw(benchmark::State& state, bool all) {
    Loaded& l = Load(all);
    QImage canvas;
    for (auto _ : state) {
        vrx::PrepareGraphImage(canvas, Width, Height);
        const vrx::TimeCourseInput in = vrx::DrawingInput(l.state, vrx::GraphOptions{}, Width, Height,
                                                          {"incomplete", "overload", "no record"});
        const vrx::TimeCoursePicture pic = vrx::BuildTimeCoursePicture(in, l.state.AxisMin, l.state.AxisMax);
        vrx::PaintTimeCourse(canvas, pic);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

void BM_Redraw9Curves31744(benchmark::State& state) {
    Redraw(state, true);
}
void BM_Redraw1Curve262144(benchmark::State& state) {
    Redraw(state, false);
}

// The same points as one polyline per curve (the plain way to draw them).
void BM_Polyline9Curves31744(benchmark::State& state) {
    Loaded& l = Load(true);
    const int n = l.state.ViewLength;
    const double t0 = l.state.ViewFirstTime[0], span = l.state.ViewFirstTime[n - 1] - t0;
    std::vector<QPolygonF> lines(9);
    for (size_t s = 0; s < 9; ++s) {
        const float* v = l.state.ViewQuantity[s];
        float lo = v[0], hi = v[0];
        for (int k = 0; k < n; ++k) {
            lo = std::min(lo, v[k]);
            hi = std::max(hi, v[k]);
        }
        for (int k = 0; k < n; ++k)
            lines[s] << QPointF(90 + (l.state.ViewFirstTime[k] - t0) / span * (Width - 220),
                                Height - 35 - (v[k] - lo) / std::max(1e-6f, hi - lo) * (Height - 70));
    }
    QImage canvas(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        for (size_t s = 0; s < 9; ++s) {
            p.setPen(QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (0x204080u * (s + 1)))));
            p.drawPolyline(lines[s]);
        }
        p.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

const QImage& NineCurvePicture() {
    static const QImage picture = [] {
        Loaded& l = Load(true);
        QImage canvas;
        vrx::PrepareGraphImage(canvas, Width, Height);
        const vrx::TimeCourseInput in = vrx::DrawingInput(l.state, vrx::GraphOptions{}, Width, Height,
                                                          {"incomplete", "overload", "no record"});
        vrx::PaintTimeCourse(canvas, vrx::BuildTimeCoursePicture(in, l.state.AxisMin, l.state.AxisMax));
        return canvas;
    }();
    return picture;
}

void BM_PackPicture9Curves(benchmark::State& state) {
    const QImage& picture = NineCurvePicture();
    size_t bytes = 0;
    for (auto _ : state) {
        const vrx::PackedPicture packed(picture);
        bytes = packed.PackedBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["packed_kB"] = static_cast<double>(bytes) / 1000.0;
    state.counters["image_kB"] = static_cast<double>(picture.sizeInBytes()) / 1000.0;
}

// A whole repaint of the window's picture: from the packed picture, and
// from a kept image.
void Repaint(benchmark::State& state, bool packed) {
    const QImage& picture = NineCurvePicture();
    const vrx::PackedPicture kept(picture);
    QImage screen(Width, Height, QImage::Format_RGB32);
    const QRect whole(0, 0, Width, Height);
    for (auto _ : state) {
        QPainter p(&screen);
        p.fillRect(whole, Qt::white);
        p.drawImage(0, 0, packed ? kept.Unpack(whole) : picture);
        p.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
void BM_RepaintFromPacked9Curves(benchmark::State& state) {
    Repaint(state, true);
}
void BM_RepaintFromImage9Curves(benchmark::State& state) {
    Repaint(state, false);
}

BENCHMARK(BM_Redraw9Curves31744)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Polyline9Curves31744)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Redraw1Curve262144)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PackPicture9Curves)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RepaintFromPacked9Curves)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RepaintFromImage9Curves)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
