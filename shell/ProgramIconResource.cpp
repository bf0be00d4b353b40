#include <QImageReader>
#include <QPixmap>

#include "shell/ProgramIcon.h"

// Read as the PNG picture it is, by Qt's own reader: telling a picture's format loads every image
// plugin the system has (the SVG one with its library) to ask each.
QIcon ProgramIcon() {
    QImageReader reader(QStringLiteral(":/MAINICON"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}
