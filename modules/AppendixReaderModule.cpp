// The module that carries the appendix reader on Linux (see AppendixAccess.h).

#include "modules/ModuleFunctions.h"

extern "C" __attribute__((visibility("default"))) const vertebra::AppendixReaderFunctions*
vertebra_appendix_reader() {
    return &vertebra::AppendixReaderCalls;
}
