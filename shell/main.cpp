#include "shell/CommandLine.h"
#include "shell/VertebraApplication.h"

int main(int argc, char** argv) {
    // The only argument the program takes is a saved appendix to open; Qt sees none of them.
    const QStringList arguments = ProgramArguments(argc, argv);
    int programNameOnly = argc > 0 ? 1 : 0;
    VertebraApplication application(programNameOnly, argv);
    return application.Run(arguments);
}
