#pragma once

// What the window's modules on Linux export (see AppendixReader.h): each one symbol, a function
// giving its table of functions. Plain C++: the modules have no Qt.

#include <filesystem>
#include <string>

#include "case/AppendixFile.h"
#include "signature/DetachedSignature.h"

// The reader's module: qpdf.
struct AppendixReaderFunctions {
    vertebra::AppendixReadResult (*read)(const std::u16string& path);
};
inline constexpr const char* AppendixReaderSymbol = "vertebra_appendix_reader";

// The signature's module: the system's cryptography.
struct SignatureFunctions {
    vertebra::SignatureCheck (*checkSignature)(const std::filesystem::path& file,
                                               const std::filesystem::path& signature);
    vertebra::SignOutcome (*signFile)(const std::filesystem::path& file,
                                      const std::filesystem::path& signature,
                                      vertebra::SigningKey& key);
};
inline constexpr const char* SignatureSymbol = "vertebra_signature";
