/*
 * Draws one chart through QPainter calls, fixing the layout before the series are painted.
 * paint_report_chart moves a vertical position down past the title and the legend, measures the
 * texts to the left and counts the rows below, and what remains becomes the plot rectangle. That
 * rectangle and the two axes form the Scale from which series, ticks, marker and texts get their
 * device positions. The helpers that write text measure with the painter's current font, so the
 * small font is set before the first of them runs.
 */
#include "report/report_chart_painter.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/chart/label_placement.h"
#include "common/chart/label_thinning.h"

namespace rwd {
namespace {

QString text_of(const std::string& text) {
    return QString::fromStdString(text);
}

// Data units to the device, within the plot's rectangle.
struct Scale {
    QRectF plot;
    const ReportAxis& x;
    const ReportAxis& y;

    // Linear, with lo on the left edge and hi on the right, so the two must differ. With the plot
    // starting at 100, 400 wide, and an axis from 0 to 10, 2.5 lands on 100 + 0.25 * 400 = 200.
    // Values outside the axis are not clamped.
    double px(double v) const { return plot.left() + (v - x.lo) / (x.hi - x.lo) * plot.width(); }
    // Measured up from the bottom, as device y grows downwards: a larger value gives a smaller
    // result.
    double py(double v) const { return plot.bottom() - (v - y.lo) / (y.hi - y.lo) * plot.height(); }
};

bool usable(double x, double y) {
    return !std::isnan(x) && !std::isnan(y);
}

// Joins the points in order and lifts the pen at each gap: x 1, 2, 3, 4 with a NaN at 3 gives one
// stroke from 1 to 2 and a fresh start at 4. Expects y to be as long as x.
QPainterPath line_path(const ReportSeries& series, const Scale& scale) {
    QPainterPath path;
    bool open = false;
    for (std::size_t i = 0; i < series.x.size(); ++i) {
        if (!usable(series.x[i], series.y[i])) {
            open = false;
            continue;
        }
        const QPointF point(scale.px(series.x[i]), scale.py(series.y[i]));
        if (!open) {
            path.moveTo(point);
            open = true;
        } else if (series.steps) {
            // A step holds the old value up to the new x and only then jumps: 5 at x 1 and 7 at x
            // 2 run level at 5 until 2.
            path.lineTo(point.x(), path.currentPosition().y());
            path.lineTo(point);
        } else {
            path.lineTo(point);
        }
    }
    return path;
}

// One polygon per stretch without a NaN: along the upper values, back along the lower ones.
QPainterPath band_path(const ReportSeries& series, const Scale& scale) {
    QPainterPath path;
    std::size_t i = 0;
    while (i < series.x.size()) {
        std::vector<QPointF> upper, lower;
        // Shares i with the outer loop and stops at the first gap or at the end of the data.
        for (; i < series.x.size() && usable(series.x[i], series.y[i]) &&
               usable(series.x[i], series.y2[i]);
             ++i) {
            const double x = scale.px(series.x[i]);
            // Repeats the last height at the new x on both edges, which gives the band the same
            // level-then-jump shape as a stepped line.
            if (series.steps && !upper.empty()) {
                upper.emplace_back(x, upper.back().y());
                lower.emplace_back(x, lower.back().y());
            }
            upper.emplace_back(x, scale.py(series.y2[i]));
            lower.emplace_back(x, scale.py(series.y[i]));
        }
        if (!upper.empty()) {
            QPolygonF polygon;
            for (const QPointF& p : upper)
                polygon << p;
            for (auto p = lower.rbegin(); p != lower.rend(); ++p)
                polygon << *p;
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        // Steps over the NaN that ended the stretch; without this the outer loop would stay on
        // that point for ever.
        ++i;
    }
    return path;
}

void paint_series(QPainter& painter, const ReportSeries& series, const Scale& scale,
                  double dots_per_mm) {
    const QColor colour(text_of(series.colour));
    switch (series.kind) {
        case ReportSeries::Kind::Line: {
            QPen pen(colour, 0.45 * dots_per_mm);
            if (series.dashed)
                pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            // drawPath also fills, and a band or bars painted earlier leave their brush set.
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(line_path(series, scale));
            break;
        }
        case ReportSeries::Kind::Band:
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPath(band_path(series, scale));
            break;
        case ReportSeries::Kind::Bars:
            painter.setPen(QPen(colour.darker(130), 0.15 * dots_per_mm));
            painter.setBrush(colour);
            for (std::size_t i = 0; i < series.x.size(); ++i) {
                // The width is in data units and centred on x: 1 wide at 3 spans 2.5 to 3.5.
                const double left = scale.px(series.x[i] - series.width / 2);
                const double right = scale.px(series.x[i] + series.width / 2);
                // Where y2 is above y, the second corner has the smaller device y and the height
                // comes out negative; normalized() swaps the edges.
                painter.drawRect(QRectF(QPointF(left, scale.py(series.y[i])),
                                        QPointF(right, scale.py(series.y2[i])))
                                     .normalized());
            }
            break;
        case ReportSeries::Kind::Crosses: {
            painter.setPen(QPen(colour, 0.3 * dots_per_mm));
            const double half = 0.9 * dots_per_mm;
            QPainterPath path;
            for (std::size_t i = 0; i < series.x.size(); ++i) {
                const QPointF c(scale.px(series.x[i]), scale.py(series.y[i]));
                path.moveTo(c.x() - half, c.y());
                path.lineTo(c.x() + half, c.y());
                path.moveTo(c.x(), c.y() - half);
                path.lineTo(c.x(), c.y() + half);
            }
            painter.drawPath(path);
            break;
        }
    }
}

// The legend on one line: a swatch and the name of each named series.
double paint_legend(QPainter& painter, const ReportChart& chart, const QRectF& frame, double top,
                    double dots_per_mm) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    double x = frame.left() + 14 * dots_per_mm;
    bool any = false;
    for (const ReportSeries& series : chart.series) {
        if (series.name.empty())
            continue;
        any = true;
        const QColor colour(text_of(series.colour));
        const double mid = top + metrics.height() / 2;
        if (series.kind == ReportSeries::Kind::Line) {
            QPen pen(colour, 0.45 * dots_per_mm);
            if (series.dashed)
                pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            painter.drawLine(QPointF(x, mid), QPointF(x + 6 * dots_per_mm, mid));
        } else if (series.kind == ReportSeries::Kind::Crosses) {
            painter.setPen(QPen(colour, 0.3 * dots_per_mm));
            painter.drawLine(QPointF(x + 2 * dots_per_mm, mid), QPointF(x + 4 * dots_per_mm, mid));
            painter.drawLine(QPointF(x + 3 * dots_per_mm, mid - dots_per_mm),
                             QPointF(x + 3 * dots_per_mm, mid + dots_per_mm));
        } else {
            painter.fillRect(QRectF(x, mid - 1.2 * dots_per_mm, 6 * dots_per_mm, 2.4 * dots_per_mm),
                             colour);
        }
        // The swatch takes 6 mm and a gap of 1.5 mm follows; a name 20 mm wide thus puts the next
        // swatch 32.5 mm further on.
        x += 7.5 * dots_per_mm;
        painter.setPen(Qt::black);
        const QString name = text_of(series.name);
        painter.drawText(QPointF(x, top + metrics.ascent()), name);
        x += metrics.horizontalAdvance(name) + 5 * dots_per_mm;
    }
    // The height used up, which the caller adds to its position; with no named series it is 0 and
    // the plot takes the space.
    return any ? metrics.height() + 1.5 * dots_per_mm : 0;
}

// Tick labels along x, each left out where it would touch the one before.
void paint_x_labels(QPainter& painter, const Scale& scale, const std::vector<double>& ticks,
                    const std::vector<std::string>& labels, double baseline) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    // The three lists hold just the ticks within the axis and run in step, so the indexes from
    // spaced_labels point into them and not into ticks.
    std::vector<QString> texts;
    std::vector<double> centres, widths;
    for (std::size_t i = 0; i < ticks.size() && i < labels.size(); ++i) {
        if (ticks[i] < scale.x.lo || ticks[i] > scale.x.hi)
            continue;
        texts.push_back(text_of(labels[i]));
        centres.push_back(scale.px(ticks[i]));
        widths.push_back(metrics.horizontalAdvance(texts.back()));
    }
    for (const std::size_t i : spaced_labels(centres, widths, metrics.averageCharWidth()))
        painter.drawText(QPointF(centres[i] - widths[i] / 2, baseline), texts[i]);
}

// The texts beside their points, placed as the windows place theirs: each on the first side
// clear of the lines and of the texts before it, left out where none is.
void paint_texts(QPainter& painter, const ReportChart& chart, const Scale& scale,
                 double dots_per_mm) {
    using enum LabelSide;
    const QFontMetricsF metrics(painter.font(), painter.device());
    // Just the line series count as obstacles, so a text may lie over a band, bars or crosses.
    ChartObstacles obstacles;
    for (const ReportSeries& series : chart.series) {
        if (series.kind != ReportSeries::Kind::Line)
            continue;
        for (std::size_t i = 1; i < series.x.size(); ++i) {
            if (usable(series.x[i - 1], series.y[i - 1]) && usable(series.x[i], series.y[i]))
                obstacles.lines.push_back({scale.px(series.x[i - 1]), scale.py(series.y[i - 1]),
                                           scale.px(series.x[i]), scale.py(series.y[i])});
        }
    }
    std::vector<LabelRequest> requests;
    for (const ReportChartText& text : chart.texts) {
        // Sides in order of preference. Both lists hold the same eight, so `below` changes which
        // are tried first and rules none out.
        const std::vector<LabelSide> above = {Above, AboveLeft, AboveRight, Left,
                                              Right, BelowLeft, Below,      BelowRight};
        const std::vector<LabelSide> below = {Below, BelowRight, BelowLeft, Right,
                                              Left,  AboveRight, Above,     AboveLeft};
        requests.push_back({scale.px(text.x), scale.py(text.y),
                            metrics.horizontalAdvance(text_of(text.text)), metrics.height(),
                            text.below ? below : above, 0.8 * dots_per_mm});
    }
    const QRectF& plot = scale.plot;
    const std::vector<std::optional<ChartBox>> boxes =
        place_labels(requests, {plot.left(), plot.top(), plot.width(), plot.height()}, obstacles);
    // Boxes answer the requests one for one, and those follow chart.texts, so one index serves
    // both. drawText wants a baseline, hence the ascent added to the box's top.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i])
            continue;
        painter.setPen(QColor(text_of(chart.texts[i].colour)));
        painter.drawText(QPointF(boxes[i]->left, boxes[i]->top + metrics.ascent()),
                         text_of(chart.texts[i].text));
    }
}

}  // namespace

void paint_report_chart(QPainter& painter, const ReportChart& chart, const QRectF& frame,
                        double dots_per_mm, const QFont& base) {
    painter.save();
    QFont title_font = base;
    title_font.setBold(true);
    painter.setFont(title_font);
    const QFontMetricsF title_metrics(title_font, painter.device());
    painter.setPen(Qt::black);
    painter.drawText(QPointF(frame.left(), frame.top() + title_metrics.ascent()),
                     text_of(chart.title));
    double top = frame.top() + title_metrics.height() + dots_per_mm;

    QFont small = base;
    // Needs a base font sized in points: pointSizeF() is -1 for one sized in pixels.
    small.setPointSizeF(base.pointSizeF() * 0.85);
    painter.setFont(small);
    const QFontMetricsF metrics(small, painter.device());
    top += paint_legend(painter, chart, frame, top, dots_per_mm);

    double label_width = 0;
    for (const std::string& label : chart.y.labels)
        label_width = std::max(label_width, metrics.horizontalAdvance(text_of(label)));
    // This title starts at the frame's left edge and may use the 1.5 text heights kept for the
    // turned y title, so those are taken off. With a height of 20 and a title 60 wide, the labels
    // need 60 - 30 = 30, and the plot starts at least 2 mm past the title's end.
    if (!chart.under_axis_title.empty())
        label_width =
            std::max(label_width, metrics.horizontalAdvance(text_of(chart.under_axis_title)) -
                                      metrics.height() * 1.5);
    const double left = frame.left() + metrics.height() * 1.5 + label_width + 2 * dots_per_mm;
    // Text rows kept free under the plot: tick labels and axis title, and 1.3 more for the second
    // row with its gap. At a text height of 20 that is 40, or 66 with the second row.
    const double rows_below = 2 + (chart.under_axis.empty() ? 0 : 1.3);
    const QRectF plot(QPointF(left, top + metrics.height()),
                      QPointF(frame.right() - 3 * dots_per_mm,
                              frame.bottom() - rows_below * metrics.height() - dots_per_mm));
    const Scale scale{plot, chart.x, chart.y};

    // Grid and frame.
    painter.setPen(QPen(QColor("#d3d3d3"), 0.12 * dots_per_mm, Qt::DashLine));
    for (const double tick : chart.y.ticks) {
        if (tick >= chart.y.lo && tick <= chart.y.hi)
            painter.drawLine(QPointF(plot.left(), scale.py(tick)),
                             QPointF(plot.right(), scale.py(tick)));
    }
    if (!chart.categories) {
        for (const double tick : chart.x.ticks) {
            if (tick >= chart.x.lo && tick <= chart.x.hi)
                painter.drawLine(QPointF(scale.px(tick), plot.top()),
                                 QPointF(scale.px(tick), plot.bottom()));
        }
    }

    // Confines the clip and the antialiasing to the series and the marker; left on, the clip would
    // cut away the axis labels, which lie outside the plot.
    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ReportSeries& series : chart.series)
        paint_series(painter, series, scale, dots_per_mm);
    if (chart.marker_x) {
        painter.setPen(QPen(QColor("#808080"), 0.3 * dots_per_mm, Qt::DashLine));
        painter.drawLine(QPointF(scale.px(*chart.marker_x), plot.top()),
                         QPointF(scale.px(*chart.marker_x), plot.bottom()));
    }
    painter.restore();

    painter.setPen(QPen(Qt::black, 0.2 * dots_per_mm));
    // drawRect fills with the current brush, which after the restore is the caller's and could
    // cover the series.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    paint_texts(painter, chart, scale, dots_per_mm);

    // Axes: tick labels, titles, the row under the x axis.
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < chart.y.ticks.size() && i < chart.y.labels.size(); ++i) {
        const double tick = chart.y.ticks[i];
        if (tick < chart.y.lo || tick > chart.y.hi)
            continue;
        const QString label = text_of(chart.y.labels[i]);
        // Ends 1 mm left of the plot and centres the text on its tick: with an ascent of 16 and a
        // descent of 4 the baseline sits 6 lower, and the text reaches from 10 above to 10 below.
        painter.drawText(QPointF(plot.left() - dots_per_mm - metrics.horizontalAdvance(label),
                                 scale.py(tick) + metrics.ascent() / 2 - metrics.descent() / 2),
                         label);
    }
    const double x_labels = plot.bottom() + dots_per_mm + metrics.ascent();
    paint_x_labels(painter, scale, chart.x.ticks, chart.x.labels, x_labels);
    double next = x_labels + metrics.descent();
    if (!chart.under_axis.empty()) {
        const double row = next + metrics.ascent() + 0.5 * dots_per_mm;
        paint_x_labels(painter, scale, chart.x.ticks, chart.under_axis, row);
        painter.drawText(QPointF(frame.left(), row), text_of(chart.under_axis_title));
        next = row + metrics.descent();
    }
    const QString x_title = text_of(chart.x.title);
    painter.drawText(QPointF(plot.center().x() - metrics.horizontalAdvance(x_title) / 2,
                             next + metrics.ascent()),
                     x_title);
    if (!chart.y.title.empty()) {
        painter.save();
        // Moves the origin first and then turns, so that the text reads upwards with its top at
        // the frame's left edge; starting half its width back centres it on the plot.
        painter.translate(frame.left() + metrics.ascent(), plot.center().y());
        painter.rotate(-90);
        const QString y_title = text_of(chart.y.title);
        painter.drawText(QPointF(-metrics.horizontalAdvance(y_title) / 2, 0), y_title);
        painter.restore();
    }
    painter.restore();
}

}  // namespace rwd
