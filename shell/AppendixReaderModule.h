#pragma once

// What the appendix reader's module exports (see AppendixReader.h): the one symbol
// AppendixReaderSymbol, a function giving this table. Plain C++: the module has no Qt.

#include <string>

#include "case/AppendixFile.h"

struct AppendixReaderFunctions {
    vertebra::AppendixReadResult (*read)(const std::u16string& path);
    std::string (*tableDigest)();
};
inline constexpr const char* AppendixReaderSymbol = "vertebra_appendix_reader";
