/*
 * Writes the command into a shell script, starts that through Wine, polls for its status file,
 * then reads the results back and deletes the files. Program and arguments pass through LinuxPath
 * and Quoted, so the shell takes each as one literal word. The script puts the status file in
 * place last, so once it exists the output and error files are complete.
 */
#include <windows.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>

#include "HostCommand.h"

namespace {

// A path of the form "C:/..." or "C:\..." as the Linux path Wine gives it; any other text as it is.
QString LinuxPath(const QString& text) {
    const bool windowsPath = text.size() > 2 && text[0].isLetter() && text[1] == QLatin1Char(':') &&
                             (text[2] == QLatin1Char('/') || text[2] == QLatin1Char('\\'));
    using UnixFileName = char* (*)(const wchar_t*);
    // Looked up once; where kernel32 does not export this Wine function the pointer is null and
    // paths stay as they are.
    static const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!windowsPath || !unixFileName) return text;
    const std::wstring wide = QDir::toNativeSeparators(text).toStdWString();
    char* unix = unixFileName(wide.c_str());
    if (!unix) return text;
    const QString path = QString::fromUtf8(unix);
    // Wine allocates the name on the process heap, so the caller frees it there, after the copy
    // into path.
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

QByteArray Quoted(const QString& text) {
    QByteArray quoted = LinuxPath(text).toUtf8();
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and reopens it: a'b becomes 'a'\''b'.
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

HostResult RunOnHost(const QString& program, const QStringList& arguments) {
    static int count = 0;
    const QDir folder(QDir::current().absoluteFilePath(QStringLiteral("host-commands")));
    QDir().mkpath(folder.path());
    // The process id separates test programs running at once, the counter the calls within one.
    const QString base =
        folder.filePath(QStringLiteral("%1-%2").arg(GetCurrentProcessId()).arg(++count));
    const QString script = base + QStringLiteral(".sh"), status = base + QStringLiteral(".status");
    const QString output = base + QStringLiteral(".out"), errors = base + QStringLiteral(".err");
    QByteArray command = Quoted(program);
    for (const QString& argument : arguments)
        command += ' ' + Quoted(argument);
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return {-1, {}};
    // The status is written under another name and then renamed, so the loop below cannot find it
    // still empty.
    file.write("PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin; export PATH\n" +
               command + " <" + Quoted(QStringLiteral("/dev/null")) + " >" + Quoted(output) +
               " 2>" + Quoted(errors) + "\necho $? >" + Quoted(status + QStringLiteral(".new")) +
               "\nmv " + Quoted(status + QStringLiteral(".new")) + ' ' + Quoted(status) + '\n');
    file.close();

    std::wstring line = L"Z:\\bin\\sh \"" + LinuxPath(script).toStdWString() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return {-1, {}};
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // qWait keeps the test's event loop running meanwhile.
    while (!QFile::exists(status))
        QTest::qWait(20);
    const QByteArray said = ReadAll(errors);
    if (!said.isEmpty()) std::fwrite(said.constData(), 1, std::size_t(said.size()), stderr);
    bool ok = false;
    const int exitStatus = ReadAll(status).trimmed().toInt(&ok);
    HostResult result{ok ? exitStatus : -1, ReadAll(output)};
    for (const QString& path : {script, status, output, errors})
        QFile::remove(path);
    return result;
}
