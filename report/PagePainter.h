#pragma once

#include <QPointF>
#include <functional>

class QPainter;
struct ReportPage;

// Draws a page at `resolution` device pixels per inch, moved back by `deviceOffset`, as PaintPage
// does: how printing and the preview get the page without knowing what is on it.
using PagePaint = std::function<void(QPainter& painter, QPointF resolution, QPointF deviceOffset)>;

// Draws the page on any paint device: printer, preview, PDF or image. Every element is placed
// from the sheet's top-left corner at `resolution` device pixels per inch, moved back by
// `deviceOffset` (the printable area's offset from the sheet's corner, in device pixels, where
// the device counts from the printable area). Elements are drawn in their order, each over
// those before it.
void PaintPage(QPainter& painter, const ReportPage& page, QPointF resolution,
               QPointF deviceOffset = {});
