#pragma once

#include <functional>

#include <QPageLayout>
#include <QString>

#include "report/PdfDescription.h"

class QPainter;
class QPdfWriter;

// Writes `path` as a PDF/A-1b file that says what `description` says, in its XMP and in its
// information dictionary (ReplacePdfInformation): `paint` draws on a writer set to `layout` and
// `resolution`, from the first page, calling the writer's newPage() between pages, and returns
// false with `error` set when it cannot. The file is replaced whole or left as it was; nothing
// is written before the whole PDF is made.
//   true                          -> the file holds the PDF
//   false, `error` says why       -> painting failed, Qt's PDF could not be laid out again, or
//                                    the file could not be written (its folder missing, no right)
using PaintPages = std::function<bool(QPdfWriter&, QPainter&, QString*)>;
bool WriteArchivalPdf(const QString& path, const PdfDescription& description,
                      const QPageLayout& layout, int resolution, const PaintPages& paint,
                      QString* error);

// The same PDF as bytes in `pdf`, for a caller that changes them further before writing them.
bool MakeArchivalPdf(const PdfDescription& description, const QPageLayout& layout, int resolution,
                     const PaintPages& paint, QByteArray* pdf, QString* error);
