#include "shell/FontStandIns.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>
#include <vector>

namespace {

bool Missing(QStringView family) {
#ifdef Q_OS_WIN
    Q_UNUSED(family);
    return false;
#else
    return !QFontDatabase::hasFamily(family.toString());
#endif
}

}  // namespace

void InstallFontStandIns() {
    for (const FontStandIn& s : FontStandIns) {
        if (s.pixelSize == 0 && Missing(s.family))
            QFont::insertSubstitution(s.family.toString(), s.standIn.toString());
    }
}

void FitFontStandIns(QWidget* form) {
    // The sized stand-ins that apply on this system, asked of the font database once.
    std::vector<const FontStandIn*> sized;
    for (const FontStandIn& s : FontStandIns) {
        if (s.pixelSize != 0 && Missing(s.family)) sized.push_back(&s);
    }
    if (sized.empty()) return;

    QList<QWidget*> widgets = form->findChildren<QWidget*>();
    widgets.prepend(form);
    for (QWidget* w : widgets) {
        if (!w->testAttribute(Qt::WA_SetFont)) continue;  // inherits what its parent got
        QFont font = w->font();
        for (const FontStandIn* s : sized) {
            if (s->pixelSize != font.pixelSize() || s->family != font.family()) continue;
            if (s->standInPixelSize) font.setPixelSize(s->standInPixelSize);
            font.setStretch(s->stretch);
            font.setWordSpacing(s->wordSpacing);
            w->setFont(font);
            break;
        }
    }
}
