// SHA-256 by OpenSSL's libcrypto, through its EVP interface (the one FIPS providers serve).

#include <openssl/evp.h>

#include "installation/Sha256.h"

namespace vertebra {

struct Sha256::State {
    EVP_MD_CTX* context = nullptr;
    bool failed = false;
};

Sha256::Sha256() : m_state(std::make_unique<State>()) {
    m_state->context = EVP_MD_CTX_new();
    // A null context ends the test before EVP_DigestInit_ex could be given it. Either failure is
    // kept in failed, which turns later Updates into no-ops and makes Finish return false.
    m_state->failed = m_state->context == nullptr ||
                      EVP_DigestInit_ex(m_state->context, EVP_sha256(), nullptr) != 1;
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(m_state->context);
}

void Sha256::Update(std::string_view bytes) {
    if (!m_state->failed && !bytes.empty())
        m_state->failed = EVP_DigestUpdate(m_state->context, bytes.data(), bytes.size()) != 1;
}

bool Sha256::Finish(std::array<std::uint8_t, 32>& digest) {
    unsigned int size = 0;
    // OpenSSL writes the digest's length into size, which must come to 32; anything else counts as
    // a failure too, so a partly filled array is never reported as a digest.
    if (m_state->failed || EVP_DigestFinal_ex(m_state->context, digest.data(), &size) != 1 ||
        size != digest.size()) {
        m_state->failed = true;
    }
    return !m_state->failed;
}

}  // namespace vertebra
