/*
 * Draws the whole PDF in memory, then replaces its information dictionary, and only then touches
 * the disk. MakeArchivalPdf does the first two steps and WriteArchivalPdf adds the last, through a
 * QSaveFile. Each failure returns false with the reason in error.
 */
#include "report/ArchivalPdf.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

bool MakeArchivalPdf(const PdfDescription& description, const QPageLayout& layout, int resolution,
                     const PaintPages& paint, QByteArray* bytes, QString* error) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter and then the writer, in that order, before the
        // buffer is read.
        QPdfWriter writer(&pdf);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setDocumentXmpMetadata(PdfXmp(description));
        writer.setResolution(resolution);
        writer.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&writer)) {
            *error = QStringLiteral("the PDF could not be started");
            return false;
        }
        if (!paint(writer, painter, error)) return false;
        if (!painter.end()) {
            *error = QStringLiteral("the PDF could not be finished");
            return false;
        }
    }
    // Qt writes its own information dictionary, stamped with its own clock: ours replaces it, so
    // that it says what the XMP says.
    *bytes = pdf.buffer();
    return ReplacePdfInformation(*bytes, description, error);
}

bool WriteArchivalPdf(const QString& path, const PdfDescription& description,
                      const QPageLayout& layout, int resolution, const PaintPages& paint,
                      QString* error) {
    QByteArray bytes;
    if (!MakeArchivalPdf(description, layout, resolution, paint, &bytes, error)) return false;
    QSaveFile file(path);
    // A short write counts as a failure. The data goes to a temporary file, and only commit puts
    // it in place of the file at path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
