#pragma once

// The reader's functions themselves, for the module that carries them on Linux and for the
// program that links them in on Windows.

#include <filesystem>

#include "case/AppendixFile.h"
#include "installation/InstallationCheck.h"
#include "shell/AppendixReaderModule.h"
#include "signature/DetachedSignature.h"

inline const AppendixReaderFunctions AppendixReaderCalls{
    [](const std::u16string& path) {
        return vertebra::ReadAppendixFile(std::filesystem::path(path));
    },
    [] { return vertebra::ThresholdTableDigest().value_or(std::string()); },
    [](const std::filesystem::path& file, const std::filesystem::path& signature) {
        return vertebra::CheckSignature(file, signature, {});
    },
    &vertebra::SignFile,
};
