#pragma once

// What every test program with a Qt GUI sets up before its application object exists: the
// offscreen platform natively, a private runtime folder as a desktop session would give (so that Qt
// need not warn), no installation settings unless a test writes some, and no unexpected Qt warning.

#include <QDir>
#include <QFile>

#include "QtWarnings.h"

inline void PrepareTestEnvironment() {
#ifndef Q_OS_WIN
    // Natively the windows are drawn offscreen; on Windows (under Wine, on its display) by the
    // Windows platform, as the program's are.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    const QString runtime = QDir::current().absoluteFilePath(QStringLiteral("xdg-runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS",
            QDir::current().absoluteFilePath(QStringLiteral("no-settings")).toLocal8Bit());
    InstallQtWarningTrap();
}
