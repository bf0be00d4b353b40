#include "installation/SealedListDigest.h"

#include <algorithm>
#include <cstddef>

namespace vertebra {

namespace {

// The marker, then 64 places for the digest: '-' until the installation is made. Volatile, so
// that every byte is read from the file as it was sealed, never folded from the placeholder.
const volatile char kSeal[] =
    "VERTEBRA-SEALED-FILE-LIST-SHA256:"
    "----------------------------------------------------------------";

}  // namespace

std::optional<std::string> SealedListDigest() {
    static_assert(sizeof kSeal == SealMarker.size() + 64 + 1);
    std::string digest;
    for (std::size_t i = 0; i < 64; ++i)
        digest += kSeal[SealMarker.size() + i];
    const bool hex = std::all_of(digest.begin(), digest.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    if (!hex) return std::nullopt;
    return digest;
}

}  // namespace vertebra
