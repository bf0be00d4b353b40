#pragma once

// The functions the modules' tables hold, for the modules that carry them on Linux and for the
// programs that link them in on Windows.

#include "modules/ModuleExports.h"

namespace vertebra {

inline const AppendixReaderFunctions AppendixReaderCalls{&ReadAppendixFile};

// Checked against the system's trusted roots.
inline const SignatureFunctions SignatureCalls{
    [](const std::filesystem::path& file, const std::filesystem::path& signature) {
        return CheckSignature(file, signature, {});
    },
    &SignFile,
};

}  // namespace vertebra
