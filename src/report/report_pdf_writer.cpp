/*
 * Runs the same page painting into a temporary file or into memory. For a file the order is paint,
 * check the size, make durable, commit, so an exception on the way leaves before commit().
 */
#include "report/report_pdf_writer.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>

#include "common/data/error.h"
#include "common/data/file_replacement.h"
#include "report/report_painter.h"

namespace rwd {
namespace {

void paint_on(QPdfWriter& writer, const ReportDocument& document) {
    // Set before ReportPainter is built, since its constructor reads the device's width and
    // height.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setResolution(kReportDotsPerInch);
    writer.setTitle(QString::fromStdString(document.title));
    writer.setCreator(QStringLiteral("RWD Suite"));
    ReportPainter painter(writer);
    painter.paint(document);
}

}  // namespace

void write_report_pdf(const ReportDocument& document, const std::string& path) {
    FileReplacement replacement(path);
    {
        // The inner scope ends the writer, and so finishes the file, before its size is read.
        QPdfWriter writer(QString::fromStdString(replacement.temporary_path()));
        paint_on(writer, document);
    }
    QFile written(QString::fromStdString(replacement.temporary_path()));
    if (written.size() == 0)
        throw Error("il PDF non è stato scritto");
    replacement.make_durable();
    replacement.commit();
}

std::string report_pdf_bytes(const ReportDocument& document) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        paint_on(writer, document);
    }
    return buffer.data().toStdString();
}

}  // namespace rwd
