#pragma once

// The window's layout names Windows fonts. Where the system lacks one, a font of like metrics
// stands in for it, declared here once. The metric twins from Debian's fonts-liberation2 stand in
// for Arial, Times New Roman and Courier New whole. "MS Sans Serif" is a bitmap font whose sizes
// are each drawn on their own, so each size the layout uses gets the outline font settings that
// give its texts their designed widths.

#include <QStringView>
#include <array>

class QWidget;

struct FontStandIn {
    QStringView family;  // as the layouts name it
    int pixelSize;       // the designed size it applies to; 0 for every size
    QStringView standIn;
    int standInPixelSize;  // 0: the designed size
    int stretch;           // percent of the font's own width
    int wordSpacing;       // pixels added to each space
};

inline constexpr std::array<FontStandIn, 6> FontStandIns{{
    {u"MS Sans Serif", 0, u"Liberation Sans", 0, 100, 0},
    // The window's own font: the expert names whole in the name box, the buttons' captions.
    {u"MS Sans Serif", 10, u"Liberation Sans", 10, 82, 0},
    // The measurement captions: each name whole left of the input panel and its run of
    // underscores drawn inside the 13-pixel label up to the panel.
    {u"MS Sans Serif", 12, u"Liberation Sans", 11, 96, 2},
    {u"Arial", 0, u"Liberation Sans", 0, 100, 0},
    {u"Times New Roman", 0, u"Liberation Serif", 0, 100, 0},
    {u"Courier New", 0, u"Liberation Mono", 0, 100, 0},
}};

// Lets every family the system lacks resolve to its stand-in. Needs the application object; does
// nothing on Windows, which has these fonts.
void InstallFontStandIns();

// Gives each control of `form` whose own font is a missing family at a size with settings of its
// own (see FontStandIns) those settings; its family stays as designed.
void FitFontStandIns(QWidget* form);
