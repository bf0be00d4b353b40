// The user's personal certificate store, for the signing tests under Wine: what a bureau's import
// of its experts' certificates does, what the program offers from it, and the undoing.
//   personal-store add KEY.p12 PASSWORD   the certificates with their key, kept in the store;
//                                         prints each one's thumbprint
//   personal-store add-certificate CERT   a DER certificate alone, without its key
//   personal-store signing                what the program offers to sign with: thumbprint and
//                                         subject, a line each
//   personal-store remove THUMBPRINT      the certificate and its key container gone
// Status 0 when done, 1 with a message otherwise.
#include <windows.h>

#include <wincrypt.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "signature/DetachedSignature.h"

namespace {

struct StoreCloser {
    void operator()(void* store) const noexcept { CertCloseStore(store, 0); }
};
using Store = std::unique_ptr<void, StoreCloser>;

int Failed(const char* what) {
    std::fprintf(stderr, "personal-store: %s failed (0x%08lX)\n", what,
                 static_cast<unsigned long>(GetLastError()));
    return 1;
}

std::string Bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::wstring Wide(const std::string& text) {
    std::wstring wide;
    for (const char c : text)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

Store Personal() {
    return Store(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY"));
}

std::wstring ThumbprintText(PCCERT_CONTEXT certificate) {
    BYTE hash[20];
    DWORD size = sizeof hash;
    std::wstring text;
    if (!CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, hash, &size))
        return text;
    for (DWORD i = 0; i < size; ++i) {
        wchar_t digits[3];
        std::swprintf(digits, 3, L"%02X", hash[i]);
        text += digits;
    }
    return text;
}

void PrintThumbprint(PCCERT_CONTEXT certificate) {
    for (const wchar_t digit : ThumbprintText(certificate))
        std::putchar(static_cast<char>(digit));
    std::putchar('\n');
}

std::vector<BYTE> KeyProviderInfo(PCCERT_CONTEXT certificate) {
    DWORD size = 0;
    if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size))
        return {};
    std::vector<BYTE> bytes(size);
    if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, bytes.data(),
                                           &size))
        return {};
    return bytes;
}

// Moves CERTIFICATE's key out of the container the import put it in into one named after the
// certificate. Wine imports every key into one container named after the user, so a second
// import would take the first certificate's key; Windows gives each its own already.
bool OwnContainer(PCCERT_CONTEXT certificate) {
    std::vector<BYTE> bytes = KeyProviderInfo(certificate);
    if (bytes.empty()) return false;
    auto* info = reinterpret_cast<CRYPT_KEY_PROV_INFO*>(bytes.data());
    HCRYPTPROV imported = 0;
    if (!CryptAcquireContextW(&imported, info->pwszContainerName, info->pwszProvName,
                              info->dwProvType, 0))
        return false;
    HCRYPTKEY key = 0;
    DWORD size = 0;
    std::vector<BYTE> blob;
    // Wine names both key pairs in the key's information (3): the one there is the one.
    DWORD keySpec = info->dwKeySpec;
    for (const DWORD candidate : {DWORD{AT_KEYEXCHANGE}, DWORD{AT_SIGNATURE}})
        if ((info->dwKeySpec & candidate) && !key && CryptGetUserKey(imported, candidate, &key))
            keySpec = candidate;
    bool exported = key && CryptExportKey(key, 0, PRIVATEKEYBLOB, 0, nullptr, &size);
    if (exported) {
        blob.resize(size);
        exported = CryptExportKey(key, 0, PRIVATEKEYBLOB, 0, blob.data(), &size);
    }
    if (key) CryptDestroyKey(key);
    CryptReleaseContext(imported, 0);
    if (!exported) return false;

    std::wstring container = L"vertebra-test-" + ThumbprintText(certificate);
    HCRYPTPROV own = 0;
    HCRYPTPROV gone = 0;
    CryptAcquireContextW(&gone, container.c_str(), info->pwszProvName, info->dwProvType,
                         CRYPT_DELETEKEYSET);
    bool moved = CryptAcquireContextW(&own, container.c_str(), info->pwszProvName, info->dwProvType,
                                      CRYPT_NEWKEYSET);
    if (moved) {
        HCRYPTKEY copy = 0;
        moved = CryptImportKey(own, blob.data(), size, 0, 0, &copy);
        if (copy) CryptDestroyKey(copy);
        CryptReleaseContext(own, 0);
    }
    SecureZeroMemory(blob.data(), blob.size());
    CryptAcquireContextW(&gone, info->pwszContainerName, info->pwszProvName, info->dwProvType,
                         CRYPT_DELETEKEYSET);
    if (!moved) return false;
    info->pwszContainerName = container.data();
    info->dwKeySpec = keySpec;
    return CertSetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, 0, info);
}

int Add(const char* file, const char* password) {
    std::string bytes = Bytes(file);
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
    // An ASCII password: the same in every form the import may read it in.
    const Store pfx(
        PFXImportCertStore(&blob, Wide(password).c_str(), CRYPT_USER_KEYSET | CRYPT_EXPORTABLE));
    if (!pfx) return Failed("PFXImportCertStore");
    const Store personal = Personal();
    if (!personal) return Failed("CertOpenStore");
    for (PCCERT_CONTEXT certificate = nullptr;
         (certificate = CertEnumCertificatesInStore(pfx.get(), certificate)) != nullptr;) {
        if (KeyProviderInfo(certificate).empty()) continue;
        if (!OwnContainer(certificate)) return Failed("moving the key to a container of its own");
        if (!CertAddCertificateContextToStore(personal.get(), certificate,
                                              CERT_STORE_ADD_REPLACE_EXISTING, nullptr))
            return Failed("CertAddCertificateContextToStore");
        PrintThumbprint(certificate);
    }
    return 0;
}

int AddCertificate(const char* file) {
    const std::string bytes = Bytes(file);
    const Store personal = Personal();
    if (!personal) return Failed("CertOpenStore");
    PCCERT_CONTEXT added = nullptr;
    if (!CertAddEncodedCertificateToStore(
            personal.get(), X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(bytes.data()),
            static_cast<DWORD>(bytes.size()), CERT_STORE_ADD_REPLACE_EXISTING, &added))
        return Failed("CertAddEncodedCertificateToStore");
    PrintThumbprint(added);
    CertFreeCertificateContext(added);
    return 0;
}

int Signing() {
    for (const vertebra::StoreCertificate& certificate : vertebra::SigningCertificates())
        std::printf("%s\t%s\n", certificate.thumbprint.c_str(), certificate.name.subject.c_str());
    return 0;
}

int Remove(const std::string& thumbprint) {
    std::vector<BYTE> hash;
    for (std::size_t i = 0; i + 1 < thumbprint.size(); i += 2)
        hash.push_back(static_cast<BYTE>(std::stoul(thumbprint.substr(i, 2), nullptr, 16)));
    const Store personal = Personal();
    if (!personal) return Failed("CertOpenStore");
    CRYPT_HASH_BLOB blob{static_cast<DWORD>(hash.size()), hash.data()};
    PCCERT_CONTEXT certificate = CertFindCertificateInStore(personal.get(), X509_ASN_ENCODING, 0,
                                                            CERT_FIND_SHA1_HASH, &blob, nullptr);
    if (certificate == nullptr) return Failed("CertFindCertificateInStore");
    if (std::vector<BYTE> bytes = KeyProviderInfo(certificate); !bytes.empty()) {
        const auto* info = reinterpret_cast<const CRYPT_KEY_PROV_INFO*>(bytes.data());
        HCRYPTPROV gone = 0;
        CryptAcquireContextW(&gone, info->pwszContainerName, info->pwszProvName, info->dwProvType,
                             CRYPT_DELETEKEYSET | (info->dwFlags & CRYPT_MACHINE_KEYSET));
    }
    if (!CertDeleteCertificateFromStore(certificate))
        return Failed("CertDeleteCertificateFromStore");
    // Wine writes a deletion out only when the store is committed.
    if (!CertControlStore(personal.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr))
        return Failed("CertControlStore");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "add" && argc == 4) return Add(argv[2], argv[3]);
    if (command == "add-certificate" && argc == 3) return AddCertificate(argv[2]);
    if (command == "signing" && argc == 2) return Signing();
    if (command == "remove" && argc == 3) return Remove(argv[2]);
    std::fprintf(stderr,
                 "usage: personal-store add KEY.p12 PASSWORD | add-certificate CERT.der | signing "
                 "| remove THUMBPRINT\n");
    return 1;
}
