/*
 * Flows a document down the pages by one shared position, y_, which each paint step advances by
 * what it has drawn. need() closes the page with its footer and opens the next when the room asked
 * for is short. The footer comes last on a page, because page_hides_ is gathered from the blocks
 * painted on it. The painter is begun in the constructor and ended by paint(), so one object
 * serves one document.
 */
#include "report/report_painter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>

#include <algorithm>
#include <numeric>

#include "common/data/error.h"
#include "report/report_chart_painter.h"

namespace rwd {
namespace {

constexpr double kMarginMm = 18;
constexpr double kFooterMm = 10;
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr double kBodyPoints = 9;
constexpr double kTablePoints = 7.5;

QString text_of(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

ReportPainter::ReportPainter(QPagedPaintDevice& device) : device_(device) {
    if (!painter_.begin(&device_))
        throw Error("impossibile scrivere il PDF");
    const double width = device_.width(), height = device_.height();
    // Margins on four sides, and a footer strip taken from the bottom. The size is read once, so
    // the device's page and resolution have to be set before this runs.
    area_ = QRectF(mm(kMarginMm), mm(kMarginMm), width - 2 * mm(kMarginMm),
                   height - 2 * mm(kMarginMm) - mm(kFooterMm));
    y_ = area_.top();
}

double ReportPainter::mm(double millimetres) const {
    // Takes the resolution from the constant and not from the device, which therefore has to be
    // set to it: 25.4 mm are 300 dots, 18 mm about 212.6.
    return millimetres * kReportDotsPerInch / 25.4;
}

QFont ReportPainter::font(double points, bool bold) const {
    QFont f(QString::fromLatin1(kFontFamily));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void ReportPainter::paint(const ReportDocument& document) {
    note_ = document.hidden_note;
    paint_title(document.title);
    for (const ReportSection& section : document.sections) {
        paint_section_title(section.title);
        for (const ReportBlock& block : section.blocks) {
            std::visit(
                [this](const auto& b) {
                    using T = std::decay_t<decltype(b)>;
                    if constexpr (std::is_same_v<T, ReportParagraph>)
                        paint_paragraph(b);
                    else if constexpr (std::is_same_v<T, ReportTable>)
                        paint_table(b);
                    else
                        paint_figure(b);
                },
                block);
        }
    }
    // need() closes a page only when it opens another, so the last one gets its footer here.
    finish_page();
    painter_.end();
}

void ReportPainter::need(double height) {
    // At the top of a page there is no more room to gain, so a block taller than the page is
    // painted anyway instead of leaving a blank page behind.
    if (y_ + height <= area_.bottom() || y_ == area_.top())
        return;
    finish_page();
    device_.newPage();
    ++page_;
    page_hides_ = false;
    y_ = area_.top();
}

void ReportPainter::finish_page() {
    const QFont footer = font(7.5);
    painter_.setFont(footer);
    painter_.setPen(Qt::black);
    const QFontMetricsF metrics(footer, &device_);
    // The footer stands at the bottom of the strip the constructor kept free under the writing
    // area.
    const double baseline = area_.bottom() + mm(kFooterMm) - metrics.descent();
    const QString number = QStringLiteral("Pagina %1").arg(page_);
    painter_.drawText(QPointF(area_.right() - metrics.horizontalAdvance(number), baseline), number);
    if (page_hides_) {
        QFont italic = footer;
        italic.setItalic(true);
        painter_.setFont(italic);
        painter_.setPen(QColor("#555555"));
        painter_.drawText(QPointF(area_.left(), baseline), text_of(note_));
    }
}

void ReportPainter::paint_title(const std::string& title) {
    const QFont f = font(16, true);
    painter_.setFont(f);
    painter_.setPen(QColor("#2b3e50"));
    const QFontMetricsF metrics(f, &device_);
    painter_.drawText(QPointF(area_.left(), y_ + metrics.ascent()), text_of(title));
    y_ += metrics.height() + mm(3);
}

void ReportPainter::paint_section_title(const std::string& title) {
    const QFont f = font(12.5, true);
    const QFontMetricsF metrics(f, &device_);
    // A title keeps some of its section with it.
    need(metrics.height() + mm(30));
    y_ += mm(3);
    painter_.setFont(f);
    painter_.setPen(QColor("#2b3e50"));
    painter_.drawText(QPointF(area_.left(), y_ + metrics.ascent()), text_of(title));
    y_ += metrics.height();
    painter_.setPen(QPen(QColor("#2b3e50"), mm(0.3)));
    painter_.drawLine(QPointF(area_.left(), y_), QPointF(area_.right(), y_));
    y_ += mm(2);
}

void ReportPainter::paint_paragraph(const ReportParagraph& paragraph) {
    painter_.setFont(font(kBodyPoints, paragraph.emphasised));
    const QString text = text_of(paragraph.text);
    // A height no text is expected to reach leaves the width as the one limit, so bounds tells how
    // tall the wrapped text is.
    const QRectF room(area_.left(), 0, area_.width(), 1e9);
    const QRectF bounds = painter_.boundingRect(room, Qt::TextWordWrap, text);
    need(bounds.height());
    painter_.setPen(Qt::black);
    painter_.drawText(QRectF(area_.left(), y_, area_.width(), bounds.height()), Qt::TextWordWrap,
                      text);
    y_ += bounds.height() + mm(1.5);
    // Marked after need(), which may have closed the old page and cleared the flag; set earlier,
    // the note would go on the page before.
    page_hides_ = page_hides_ || paragraph.hides;
}

void ReportPainter::paint_table(const ReportTable& table) {
    const QFont body = font(kTablePoints);
    const QFont bold = font(kTablePoints, true);
    const double pad = mm(1.2);
    const std::size_t columns = table.headings.size();

    // Widths as the texts ask, stretched or shrunk to the writing area.
    std::vector<double> widths(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        widths[c] = QFontMetricsF(bold, &device_).horizontalAdvance(text_of(table.headings[c]));
        for (const auto& row : table.rows) {
            if (c < row.size())
                widths[c] = std::max(
                    widths[c], QFontMetricsF(body, &device_).horizontalAdvance(text_of(row[c])));
        }
        // Padding and 1 mm to spare make each column at least 3.4 mm wide, so natural is above 0
        // whenever there is a column.
        widths[c] += 2 * pad + mm(1);
    }
    const double natural = std::accumulate(widths.begin(), widths.end(), 0.0);
    // Scales all columns alike: asked widths of 100 and 300 in an area of 2000 become 500 and
    // 1500.
    for (double& w : widths)
        w *= area_.width() / natural;

    const int flags = Qt::TextWrapAnywhere | Qt::AlignVCenter;
    // Measures at the width paint_row draws in, with the same wrapping, so that the height suits
    // the wrapped cells. Both ignore cells beyond the last heading and accept rows that are
    // shorter.
    const auto row_height = [&](const std::vector<std::string>& cells, const QFont& f) {
        painter_.setFont(f);
        double height = 0;
        for (std::size_t c = 0; c < columns && c < cells.size(); ++c) {
            const QRectF room(0, 0, widths[c] - 2 * pad, 1e9);
            height =
                std::max(height, painter_.boundingRect(room, flags, text_of(cells[c])).height());
        }
        return height + 2 * pad;
    };
    // Moves y_ past the row but does not look for room; that is left to the code calling it.
    const auto paint_row = [&](const std::vector<std::string>& cells, const QFont& f,
                               const QColor& fill, double height) {
        painter_.setFont(f);
        double x = area_.left();
        painter_.fillRect(QRectF(x, y_, area_.width(), height), fill);
        painter_.setPen(Qt::black);
        for (std::size_t c = 0; c < columns && c < cells.size(); ++c) {
            const int align = c == 0 ? Qt::AlignLeft : Qt::AlignHCenter;
            painter_.drawText(QRectF(x + pad, y_ + pad, widths[c] - 2 * pad, height - 2 * pad),
                              flags | align, text_of(cells[c]));
            x += widths[c];
        }
        painter_.setPen(QPen(QColor("#b0b0b0"), mm(0.12)));
        painter_.drawLine(QPointF(area_.left(), y_ + height), QPointF(area_.right(), y_ + height));
        y_ += height;
    };

    const QFont caption = font(kBodyPoints, true);
    const double caption_height = QFontMetricsF(caption, &device_).height() + mm(1);
    const double heading_height = row_height(table.headings, bold);
    const auto paint_heading = [&](bool continued) {
        painter_.setFont(caption);
        painter_.setPen(Qt::black);
        const QString text =
            text_of(table.caption) + (continued ? QStringLiteral(" (continua)") : QString());
        painter_.drawText(QPointF(area_.left(), y_ + QFontMetricsF(caption, &device_).ascent()),
                          text);
        y_ += caption_height;
        paint_row(table.headings, bold, QColor("#dde5ee"), heading_height);
    };

    // A table that fits on a page starts on a new one rather than leave a few rows behind.
    std::vector<double> heights;
    for (const auto& row : table.rows)
        heights.push_back(row_height(row, body));
    const double whole = std::accumulate(heights.begin(), heights.end(), 0.0);
    y_ += mm(1.5);
    // The least room to start in: caption, headings and the first row, or no row for an empty
    // table.
    const double first = caption_height + heading_height + (heights.empty() ? 0 : heights[0]);
    need(first + whole <= area_.height() ? first + whole : first);
    paint_heading(false);
    page_hides_ = page_hides_ || table.hides;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const double height = heights[r];
        if (y_ + height > area_.bottom()) {
            // More than a page holds, so this breaks the page; y_ is already past the top, as the
            // heading has been painted.
            need(1e9);
            paint_heading(true);
            // Set again, since need() cleared it for the new page.
            page_hides_ = page_hides_ || table.hides;
        }
        paint_row(table.rows[r], body, r % 2 ? QColor("#f4f6f8") : QColor(Qt::white), height);
    }
    y_ += mm(3);
}

void ReportPainter::paint_figure(const ReportFigure& figure) {
    const double height = mm(figure.chart.height_mm);
    // A chart is not split, so it asks for its whole height at once.
    need(height);
    // mm(1) is the number of dots in a millimetre, about 11.8, by which the chart scales its
    // lengths.
    paint_report_chart(painter_, figure.chart, QRectF(area_.left(), y_, area_.width(), height),
                       mm(1), font(kBodyPoints));
    y_ += height + mm(3);
    page_hides_ = page_hides_ || figure.hides;
}

}  // namespace rwd
