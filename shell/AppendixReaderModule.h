#pragma once

// What the appendix reader's module exports (see AppendixReader.h): the one symbol
// AppendixReaderSymbol, a function giving this table. Plain C++: the module has no Qt.

#include <string>

#include "case/AppendixFile.h"
#include "signature/DetachedSignature.h"

struct AppendixReaderFunctions {
    vertebra::AppendixReadResult (*read)(const std::u16string& path);
    std::string (*tableDigest)();
    vertebra::SignatureCheck (*checkSignature)(const std::filesystem::path& file,
                                               const std::filesystem::path& signature);
    vertebra::SignOutcome (*signFile)(const std::filesystem::path& file,
                                      const std::filesystem::path& signature,
                                      vertebra::SigningKey& key);
};
inline constexpr const char* AppendixReaderSymbol = "vertebra_appendix_reader";
