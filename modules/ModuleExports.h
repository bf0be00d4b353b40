#pragma once

// What the modules of the appendix reader and of the signatures export (see AppendixAccess.h):
// each one symbol, a function giving its table of functions. Plain C++: the modules have no Qt.

#include <filesystem>
#include <string>

#include "case/AppendixFile.h"
#include "signature/DetachedSignature.h"

namespace vertebra {

// The reader's module: qpdf.
struct AppendixReaderFunctions {
    AppendixReadResult (*read)(const std::filesystem::path& path);
};
inline constexpr const char* AppendixReaderSymbol = "vertebra_appendix_reader";

// The signature's module: the system's cryptography.
struct SignatureFunctions {
    SignatureCheck (*checkSignature)(const std::filesystem::path& file,
                                     const std::filesystem::path& signature);
    SignOutcome (*signFile)(const std::filesystem::path& file,
                            const std::filesystem::path& signature, SigningKey& key);
};
inline constexpr const char* SignatureSymbol = "vertebra_signature";

}  // namespace vertebra
