#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertebra {

// Overwrites SIZE bytes at BYTES with zeros, stores the compiler may not drop as dead.
void WipeMemory(char* bytes, std::size_t size) noexcept;

// A password or PIN: kept in memory of its own that is wiped when it goes, never copied, never
// written anywhere. Moving hands the memory over; the source is left empty.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string_view text);
    Secret(Secret&& other) noexcept;
    Secret& operator=(Secret&& other) noexcept;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret();

    // The text, NUL-terminated, for the library call that needs it.
    const char* c_str() const noexcept { return m_bytes.empty() ? "" : m_bytes.data(); }
    std::size_t size() const noexcept { return m_bytes.empty() ? 0 : m_bytes.size() - 1; }
    void Wipe() noexcept;

private:
    std::vector<char> m_bytes;
};

// Where the expert's key is. A PKCS#12 file with its password on every system; on Windows
// instead a certificate of the user's personal store by its SHA-1 thumbprint (40 hex digits,
// blanks ignored), whose key its own provider keeps (a CSP's GOST keys, a token).
struct SigningKey {
    std::filesystem::path pkcs12;
    Secret password;
    std::string thumbprint;
};

// The certificate a signature names: its subject and issuer as RFC 2253 text in UTF-8 (Russian
// names as they are), its serial number in hex.
struct SignerName {
    std::string subject;
    std::string issuer;
    std::string serial;
};

struct SignOutcome {
    bool written = false;  // the signature file is there, whole
    std::string error;     // why not, for the user; empty when written
    SignerName signer;
    std::string algorithm;  // "ГОСТ Р 34.10-2012 (256 бит), ГОСТ Р 34.11-2012 (256 бит)"
};

// Signs FILE's bytes as they are now: a detached CMS SignedData in DER (RFC 5652), with
// content-type, message-digest, signing-time (now, by the system's clock) and ESS
// signing-certificate-v2 as signed attributes and the signer's certificate included; SHA-256 for
// RSA and ECDSA keys, GOST R 34.11-2012 of the key's size for GOST R 34.10-2012 keys.
//
// The signature goes to SIGNATURE through a temporary file beside it, renamed only once whole:
// any failure leaves no SIGNATURE (and an older one untouched) and says why, naming the cause
// the user can act on: the key file unreadable or not PKCS#12, a wrong password, no certificate
// with a key in it, a certificate expired or not yet valid, one not meant for digital
// signatures, a key the system cannot use (GOST without its engine), a refusal by the key's
// provider, a choice cancelled, a file that cannot be read or written. Nothing of the key or the
// password is kept, written or logged; the key's password is wiped before this returns.
SignOutcome SignFile(const std::filesystem::path& file, const std::filesystem::path& signature,
                     SigningKey& key);

// What signs as SignFile does, for code that is handed its signer rather than linking one.
using FileSigner = std::function<SignOutcome(
    const std::filesystem::path& file, const std::filesystem::path& signature, SigningKey& key)>;

// A certificate of the user's personal store that SignFile would sign with now: its private key
// at hand, valid today, meant for digital signatures, its key of a kind signed with.
struct StoreCertificate {
    std::string thumbprint;  // SHA-1, 40 upper-case hex digits, as SigningKey takes it
    SignerName name;
};

// The personal store's certificates fit to sign with, in the store's order. Empty where the
// system keeps no store of the user's certificates for this program (every system but Windows:
// there a key file signs) and when the store cannot be opened.
std::vector<StoreCertificate> SigningCertificates();

// The system's own certificate selection, shown over the window OWNER (its native handle; 0 for
// none) with TITLE, offering what SigningCertificates lists, and shown only when that is
// something: the thumbprint of the certificate chosen; or `offered` alone when the user
// cancelled; or nothing offered, with `error` saying why when the selection could not be shown.
struct CertificateChoice {
    std::string thumbprint;
    bool offered = false;
    std::string error;
};
CertificateChoice ChooseSigningCertificate(std::uintptr_t owner, const std::string& title);

// What checking a signature found. Every check is made and named; `problems` lists, in the
// user's words, each one that failed, so that a changed file and an expired certificate are
// told apart.
struct SignatureCheck {
    enum class Status { Valid, NotValid, NothingToCheck };
    Status status = Status::NothingToCheck;
    std::vector<std::string> problems;

    SignerName signer;
    std::string algorithm;
    // The time the signer's system claimed; not a trusted time stamp.
    std::optional<std::chrono::system_clock::time_point> signingTime;
    bool matches = false;           // the signature holds over the file's bytes as they are now
    bool certificateValid = false;  // the certificate was valid at the signing time
    bool trusted = false;           // its chain ends at a trusted root
};

// Where trust comes from: the system's (its store on Windows, its bundle elsewhere), or only
// the certificates in the PEM or DER files given.
struct TrustAnchors {
    std::vector<std::filesystem::path> caFiles;
};

// Checks SIGNATURE, a detached CMS signature, against FILE's bytes: the signature over its
// signed attributes by the signer's key, the message digest against the file, the ESS
// signing-certificate against the included certificate, the certificate's validity at the
// claimed signing time, its chain to a trusted root at that time.
//
//   Valid           everything holds and the chain is trusted
//   NotValid        the signature says something false or unproven: each reason in `problems`
//                   (the file changed since, another file's signature, a damaged or truncated
//                   signature, not a signature at all, an expired certificate, an untrusted one)
//   NothingToCheck  FILE or SIGNATURE cannot be read: the reason in `problems`
//
// Reads at most MaxSignatureBytes of SIGNATURE (a larger one is refused unread); FILE is read
// in pieces, whatever its size. It never throws.
SignatureCheck CheckSignature(const std::filesystem::path& file,
                              const std::filesystem::path& signature, const TrustAnchors& trust);

inline constexpr std::size_t MaxSignatureBytes = 1 << 20;

// The signature file that belongs to FILE: FILE's name with ".sig" added ("a.pdf.sig").
std::filesystem::path SignatureFileOf(const std::filesystem::path& file);

}  // namespace vertebra
