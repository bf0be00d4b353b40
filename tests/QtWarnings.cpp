#include "QtWarnings.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

void HandleQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // The offscreen platform notes each thing a window asks of it that it cannot do (a fixed size,
    // raising a window); it is about the test platform, not the program.
    if (message.startsWith(QLatin1String("This plugin does not support "))) return;
    // Wine lacks Windows' per-monitor DPI calls that the Windows platform makes for the process
    // and for each window; Windows 10 and 11 have them.
    if (message.startsWith(QLatin1String("SetProcessDpiAwarenessContext(")) ||
        message.startsWith(QLatin1String("EnableNonClientDpiScaling() failed"))) {
        return;
    }
    // Nor does Wine give the system's stock icons (the error box's) in the form Qt reads them.
    if (message.startsWith(QLatin1String("QPixmap::fromWinHICON(), failed to GetIconInfo()")))
        return;
    ADD_FAILURE() << "unexpected Qt message: " << message.toStdString();
}

}  // namespace

void InstallQtWarningTrap() {
    qInstallMessageHandler(HandleQtMessage);
}
