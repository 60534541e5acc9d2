#pragma once

#include <QLabel>

class QTextLayout;

namespace rwd {

// A word-wrapped label that also breaks a word longer than its width, wherever needed:
// QLabel wraps at blanks only, so a long file name would be cut off.
class WrappingLabel : public QLabel {
  public:
    using QLabel::QLabel;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Lays the text out in lines of the given width; returns the height taken.
    double lay_out(QTextLayout& layout, double width) const;
    int text_width(int width) const;
};

}  // namespace rwd
