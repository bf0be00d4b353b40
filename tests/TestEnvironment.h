#pragma once

// What every test program with a Qt GUI sets up before its application object exists: the
// offscreen platform, a private runtime folder as a desktop session would give (so that Qt need
// not warn), no installation settings unless a test writes some, and no unexpected Qt warning.

#include <QDir>
#include <QFile>

#include "QtWarnings.h"

inline void PrepareTestEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = QDir::current().absoluteFilePath(QStringLiteral("xdg-runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS",
            QDir::current().absoluteFilePath(QStringLiteral("no-settings")).toLocal8Bit());
    InstallQtWarningTrap();
}
