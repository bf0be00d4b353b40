#pragma once

#include <QLabel>

// A measurement's caption: its name, then a leader of underscores up to the input panel. The text
// is the caption as written; the leader is drawn from the name's end to the label's right end,
// which the panel covers, whatever the font's widths and however few underscores the text ends
// with.
class CaptionLabel : public QLabel {
    Q_OBJECT

public:
    explicit CaptionLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
