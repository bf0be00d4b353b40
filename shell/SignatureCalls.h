#pragma once

// The signature's functions themselves, for the module that carries them on Linux and for the
// program that links them in on Windows.

#include <filesystem>

#include "shell/AppendixReaderModule.h"
#include "signature/DetachedSignature.h"

inline const SignatureFunctions SignatureCalls{
    [](const std::filesystem::path& file, const std::filesystem::path& signature) {
        return vertebra::CheckSignature(file, signature, {});
    },
    &vertebra::SignFile,
};
