// Windows signs and checks through CryptoAPI, with each certificate's own provider; until that
// is built here, both say so instead of pretending.
#include "signature/DetachedSignature.h"

namespace vertebra {

namespace {
constexpr const char* kNotYet =
    "подпись и её проверка в этой сборке для Windows ещё не поддерживаются";
}

SignOutcome SignFile(const std::filesystem::path&, const std::filesystem::path&, SigningKey& key) {
    key.password.Wipe();
    SignOutcome outcome;
    outcome.error = kNotYet;
    return outcome;
}

SignatureCheck CheckSignature(const std::filesystem::path&, const std::filesystem::path&,
                              const TrustAnchors&) {
    SignatureCheck check;
    check.problems.push_back(kNotYet);
    return check;
}

}  // namespace vertebra
