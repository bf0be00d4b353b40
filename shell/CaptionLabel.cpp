/*
 * Draws a caption's name and enough underscores after it to pass the label's right end; a caption
 * without an underscore is left to QLabel.
 */
#include "shell/CaptionLabel.h"

#include <QPainter>
#include <QStyle>

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    const QString caption = text();
    const qsizetype leader = caption.indexOf(QLatin1Char('_'));
    if (leader < 0) {
        QLabel::paintEvent(event);
        return;
    }
    const QFontMetrics metrics(font());
    const QString name = caption.left(leader);
    const int room = contentsRect().width() - metrics.horizontalAdvance(name);
    const int underscore = std::max(1, metrics.horizontalAdvance(QLatin1Char('_')));
    // With 50 pixels left and underscores 6 wide, 50 / 6 + 1 = 9 are drawn, 54 pixels. The written
    // count is the least drawn, also when the name leaves no room.
    const int underscores = std::max<int>(caption.size() - int(leader), room / underscore + 1);
    QPainter painter(this);
    style()->drawItemText(
        &painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
        palette(), isEnabled(), name + QString(underscores, QLatin1Char('_')), foregroundRole());
}
