#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <vector>

#include <qcustomplot.h>

namespace rwd {

// Many short texts in plot coordinates drawn by one item: the gap marks of a large
// cohort would be thousands of QCPItemText otherwise. Only the marks inside the
// axis rect are drawn.
class TextMarksItem : public QCPAbstractItem {
  public:
    struct Mark {
        double x;
        double y;  // baseline
        QString text;
    };
    // `align` is Qt::AlignLeft (text starts at x) or Qt::AlignRight (text ends at x).
    TextMarksItem(QCustomPlot* plot, QCPAxis* key_axis, QCPAxis* value_axis,
                  std::vector<Mark> marks, const QFont& font, const QColor& colour,
                  Qt::Alignment align);

    const std::vector<Mark>& marks() const { return marks_; }
    QColor colour() const { return colour_; }
    QFont font() const { return font_; }
    Qt::Alignment alignment() const { return align_; }

    double selectTest(const QPointF& pos, bool only_selectable,
                      QVariant* details = nullptr) const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    QPointer<QCPAxis> key_axis_;
    QPointer<QCPAxis> value_axis_;
    std::vector<Mark> marks_;
    QFont font_;
    QColor colour_;
    Qt::Alignment align_;
};

// A text in a box with rounded corners; `position` is the left end of its baseline.
class BoxedTextItem : public QCPAbstractItem {
  public:
    BoxedTextItem(QCustomPlot* plot, const QString& text, const QFont& font, const QColor& fill);

    QCPItemPosition* const position;
    QString text() const { return text_; }
    QFont font() const { return font_; }

    double selectTest(const QPointF& pos, bool only_selectable,
                      QVariant* details = nullptr) const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    QString text_;
    QFont font_;
    QColor fill_;
};

}  // namespace rwd
