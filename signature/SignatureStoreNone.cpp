// Where no store of the user's certificates serves this program (every system but Windows), a key
// file signs: nothing to offer, nothing to choose. Apart from the OpenSSL code, so that a program
// asking only this loads no cryptography.
#include "signature/DetachedSignature.h"

namespace vertebra {

std::vector<StoreCertificate> SigningCertificates() {
    return {};
}

CertificateChoice ChooseSigningCertificate(std::uintptr_t, const std::string&) {
    return {{}, false, "сертификат из хранилища системы выбирается только в Windows"};
}

}  // namespace vertebra
