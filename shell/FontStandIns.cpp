#include "shell/FontStandIns.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>
#include <vector>

bool LacksOutline(QStringView family) {
    const QString name = family.toString();
    return !QFontDatabase::hasFamily(name) || !QFontDatabase::isSmoothlyScalable(name);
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

void FitFontStandIns(QWidget* form) {
    // The stand-ins that apply on this system, asked of the font database once.
    std::vector<const FontStandIn*> applying;
    for (const FontStandIn& s : FontStandIns) {
        if (LacksOutline(s.family)) applying.push_back(&s);
    }
    if (applying.empty()) return;

    QList<QWidget*> widgets = form->findChildren<QWidget*>();
    widgets.prepend(form);
    for (QWidget* w : widgets) {
        if (!w->testAttribute(Qt::WA_SetFont)) continue;  // inherits what its parent got
        QFont font = w->font();
        const FontStandIn* fit = nullptr;
        for (const FontStandIn* s : applying) {
            if (s->family != font.family()) continue;
            if (s->pixelSize == font.pixelSize() || (!fit && s->pixelSize == 0)) fit = s;
        }
        if (!fit) continue;
        if (fit->standInPixelSize) font.setPixelSize(fit->standInPixelSize);
        font.setStretch(fit->stretch);
        font.setWordSpacing(fit->wordSpacing);
        font.setStyleStrategy(QFont::ForceOutline);
        w->setFont(font);
    }
}
