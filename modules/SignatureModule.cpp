// The module that carries the signature's functions on Linux (see AppendixAccess.h).

#include "modules/ModuleFunctions.h"

extern "C" __attribute__((visibility("default"))) const vertebra::SignatureFunctions*
vertebra_signature() {
    return &vertebra::SignatureCalls;
}
