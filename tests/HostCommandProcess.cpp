/*
 * Starts the program directly and waits without a time limit until it ends; a failed start or a
 * crash gives status -1.
 */
#include <QProcess>

#include "HostCommand.h"

HostResult RunOnHost(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1)) return {-1, {}};
    const QByteArray output = process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}
