#pragma once

// SHA-256 (FIPS 180-4) of bytes given in pieces, computed by the system's own cryptography:
// OpenSSL's libcrypto on Linux, CNG (bcrypt.dll) on Windows, so that the digests of a record
// rest on implementations that the system's vendors validate. It gives what sha256sum prints,
// so that a digest in the installation's file list can be checked with the system's tools too.
//
//   Sha256 h; h.Update("abc"); h.HexDigest()
//       -> "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
//
// When the system's implementation refuses (it cannot be loaded, or a policy forbids it) the
// digest is nothing: never the digest of other bytes. It never throws.

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vertebra {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::string_view bytes);
    // The digest of everything given so far, in 64 small hex digits. Ends the hashing: Update
    // is not to be called after it.
    std::optional<std::string> HexDigest();

private:
    struct State;  // the platform's
    // The 32 bytes of the digest; false when the platform failed at any step.
    bool Finish(std::array<std::uint8_t, 32>& digest);

    std::unique_ptr<State> m_state;
};

// The digest of everything `in` holds, read to its end; nothing when reading or hashing fails.
std::optional<std::string> Sha256OfStream(std::istream& in);

}  // namespace vertebra
