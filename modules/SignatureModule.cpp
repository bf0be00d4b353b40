// The module that carries the signature's functions on Linux (see AppendixReader.h).

#include "shell/SignatureCalls.h"

extern "C" __attribute__((visibility("default"))) const SignatureFunctions* vertebra_signature() {
    return &SignatureCalls;
}
