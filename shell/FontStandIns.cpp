#include "shell/FontStandIns.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

bool LacksOutline(QStringView family) {
    // The families as the font database lists them, once: asking it for a family the system
    // lacks goes through all of the system's aliases, which costs more than the rest of the
    // window's fonts together.
    static const QStringList families = QFontDatabase::families();
    const QString name = family.toString();
    return !families.contains(name, Qt::CaseInsensitive) ||
           !QFontDatabase::isSmoothlyScalable(name);
}

void InstallFontStandIns() {
    for (const FontStandIn& s : FontStandIns) {
        if (s.pixelSize != 0 || !LacksOutline(s.family)) continue;
        QStringView standIn = s.standIn;
        if (LacksOutline(standIn)) {
            for (const FontStandIn& next : FontStandIns) {
                if (next.pixelSize == 0 && next.family == standIn) standIn = next.standIn;
            }
        }
        QFont::insertSubstitution(s.family.toString(), standIn.toString());
    }
}

QFont FitFontStandIn(const QFont& designed) {
    const FontStandIn* fit = nullptr;
    for (const FontStandIn& s : FontStandIns) {
        if (s.family != designed.family()) continue;
        if (s.pixelSize == designed.pixelSize() || (!fit && s.pixelSize == 0)) fit = &s;
    }
    if (!fit || !LacksOutline(fit->family)) return designed;
    QFont font = designed;
    if (fit->standInPixelSize) font.setPixelSize(fit->standInPixelSize);
    font.setStretch(fit->stretch);
    font.setWordSpacing(fit->wordSpacing);
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}
