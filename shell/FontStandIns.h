#pragma once

// The window's layout names Windows fonts. Where the system lacks one as an outline font, a font
// of like metrics stands in for it, declared here once: the metric twins from Debian's
// fonts-liberation2 for Arial, Times New Roman and Courier New, and Arial (so its twin where Arial
// is missing too) for "MS Sans Serif". That one is a bitmap font even where Windows has it: its
// few sizes are each drawn on their own and do not scale with the screen, and others' bitmaps of
// it (Wine's) are of other widths. So each size the layout uses gets the outline font settings
// that give its texts their designed widths.

#include <QStringView>
#include <array>

class QFont;

struct FontStandIn {
    QStringView family;  // as the layouts name it
    int pixelSize;       // the designed size it applies to; 0 for every size
    QStringView standIn;
    int standInPixelSize;  // 0: the designed size
    int stretch;           // percent of the font's own width
    int wordSpacing;       // pixels added to each space
};

inline constexpr std::array<FontStandIn, 7> FontStandIns{{
    {u"MS Sans Serif", 0, u"Arial", 0, 100, 0},
    // The window's own font: the expert names whole in the name box, the buttons' captions.
    {u"MS Sans Serif", 10, u"Arial", 10, 82, 0},
    // The measurement captions: each name whole and at least 11 pixels left of the input panel,
    // room for its leader (see CaptionLabel), and drawn inside the 13-pixel label.
    {u"MS Sans Serif", 12, u"Arial", 11, 96, 1},
    // "ЭКСПЕРТ" and the conclusion's line, whose words leave the radio buttons their gaps.
    {u"MS Sans Serif", 13, u"Arial", 13, 98, 0},
    {u"Arial", 0, u"Liberation Sans", 0, 100, 0},
    {u"Times New Roman", 0, u"Liberation Serif", 0, 100, 0},
    {u"Courier New", 0, u"Liberation Mono", 0, 100, 0},
}};

// Whether the system lacks `family` as an outline font, so that its stand-in applies.
bool LacksOutline(QStringView family);

// Lets every family the system lacks as an outline font resolve to its stand-in (or to the
// stand-in's own, where the system lacks that too). Needs the application object.
void InstallFontStandIns();

// A font as the layout names it, fitted where the system lacks its family as an outline font:
// the settings of its size (see FontStandIns), and an outline font asked for, so that the
// stand-in is drawn; its family stays as designed. Any other font comes back as it is.
QFont FitFontStandIn(const QFont& designed);
