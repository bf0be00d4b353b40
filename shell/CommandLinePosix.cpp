/*
 * Decodes argv from index 1, skipping the program's own name.
 */
#include <QFile>

#include "shell/CommandLine.h"

QStringList ProgramArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}
