// The module that carries the appendix reader on Linux (see AppendixReader.h).

#include "shell/AppendixReaderCalls.h"

extern "C" __attribute__((visibility("default"))) const AppendixReaderFunctions*
vertebra_appendix_reader() {
    return &AppendixReaderCalls;
}
