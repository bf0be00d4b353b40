#include <windows.h>

#include <QImage>

#include "shell/ProgramIcon.h"

// Windows shows a window the icon it is given, not the one its executable carries.
QIcon ProgramIcon() {
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    if (!icon) return {};
    const QImage image = QImage::fromHICON(icon);
    DestroyIcon(icon);
    return QIcon(QPixmap::fromImage(image));
}
