#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <cstdint>
#include <vector>

#include <qcustomplot.h>

#include "curve/enrollment_chart.h"
#include "curve/marker_runs.h"
#include "curve/reduced_picture.h"

namespace rwd {

// A curve of vertical pieces broken by NaN points (the segments of one colour), drawn as
// one batch of filled rectangles: stroking a hundred thousand wide lines one by one
// makes a pan or zoom of a large cohort sluggish. Pieces that are not vertical are
// drawn as lines.
class VerticalPiecesCurve : public QCPCurve {
  public:
    using QCPCurve::QCPCurve;

  protected:
    void draw(QCPPainter* painter) override;
};

// The gap marks of one drawing ("X" left-aligned at the position, the excess right-aligned),
// drawn by one item: thousands of QCPItemText would be slow. A mark that would overlap one
// already drawn is left out until the user zooms in, so dense cohorts stay readable.
class GapMarksItem : public QCPAbstractItem {
  public:
    GapMarksItem(QCustomPlot* plot, QCPAxis* key_axis, QCPAxis* value_axis,
                 std::vector<GapMark> marks, const QFont& cross_font, const QFont& excess_font,
                 const QColor& colour);

    // Another set of marks, as a pan or zoom brings other patients into view.
    void set_marks(std::vector<GapMark> marks);
    const std::vector<GapMark>& marks() const { return marks_; }
    // About the side in pixels of the cells within which marks are left out once one is drawn.
    std::size_t cell() const;
    QColor colour() const { return colour_; }
    // How many marks the last drawing showed, and where (pixels).
    std::size_t drawn() const { return drawn_boxes_.size(); }
    const std::vector<QRectF>& drawn_boxes() const { return drawn_boxes_; }

    double selectTest(const QPointF& pos, bool only_selectable,
                      QVariant* details = nullptr) const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    // Texts laid out once: a replot only places them.
    struct Text {
        QStaticText text;
        double width;
    };
    Text prepared(const QString& text, const QFont& font) const;

    QPointer<QCPAxis> key_axis_;
    QPointer<QCPAxis> value_axis_;
    std::vector<GapMark> marks_;
    QFont cross_font_;
    QFont excess_font_;
    QColor colour_;
    Text cross_;
    std::vector<Text> excesses_;            // each distinct excess text once
    std::vector<std::uint32_t> excess_of_;  // per mark, its excess text
    std::vector<QRectF> drawn_boxes_;
};

// The reduced picture's colours, one image pixel per plot pixel, placed where the view it was
// made for lies on the axes.
class ReducedSegmentsItem : public QCPAbstractItem {
  public:
    ReducedSegmentsItem(QCustomPlot* plot, QCPAxis* key_axis, QCPAxis* value_axis);

    // Shows the picture's colours; an empty picture shows nothing.
    void set_picture(const ReducedPicture& picture);
    const QImage& image() const { return image_; }

    double selectTest(const QPointF& pos, bool only_selectable,
                      QVariant* details = nullptr) const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    QPointer<QCPAxis> key_axis_;
    QPointer<QCPAxis> value_axis_;
    PlotView view_;
    QImage image_;
};

// The markers of a reduced picture, each run of marker pixels drawn as one marker swept down
// it: the pixels of hundreds of thousands of markers with a few thousand shapes.
class MarkerRunsItem : public QCPAbstractItem {
  public:
    enum class Shape { InvertedTriangle, HorizontalDash };

    // The marker as a QCPScatterStyle of that shape, size (pixels), pen and brush draws it.
    MarkerRunsItem(QCustomPlot* plot, QCPAxis* key_axis, QCPAxis* value_axis, Shape shape,
                   double size, const QPen& pen, const QBrush& brush);

    void set_runs(std::vector<MarkerRun> runs) { runs_ = std::move(runs); }
    const std::vector<MarkerRun>& runs() const { return runs_; }
    // How many pixels a marker reaches past its centre.
    std::size_t reach() const;

    double selectTest(const QPointF& pos, bool only_selectable,
                      QVariant* details = nullptr) const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    QPointer<QCPAxis> key_axis_;
    QPointer<QCPAxis> value_axis_;
    Shape shape_;
    double size_;
    QPen pen_;
    QBrush brush_;
    std::vector<MarkerRun> runs_;
};

// A text in a box with rounded corners; `position` is the left end of its baseline. A box
// that would pass the right edge of its axis rect moves left to stay inside.
class BoxedTextItem : public QCPAbstractItem {
  public:
    BoxedTextItem(QCustomPlot* plot, const QString& text, const QFont& font, const QColor& fill);

    QCPItemPosition* const position;
    QString text() const { return text_; }
    // Where the last drawing put the box (pixels).
    QRectF drawn_box() const { return drawn_box_; }

    double selectTest(const QPointF& pos, bool only_selectable,
                      QVariant* details = nullptr) const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    QString text_;
    QFont font_;
    QColor fill_;
    QRectF drawn_box_;
};

}  // namespace rwd
