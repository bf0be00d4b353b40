// SHA-256 by Windows' own cryptography, CNG (bcrypt.dll).

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <climits>

#include "installation/Sha256.h"

namespace vertebra {

namespace {
// NTSTATUS is signed and its error codes have the top bit set, so they are negative; zero and
// positive codes are successes.
bool Succeeded(NTSTATUS status) {
    return status >= 0;
}
}  // namespace

struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool failed = false;
};

Sha256::Sha256() : m_state(std::make_unique<State>()) {
    // The hash is created only from a provider that opened. If creating it fails, the provider's
    // handle stays in the state for the destructor to close.
    m_state->failed =
        !Succeeded(BCryptOpenAlgorithmProvider(&m_state->algorithm, BCRYPT_SHA256_ALGORITHM,
                                               nullptr, 0)) ||
        !Succeeded(BCryptCreateHash(m_state->algorithm, &m_state->hash, nullptr, 0, nullptr, 0, 0));
}

Sha256::~Sha256() {
    // The hash goes before the provider it was created from; the null checks cover a constructor
    // that stopped halfway.
    if (m_state->hash) BCryptDestroyHash(m_state->hash);
    if (m_state->algorithm) BCryptCloseAlgorithmProvider(m_state->algorithm, 0);
}

void Sha256::Update(std::string_view bytes) {
    // CNG takes a ULONG of bytes at a time.
    while (!m_state->failed && !bytes.empty()) {
        // Of 5000000000 bytes the first round takes 4294967295 and the second the remaining
        // 705032705, so the narrowing cast loses nothing.
        const ULONG size = ULONG(std::min<std::size_t>(bytes.size(), ULONG_MAX));
        m_state->failed = !Succeeded(BCryptHashData(
            m_state->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), size, 0));
        bytes.remove_prefix(size);
    }
}

bool Sha256::Finish(std::array<std::uint8_t, 32>& digest) {
    if (!m_state->failed) {
        m_state->failed =
            !Succeeded(BCryptFinishHash(m_state->hash, digest.data(), ULONG(digest.size()), 0));
    }
    return !m_state->failed;
}

}  // namespace vertebra
