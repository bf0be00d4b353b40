/*
 * Writes a finished hash as small hex digits, the form used in the file list, and hashes a stream
 * block by block.
 */
#include "installation/Sha256.h"

namespace vertebra {

std::optional<std::string> Sha256::HexDigest() {
    std::array<std::uint8_t, 32> digest{};
    if (!Finish(digest)) return std::nullopt;
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (std::uint8_t byte : digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

std::optional<std::string> Sha256OfStream(std::istream& in) {
    Sha256 hash;
    char buffer[1 << 16];
    // The last block is often short: read() then fails, but gcount() is above zero and its bytes
    // still count.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        hash.Update(std::string_view(buffer, static_cast<std::size_t>(in.gcount())));
    if (in.bad()) return std::nullopt;
    return hash.HexDigest();
}

}  // namespace vertebra
