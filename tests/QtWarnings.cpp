#include "QtWarnings.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

void HandleQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // The offscreen platform notes each thing a window asks of it that it cannot do (a fixed size,
    // raising a window); it is about the test platform, not the program.
    if (message.startsWith(QLatin1String("This plugin does not support "))) return;
    ADD_FAILURE() << "unexpected Qt message: " << message.toStdString();
}

}  // namespace

void InstallQtWarningTrap() {
    qInstallMessageHandler(HandleQtMessage);
}
