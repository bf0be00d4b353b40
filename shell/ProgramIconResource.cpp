#include "shell/ProgramIcon.h"

QIcon ProgramIcon() {
    return QIcon(QStringLiteral(":/MAINICON"));
}
