#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>

#include "report/report_document.h"

class QPagedPaintDevice;

namespace rwd {

// Dots per inch of the report's pages: fine enough for charts drawn per column.
inline constexpr int kReportDotsPerInch = 300;

// Lays a report out on the pages of a paged device, top to bottom: sections, paragraphs,
// tables broken across pages with their heading repeated, charts; the page number at the end
// of each page, and the small-cell note on every page that shows a block hiding something.
class ReportPainter {
  public:
    explicit ReportPainter(QPagedPaintDevice& device);

    void paint(const ReportDocument& document);

  private:
    double mm(double millimetres) const;
    QFont font(double points, bool bold = false) const;
    // Starts a new page when less than `height` is left on this one.
    void need(double height);
    void finish_page();
    void paint_title(const std::string& title);
    void paint_section_title(const std::string& title);
    void paint_paragraph(const ReportParagraph& paragraph);
    void paint_table(const ReportTable& table);
    void paint_figure(const ReportFigure& figure);

    QPagedPaintDevice& device_;
    QPainter painter_;
    QRectF area_;  // the page's writing area
    double y_ = 0;
    int page_ = 1;
    bool page_hides_ = false;
    std::string note_;
};

}  // namespace rwd
