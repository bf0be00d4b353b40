#pragma once

// The arguments the program was started with, after its own name, as the system gave them:
// on Windows from the wide command line (so that a file name in any script survives, which the
// ANSI argv cannot promise), elsewhere argv decoded as the system encodes file names.

#include <QStringList>

QStringList ProgramArguments(int argc, char** argv);
