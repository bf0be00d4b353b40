/*
 * Splits the system's wide command line and ignores the argv passed in; if the split fails, the
 * list is empty.
 */
#include <windows.h>

#include <shellapi.h>

#include "shell/CommandLine.h"

QStringList ProgramArguments(int, char**) {
    QStringList arguments;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) return arguments;
    for (int i = 1; i < count; ++i)
        arguments << QString::fromWCharArray(words[i]);
    LocalFree(words);
    return arguments;
}
