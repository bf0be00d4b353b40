#pragma once

// The reader's functions themselves, for the module that carries them on Linux and for the
// program that links them in on Windows.

#include <filesystem>

#include "case/AppendixFile.h"
#include "shell/AppendixReaderModule.h"

inline const AppendixReaderFunctions AppendixReaderCalls{
    [](const std::u16string& path) {
        return vertebra::ReadAppendixFile(std::filesystem::path(path));
    },
};
