#pragma once

// The SHA-256 of the installation's file list, sealed into the checking program when the
// installation is made (cmake/SealChecker.cmake writes it over the placeholder that follows
// SealMarker in the program's file):
//
//   a program sealed with "ab12...": SealedListDigest() -> "ab12..."
//   a program never sealed (run from its build folder): SealedListDigest() -> nothing
//
// Only what stands there when the program runs counts: the compiler never sees the digest.

#include <optional>
#include <string>
#include <string_view>

namespace vertebra {

// The bytes that precede the digest in the program's file, once in it; the sealing looks for
// them. Changing them changes cmake/SealChecker.cmake too.
inline constexpr std::string_view SealMarker = "VERTEBRA-SEALED-FILE-LIST-SHA256:";

std::optional<std::string> SealedListDigest();

}  // namespace vertebra
