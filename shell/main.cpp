#include "shell/VertebraApplication.h"

int main(int argc, char** argv) {
    // The program takes no arguments and ignores any given; not even Qt sees them.
    int programNameOnly = argc > 0 ? 1 : 0;
    VertebraApplication application(programNameOnly, argv);
    return application.Run();
}
