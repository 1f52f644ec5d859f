/*
 * Paints the picture of the 10-minute voltage values into a QImage, with one bar per present
 * phase, at the positions and scale given by QualityPictureGeometry. Each Draw function opens its
 * own painter on the image, so the caller layers the picture by calling them in turn: clear to
 * white, bars, value marks, scale and limit lines, legend, title. The bars' faces are ANDed into
 * the image, so anything drawn beneath them is darkened. For example, white (FF,FF,FF) under the
 * grey face becomes (80,80,80).
 */
#include "quality/QualityPicture.h"

#include "shell/WindowKit.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace vrx {

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor Gray(0x80, 0x80, 0x80);
const QColor Black(0, 0, 0);
const QColor Blue(0, 0, 0xFF);
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor Red(0xFF, 0, 0);
const QColor Yellow(0xFF, 0xFF, 0);
const QColor Aqua(0, 0xFF, 0xFF);

// Indexed by the same k as g.L and result.phases.
const char* const PhaseNames[3] = {"U(L1)", "U(L2)", "U(L3)"};

QPen MakePen(const QColor& colour, int width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour, width, style);
    // Flat caps end each line exactly at its end points, which matters for the 5-pixel legend
    // lines.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void SetFontSize(QPainter& p, int points) {
    QFont f = p.font();
    f.setPointSize(points);
    p.setFont(f);
}

// Text whose top left corner is at (x, y).
void TextOut(QPainter& p, int x, int y, const QString& text) {
    // drawText places the baseline at y, so the ascent is added to put the text's top there.
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
}

void ScaleLabels(QPainter& p, const QualityPictureGeometry& g, int left) {
    SetFontSize(p, 10);
    p.setPen(Black);
    for (const QualityScaleStep& s : g.Scale())
        TextOut(p, left - kQualityLabelOffset, s.labelY, QString::number(s.percent) + "%");
}

} // namespace

void ClearQualityPicture(QImage& image) {
    image.fill(White);
}

void DrawQualityBars(QImage& image, const QualityPictureGeometry& g, const PresentPhases& present) {
    QPainter p(&image);
    // The bar's front face spans from top down to base, S pixels high.
    const int m = g.m, d = g.d, top = g.base - g.S;
    for (size_t k = 0; k < 3; ++k) {
        if (!present[k])
            continue;
        const int L = g.L[k];
        // Lines and faces are ANDed into the picture (the pen's mask mode).
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.setPen(Qt::NoPen);
        p.setBrush(Gray);
        // ANDing grey into the image keeps the darker value of each channel, so white becomes grey
        // and darker content already there stays.
        p.drawRect(L, top, m, g.S);
        p.setPen(MakePen(Black, 1));
        // The top face is the front's top edge shifted d pixels right and up; the next polygon is
        // the right side face, giving the bar its depth.
        p.drawPolygon(QPolygon(
            {QPoint(L, top), QPoint(L + m, top), QPoint(L + m + d, top - d), QPoint(L + d, top - d)}));
        p.drawPolygon(QPolygon({QPoint(L + m, g.base), QPoint(L + m + d, g.base - d),
                                QPoint(L + m + d, top - d), QPoint(L + m, top)}));

        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        SetFontSize(p, 12);
        p.setPen(Blue);
        const QString name = PhaseNames[k];
        // The phase name is centred under the bar's front, 5 pixels below its base.
        TextOut(p, L + m / 2 - p.fontMetrics().horizontalAdvance(name) / 2, g.base + 5, name);

        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.setPen(MakePen(Black, 1, Qt::DotLine));
        // Steps at or above kQualityScaleTop get no dotted tick.
        for (const QualityScaleStep& s : g.Scale())
            if (s.percent < kQualityScaleTop)
                p.drawLine(L, s.tickY, L + m, s.tickY);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Switched back to normal painting so the labels draw over the bar and are not ANDed.
        ScaleLabels(p, g, L);
    }
}

void DrawQualityMarks(QImage& image, const QualityPictureGeometry& g, const VoltageQualityResult& result,
                      bool retainedOnly) {
    QPainter p(&image);
    // Aqua for the retained values and yellow for all values, matching the legend entries 2330 and
    // 2331.
    p.setPen(MakePen(retainedOnly ? Aqua : Yellow, 1));
    for (size_t k = 0; k < 3; ++k) {
        const PhaseQuality& phase = result.phases[k];
        if (!phase.HasValues())
            continue;
        const int L = g.L[k];
        // The retained values are the index range [pictureFirst, pictureEnd) of phase.values;
        // otherwise every value is marked.
        const int first = retainedOnly ? phase.pictureFirst : 0;
        const int end = retainedOnly ? phase.pictureEnd : static_cast<int>(phase.values.size());
        for (int i = first; i < end; ++i) {
            const QualityMark mark = g.Mark(phase.values[static_cast<size_t>(i)].value);
            // Each mark is a line across the front face, one pixel in from each edge, and a
            // slanted line up the side face to sideY.
            p.drawLine(L + 1, mark.y, L + g.m - 1, mark.y);
            p.drawLine(L + g.m - 1, mark.y, L + g.m + g.d, mark.sideY);
        }
    }
}

void DrawQualityScale(QImage& image, const QualityPictureGeometry& g, const PresentPhases& present,
                      const QualityLimits& limits) {
    QPainter p(&image);
    const int m = g.m, d = g.d;
    for (size_t k = 0; k < 3; ++k) {
        if (!present[k])
            continue;
        const int L = g.L[k];
        p.setPen(MakePen(Silver, 1, Qt::DotLine));
        for (const QualityScaleStep& s : g.Scale()) {
            // The 0 % step and the top step get no silver tick.
            if (s.percent > 0 && s.percent < kQualityScaleTop) {
                p.drawLine(L, s.tickY, L + m, s.tickY);
                p.drawLine(L + m, s.tickY, L + m + d, s.sideY);
            }
        }
        ScaleLabels(p, g, L);

        // Only the low-voltage limits are drawn: dashed for 95 % and solid for 100 %, as in the
        // legend's first two entries.
        const std::pair<int32_t, Qt::PenStyle> lines[4] = {{limits.lowUpper95, Qt::DashLine},
                                                           {limits.lowLower95, Qt::DashLine},
                                                           {limits.lowUpper100, Qt::SolidLine},
                                                           {limits.lowLower100, Qt::SolidLine}};
        for (const auto& [limit, style] : lines) {
            p.setPen(MakePen(Red, 1, style));
            const int y = g.LimitY(limit);
            p.drawLine(L, y, L + m - 1, y);
            // The side part climbs d pixels over d pixels across, following the side face's slant,
            // one pixel lower than the front line's end.
            p.drawLine(L + m - 1, y + 1, L + m + d - 1, y - d + 1);
        }

        // The black outline comes after the ticks and limit lines so that it lies on top of them.
        p.setPen(MakePen(Black, 1));
        p.drawLine(L + m, g.base, L + m, g.base - g.S);
        p.drawLine(L, g.base, L, g.base - g.S);
        p.drawLine(L, g.base, L + m, g.base);
    }
}

void DrawQualityLegend(QImage& image, const QualityPictureGeometry& g, bool allMarks, bool retainedMarks) {
    QPainter p(&image);
    SetFontSize(p, 10);
    // The legend's left edge depends on the width of text 2329, and each line runs from there to
    // 20 pixels short of the right edge.
    const int left = g.LegendLeft(p.fontMetrics().horizontalAdvance(T(2329)));
    struct Entry {
        QPen pen;
        int text;
    };
    // The two limit entries always appear, while mark entries appear only for marks shown, so
    // their rows shift: with retained marks alone, aqua takes row 2.
    std::vector<Entry> entries{{MakePen(Red, 1, Qt::DashLine), 2328}, {MakePen(Red, 1), 2329}};
    if (retainedMarks)
        entries.push_back({MakePen(Aqua, 5), 2330});
    if (allMarks)
        entries.push_back({MakePen(Yellow, 5), 2331});
    for (size_t k = 0; k < entries.size(); ++k) {
        const int y = g.LegendY(static_cast<int>(k));
        p.setPen(entries[k].pen);
        p.drawLine(left, y, g.W - 20, y);
        p.setPen(Black);
        // Each entry's text sits 18 pixels above its line.
        TextOut(p, left, y - 18, T(entries[k].text));
    }
}

void DrawQualityTitle(QImage& image, const QualityPictureGeometry& g, const QString& title,
                      const QString& fileName) {
    QPainter p(&image);
    SetFontSize(p, 11);
    p.setPen(Black);
    // The title is centred 10 pixels from the top; the file name sits at the bottom left, 16
    // pixels above the lower edge.
    TextOut(p, g.W / 2 - p.fontMetrics().horizontalAdvance(title) / 2, 10, title);
    SetFontSize(p, 7);
    p.setPen(Blue);
    TextOut(p, 5, g.height - 16, fileName);
}

} // namespace vrx
