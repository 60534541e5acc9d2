/*
 * Paints the dense layers of a chart, namely vertical bars, gap texts, a coloured picture, swept
 * markers and a boxed label, in batches or from data prepared ahead. Setters do the costly
 * conversion once, and each draw then maps axis values to pixels, so positions follow the axes at
 * every replot. Items tied to two axes hold them in guarded pointers and paint nothing once one is
 * deleted. The classes derived from QCPAbstractItem answer selectTest with -1, which QCustomPlot
 * takes as not hit.
 */
#include "curve/chart_items.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace rwd {

// Sorts neighbouring points into vertical pieces, kept as pixel rectangles, and all others, kept
// as lines, then paints each group with one call. The rectangles go first, so slanted lines lie on
// top of them.
void VerticalPiecesCurve::draw(QCPPainter* painter) {
    const QCPAxis* key_axis = keyAxis();
    const QCPAxis* value_axis = valueAxis();
    if (!key_axis || !value_axis || data()->isEmpty())
        return;
    const QRect visible = clipRect();
    // Whole pixels: the raster engine fills such rectangles fastest.
    const int width = std::max(1, static_cast<int>(std::lround(pen().widthF())));
    QVector<QRect> rects;
    QVector<QLineF> lines;
    auto previous = data()->constEnd();
    for (auto it = data()->constBegin(); it != data()->constEnd(); ++it) {
        // A NaN point forgets its predecessor, so nothing joins the points on either side: A, B,
        // NaN, C, D gives the pieces A-B and C-D, not B-C.
        if (std::isnan(it->key) || std::isnan(it->value)) {
            previous = data()->constEnd();
            continue;
        }
        if (previous != data()->constEnd()) {
            const QPointF from(key_axis->coordToPixel(previous->key),
                               value_axis->coordToPixel(previous->value));
            const QPointF to(key_axis->coordToPixel(it->key), value_axis->coordToPixel(it->value));
            // Equal keys reach the same pixel position by the same calculation, so exact
            // comparison finds them; positions that differ at all make the piece a line.
            if (from.x() == to.x()) {
                const auto top = static_cast<int>(std::lround(std::min(from.y(), to.y())));
                const auto bottom = static_cast<int>(std::lround(std::max(from.y(), to.y())));
                // Centred on the key: at x = 10 and width 3 the left edge 8.5 rounds to 9, so
                // columns 9 to 11 are filled.
                const QRect rect(static_cast<int>(std::lround(from.x() - width / 2.0)), top, width,
                                 bottom - top);
                if (!rect.isEmpty() && rect.intersects(visible))
                    rects.append(rect);
            } else {
                lines.append(QLineF(from, to));
            }
        }
        previous = it;
    }
    painter->setAntialiasing(false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pen().color());
    painter->drawRects(rects);
    applyDefaultAntialiasingHint(painter);
    painter->setPen(pen());
    painter->drawLines(lines);
}

namespace {

// A grey line of half opacity, 0.7 pixels wide and dashed two thirds of its length, covers
// about a quarter of its pixel column.
constexpr int kLeadInAlpha = 64;

// Cells of the plot already covered by a drawn mark.
class Occupancy {
  public:
    // The extra column and row give the far edge a cell of its own: width 100 with cells of 10
    // makes 11 columns, and the right edge falls into column 10.
    Occupancy(const QRectF& area, double cell)
        : area_(area),
          cell_(cell),
          columns_(static_cast<int>(std::ceil(area.width() / cell)) + 1),
          rows_(static_cast<int>(std::ceil(area.height() / cell)) + 1),
          taken_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), false) {}

    // Takes the rectangle's cells unless one of them is taken already.
    bool take(const QRectF& rect) {
        const QRectF inside = rect.intersected(area_);
        // A rectangle outside the area claims no cells and still counts as a success, so the
        // caller must test visibility itself.
        if (inside.isEmpty())
            return true;
        // Both ends are inclusive: with cells of 10, a span from 5 to 20 past the area's left edge
        // takes columns 0, 1 and 2.
        const int left = column(inside.left()), right = column(inside.right());
        const int top = row(inside.top()), bottom = row(inside.bottom());
        // The whole block is checked before any cell is set, so a refused rectangle leaves no
        // cells behind that would block later ones.
        for (int r = top; r <= bottom; ++r) {
            for (int c = left; c <= right; ++c) {
                if (taken_[index(r, c)])
                    return false;
            }
        }
        for (int r = top; r <= bottom; ++r) {
            for (int c = left; c <= right; ++c)
                taken_[index(r, c)] = true;
        }
        return true;
    }

  private:
    int column(double x) const {
        return std::clamp(static_cast<int>((x - area_.left()) / cell_), 0, columns_ - 1);
    }
    int row(double y) const {
        return std::clamp(static_cast<int>((y - area_.top()) / cell_), 0, rows_ - 1);
    }
    std::size_t index(int r, int c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(c);
    }

    QRectF area_;
    double cell_;
    int columns_;
    int rows_;
    std::vector<bool> taken_;
};

}  // namespace

// The key axis is dereferenced here, so it must not be null, although draw copes with its later
// deletion. Preparing cross_ relies on cross_font_ being declared before it.
GapMarksItem::GapMarksItem(QCustomPlot* plot, QCPAxis* key_axis, QCPAxis* value_axis,
                           std::vector<GapMark> marks, const QFont& cross_font,
                           const QFont& excess_font, const QColor& colour)
    : QCPAbstractItem(plot),
      key_axis_(key_axis),
      value_axis_(value_axis),
      cross_font_(cross_font),
      excess_font_(excess_font),
      colour_(colour),
      cross_(prepared(QStringLiteral("X"), cross_font_)) {
    setClipAxisRect(key_axis->axisRect());
    setSelectable(false);
    set_marks(std::move(marks));
}

// Lays out each distinct excess text once and gives every mark an index into that list: excesses
// 5, 7, 5 give two texts and the indices 0, 1, 0. The change shows at the next replot.
void GapMarksItem::set_marks(std::vector<GapMark> marks) {
    marks_ = std::move(marks);
    excesses_.clear();
    excess_of_.clear();
    std::unordered_map<std::string, std::uint32_t> seen;
    excess_of_.reserve(marks_.size());
    for (const GapMark& mark : marks_) {
        const auto [it, added] =
            seen.emplace(mark.excess, static_cast<std::uint32_t>(excesses_.size()));
        if (added)
            excesses_.push_back(prepared(QString::fromStdString(mark.excess), excess_font_));
        excess_of_.push_back(it->second);
    }
}

std::size_t GapMarksItem::cell() const {
    return static_cast<std::size_t>(
        std::max(1.0, std::ceil(QFontMetricsF(excess_font_, parentPlot()).height() / 2)));
}

GapMarksItem::Text GapMarksItem::prepared(const QString& text, const QFont& font) const {
    Text out{QStaticText(text), QFontMetricsF(font, parentPlot()).horizontalAdvance(text)};
    out.text.setTextFormat(Qt::PlainText);
    out.text.prepare(QTransform(), font);
    return out;
}

double GapMarksItem::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

void GapMarksItem::draw(QCPPainter* painter) {
    drawn_boxes_.clear();
    if (!key_axis_ || !value_axis_)
        return;
    const QRectF visible = clipRect();
    if (visible.width() <= 0 || visible.height() <= 0)
        return;
    const QFontMetricsF cross_metrics(cross_font_, parentPlot());
    const QFontMetricsF excess_metrics(excess_font_, parentPlot());
    Occupancy occupied(visible, excess_metrics.height() / 2);
    painter->setPen(colour_);
    // Marks claim space in list order, so where two collide the earlier one stays.
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const GapMark& mark = marks_[i];
        const Text& excess = excesses_[excess_of_[i]];
        const double px = key_axis_->coordToPixel(mark.position);
        // Static texts are placed by their top-left corner, the marks by their baseline.
        const QPointF cross_at(px,
                               value_axis_->coordToPixel(mark.cross_y) - cross_metrics.ascent());
        const QPointF excess_at(px - excess.width,
                                value_axis_->coordToPixel(mark.excess_y) - excess_metrics.ascent());
        // The union is one rectangle round both texts, including any space between them, so a mark
        // is shown or left out as a whole.
        const QRectF box = QRectF(cross_at, QSizeF(cross_.width, cross_metrics.height())) |
                           QRectF(excess_at, QSizeF(excess.width, excess_metrics.height()));
        // The visibility test has to stand first, since take accepts a box wholly outside the
        // area.
        if (!visible.intersects(box) || !occupied.take(box))
            continue;
        painter->setFont(cross_font_);
        painter->drawStaticText(cross_at, cross_.text);
        painter->setFont(excess_font_);
        painter->drawStaticText(excess_at, excess.text);
        drawn_boxes_.push_back(box);
    }
}

ReducedSegmentsItem::ReducedSegmentsItem(QCustomPlot* plot, QCPAxis* key_axis, QCPAxis* value_axis)
    : QCPAbstractItem(plot), key_axis_(key_axis), value_axis_(value_axis) {
    setClipAxisRect(key_axis->axisRect());
    setSelectable(false);
}

void ReducedSegmentsItem::set_picture(const ReducedPicture& picture) {
    view_ = picture.view;
    if (picture.colours.empty()) {
        image_ = QImage();
        return;
    }
    const auto columns = static_cast<int>(view_.columns);
    const auto rows = static_cast<int>(view_.rows);
    QImage indexed(columns, rows, QImage::Format_Indexed8);
    // The order of this table gives the picture's colour values their meaning: palette entries
    // first, then the lead-in, then no segment. Moving an entry would recolour the picture.
    QVector<QRgb> table;
    for (const std::uint32_t rgb : kTableau20)
        table.append(qRgb(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xff),
                          static_cast<int>(rgb & 0xff)));
    // What dashed grey lead-ins side by side look like from afar, without their stripes.
    table.append(qRgba(128, 128, 128, kLeadInAlpha));  // kLeadIn
    table.append(qRgba(0, 0, 0, 0));                   // kNoSegment
    indexed.setColorTable(table);
    for (int r = 0; r < rows; ++r) {
        // Copied row by row because QImage pads its lines to 4 bytes while the picture's rows are
        // packed: 10 columns take 12 bytes in the image.
        std::copy_n(picture.colours.data() + static_cast<std::size_t>(r) * view_.columns,
                    view_.columns, indexed.scanLine(r));
    }
    // Converted once here rather than at each replot.
    image_ = indexed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

double ReducedSegmentsItem::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

// Only the top-left corner follows the axes. The image is painted unscaled, so a change of scale
// needs a new set_picture, while a shift merely moves it.
void ReducedSegmentsItem::draw(QCPPainter* painter) {
    if (image_.isNull() || !key_axis_ || !value_axis_)
        return;
    // The image's row r stands where the value axis puts the picture's row r.
    const QPoint at(static_cast<int>(std::lround(key_axis_->coordToPixel(view_.x.lo))),
                    static_cast<int>(std::floor(value_axis_->coordToPixel(view_.y.hi))));
    painter->drawImage(at, image_);
}

MarkerRunsItem::MarkerRunsItem(QCustomPlot* plot, QCPAxis* key_axis, QCPAxis* value_axis,
                               Shape shape, double size, const QPen& pen, const QBrush& brush)
    : QCPAbstractItem(plot),
      key_axis_(key_axis),
      value_axis_(value_axis),
      shape_(shape),
      size_(size),
      pen_(pen),
      brush_(brush) {
    setClipAxisRect(key_axis->axisRect());
    setSelectable(false);
}

std::size_t MarkerRunsItem::reach() const {
    return static_cast<std::size_t>(std::ceil(size_ / 2 + pen_.widthF())) + 1;
}

double MarkerRunsItem::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

void MarkerRunsItem::draw(QCPPainter* painter) {
    if (!key_axis_ || !value_axis_ || runs_.empty())
        return;
    // Smoothed edges cost much on thousands of overlapping shapes and show nothing there.
    painter->setAntialiasing(false);
    const double w = size_ / 2;
    if (shape_ == Shape::HorizontalDash) {
        // A dash swept down is a rectangle of the pen's width taller than the run.
        const double thick = pen_.widthF();
        painter->setPen(Qt::NoPen);
        painter->setBrush(pen_.color());
        for (const MarkerRun& run : runs_) {
            const double x = key_axis_->coordToPixel(run.x);
            const double top = value_axis_->coordToPixel(run.top);
            const double bottom = value_axis_->coordToPixel(run.bottom);
            // With size 10, pen 2 and a run from pixel 40 to 45 the rectangle starts at 39 and is
            // 7 high; a run of one row gives a plain dash. min and abs keep this right when the
            // axis is reversed.
            painter->drawRect(QRectF(x - w, std::min(top, bottom) - thick / 2, size_,
                                     std::abs(bottom - top) + thick));
        }
        return;
    }
    // QCustomPlot's inverted triangle: top edge at y - 0.755 w, tip at y + 0.977 w.
    painter->setPen(pen_);
    painter->setBrush(brush_);
    for (const MarkerRun& run : runs_) {
        const double x = key_axis_->coordToPixel(run.x);
        const double top =
            std::min(value_axis_->coordToPixel(run.top), value_axis_->coordToPixel(run.bottom));
        const double bottom =
            std::max(value_axis_->coordToPixel(run.top), value_axis_->coordToPixel(run.bottom));
        // The upper edge belongs to the topmost marker and the tip to the lowest. For w = 10 and a
        // run from pixel 50 to 60 the edge is at 42.45, the shoulders at 52.45 and the tip at
        // 69.77; when top equals bottom a plain triangle remains.
        const QPointF shape[5] = {{x - w, top - 0.755 * w},
                                  {x + w, top - 0.755 * w},
                                  {x + w, bottom - 0.755 * w},
                                  {x, bottom + 0.977 * w},
                                  {x - w, bottom - 0.755 * w}};
        painter->drawPolygon(shape, 5);
    }
}

BoxedTextItem::BoxedTextItem(QCustomPlot* plot, const QString& text, const QFont& font,
                             const QColor& fill)
    : QCPAbstractItem(plot),
      position(createPosition(QStringLiteral("position"))),
      text_(text),
      font_(font),
      fill_(fill) {
    setSelectable(false);
}

double BoxedTextItem::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

void BoxedTextItem::draw(QCPPainter* painter) {
    const QFontMetricsF metrics(font_, painter->device());
    QPointF baseline = position->pixelPosition();
    const double pad = 0.3 * metrics.height();
    QRectF box(baseline.x() - pad, baseline.y() - metrics.ascent() - pad,
               metrics.horizontalAdvance(text_) + 2 * pad,
               metrics.ascent() + metrics.descent() + 2 * pad);
    // A position without an axis rect is not shifted. Box and baseline move by the same amount,
    // which keeps the text's margin: a right edge 11 pixels past the limit moves both 11 to the
    // left.
    if (const QCPAxisRect* rect = position->axisRect()) {
        const double past = box.right() - rect->rect().right();
        if (past > 0) {
            box.translate(-past, 0);
            baseline.rx() -= past;
        }
    }
    drawn_box_ = box;
    QColor edge(Qt::black);
    edge.setAlphaF(fill_.alphaF());
    painter->setPen(QPen(edge, 1));
    painter->setBrush(fill_);
    painter->drawRoundedRect(box, pad, pad);
    painter->setFont(font_);
    painter->setPen(Qt::black);
    painter->drawText(baseline, text_);
}

}  // namespace rwd
