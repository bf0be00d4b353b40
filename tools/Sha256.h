#pragma once

// SHA-256 (FIPS 180-4) of bytes given in pieces: what sha256sum prints, so that a digest written
// into the installation's file list can be checked with the system's own tools too.
//
//   Sha256 h; h.Update("abc"); h.HexDigest()
//       -> "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
//
// It never throws and never allocates but for the text it returns.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace vertebra {

class Sha256 {
public:
    Sha256();
    void Update(std::string_view bytes);
    // The digest of everything given so far, in 64 small hex digits. Ends the hashing: Update
    // is not to be called after it.
    std::string HexDigest();

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0;  // bytes given
};

// The digest of everything `in` holds, read to its end; nothing when reading fails.
std::optional<std::string> Sha256OfStream(std::istream& in);

}  // namespace vertebra
