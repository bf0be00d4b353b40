// Signing and checking through OpenSSL 3; GOST R 34.10-2012 keys through the GOST engine
// (libengine-gost-openssl), which OpenSSL reaches only through its ENGINE interface.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include "signature/DetachedSignature.h"
#include "signature/SignatureFiles.h"

namespace vertebra {
namespace {

// Makes a unique_ptr deleter type out of an OpenSSL free function given as the template argument.
// The pointer's type is deduced at the call, so one template serves the handle aliases below. A
// function that needs a second argument does not fit it, hence the separate type for stacks.
template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* p) const noexcept {
        Free(p);
    }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Pkcs12 = std::unique_ptr<PKCS12, Deleter<PKCS12_free>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE_free>>;
using StoreContext = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX_free>>;
using MdContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
// Frees the stack together with its certificates, so it suits only a stack that owns a reference
// to each element. A stack of borrowed certificates must be released with sk_X509_free instead, as
// SigningCertificateProblem does.
struct CertificatesFree {
    void operator()(STACK_OF(X509) * s) const noexcept { sk_X509_pop_free(s, X509_free); }
};
using Certificates = std::unique_ptr<STACK_OF(X509), CertificatesFree>;

// OpenSSL's last reason, for a message; the queue is emptied, so that it tells of this call.
std::string LastError() {
    // Takes the newest entry of the thread's queue. An empty queue gives an empty text, for which
    // callers put their own words. Many callers drop the result and call this just to empty the
    // queue.
    unsigned long code = ERR_peek_last_error();
    std::string text;
    if (code != 0) {
        const char* reason = ERR_reason_error_string(code);
        text = reason != nullptr ? reason : "код " + std::to_string(code);
    }
    ERR_clear_error();
    return text;
}

// The GOST engine, when installed, made the default for the algorithms it brings (GOST keys,
// digests and certificates' signatures); everything else stays OpenSSL's own.
void LoadGostEngine() {
    // The lookup is tried once per process, and threads arriving meanwhile wait for it. An engine
    // installed later is not noticed until a restart. Both entry points call this before they
    // decode a key or certificate, because GOST keys and digests resolve only after it.
    static std::once_flag once;
    std::call_once(once, [] {
        if (ENGINE* engine = ENGINE_by_id("gost")) {
            // ENGINE_by_id gives a structural reference and ENGINE_init a functional one, and each
            // has its own release. The defaults registered in between hold references of their
            // own, so the engine stays in use after both are dropped here.
            if (ENGINE_init(engine) == 1) {
                ENGINE_set_default(engine, ENGINE_METHOD_ALL);
                ENGINE_finish(engine);
            }
            ENGINE_free(engine);
        }
        // A missing engine is an ordinary case. Its lookup error must not stay queued, or
        // LastError could report it as the reason for some later failure.
        ERR_clear_error();
    });
}

// Prints the name into a memory BIO as UTF-8 text in RFC 2253 form, which lists the fields from
// last to first. An empty text comes back when the BIO cannot be made.
std::string NameText(const X509_NAME* name) {
    Bio out(BIO_new(BIO_s_mem()));
    if (!out) return {};
    // With ASN1_STRFLGS_ESC_MSB left in, bytes above 127 would be escaped: the letter И, bytes D0
    // 98 in UTF-8, would read \D0\98. Taking the flag out keeps Cyrillic names legible.
    X509_NAME_print_ex(out.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    // The BIO owns the memory DATA points to, so the text is copied out before the BIO goes.
    return std::string(data, data + (size > 0 ? size : 0));
}

SignerName NameOf(const X509* certificate) {
    SignerName name;
    name.subject = NameText(X509_get_subject_name(certificate));
    name.issuer = NameText(X509_get_issuer_name(certificate));
    // The serial can be longer than any built-in integer, so it goes through a BIGNUM to
    // hexadecimal. If either conversion fails the serial stays empty and the names are still
    // returned. The BIGNUM and the hex text are allocated for the caller and freed here, while the
    // values read from the certificate are borrowed.
    if (BIGNUM* serial = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr)) {
        if (char* hex = BN_bn2hex(serial)) {
            name.serial = hex;
            OPENSSL_free(hex);
        }
        BN_free(serial);
    }
    return name;
}

// Key types and digests share one table because OpenSSL's EVP_PKEY_ constants are NIDs too. A NID
// not listed falls back to OpenSSL's long name, and one OpenSSL does not know to its number.
std::string NidName(int nid) {
    switch (nid) {
        case EVP_PKEY_RSA:
            return "RSA";
        case EVP_PKEY_EC:
            return "ECDSA";
        case NID_id_GostR3410_2012_256:
            return "ГОСТ Р 34.10-2012 (256 бит)";
        case NID_id_GostR3410_2012_512:
            return "ГОСТ Р 34.10-2012 (512 бит)";
        case NID_sha256:
            return "SHA-256";
        case NID_id_GostR3411_2012_256:
            return "ГОСТ Р 34.11-2012 (256 бит)";
        case NID_id_GostR3411_2012_512:
            return "ГОСТ Р 34.11-2012 (512 бит)";
        default: {
            const char* name = OBJ_nid2ln(nid);
            return name != nullptr ? name : "OID " + std::to_string(nid);
        }
    }
}

// Gives, for example, "RSA, SHA-256". SignFile passes the digest it chose by DigestFor,
// CheckSignature the one the signature names.
std::string AlgorithmText(const EVP_PKEY* key, const EVP_MD* digest) {
    return NidName(EVP_PKEY_get_base_id(key)) + ", " + NidName(EVP_MD_get_type(digest));
}

// The digest a key signs with: SHA-256 for RSA and ECDSA, GOST R 34.11-2012 of the key's size
// for GOST R 34.10-2012. Null for any other key.
const EVP_MD* DigestFor(const EVP_PKEY* key) {
    // The GOST digests are looked up at run time and come back null when nothing provides them.
    // Null therefore has two causes, an unsupported key type or a GOST key without the engine, and
    // SignFile tells them apart for its message.
    switch (EVP_PKEY_get_base_id(key)) {
        case EVP_PKEY_RSA:
        case EVP_PKEY_EC:
            return EVP_sha256();
        case NID_id_GostR3410_2012_256:
            return EVP_get_digestbynid(NID_id_GostR3411_2012_256);
        case NID_id_GostR3410_2012_512:
            return EVP_get_digestbynid(NID_id_GostR3411_2012_512);
        default:
            return nullptr;
    }
}

// The file's bytes into BYTES, reserved once and the reading piece wiped after: a key file's
// bytes leave no copies behind.
bool ReadAll(const std::filesystem::path& path, std::size_t limit, std::string& bytes,
             std::string& error) {
    // Reads in pieces of 64 KiB until the end or until LIMIT is passed. A file of exactly LIMIT
    // bytes is accepted. On failure ERROR is set, and BYTES may hold part of the file and must not
    // be used.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "файл " + path.string() + " не читается";
        return false;
    }
    std::error_code sized;
    const auto size = std::filesystem::file_size(path, sized);
    bytes.clear();
    // Room for the whole file up front keeps append from moving the string as it grows, since a
    // move would free a block with key bytes still in it. When the size cannot be learned nothing
    // is reserved and the string grows as it must.
    bytes.reserve(sized ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)) + 1);
    char piece[65536];
    bool ok = true;
    // The last, short read fails but still delivers bytes, which is why gcount is looked at as
    // well. A file of 70000 bytes comes as 65536, then 4464, and the third read, with nothing,
    // ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        bytes.append(piece, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > limit) {
            error = "файл " + path.string() + " больше " + std::to_string(limit) + " байт";
            ok = false;
            break;
        }
    }
    OPENSSL_cleanse(piece, sizeof piece);
    // Reaching the end sets eof and fail too, so only bad tells a real read error from a normal
    // finish.
    if (ok && in.bad()) {
        error = "файл " + path.string() + " не читается";
        ok = false;
    }
    return ok;
}

// Whether the certificate's key usage, when it has one, allows one of USAGES.
bool KeyUsageAllows(X509* certificate, std::uint32_t usages) {
    // A certificate without the extension is unrestricted and passes. With it, one shared bit is
    // enough: a certificate marked for keyCertSign alone shares none with digitalSignature and is
    // refused.
    return (X509_get_extension_flags(certificate) & EXFLAG_KUSAGE) == 0 ||
           (X509_get_key_usage(certificate) & usages) != 0;
}

// FILE's digest by DIGEST, the file read in pieces to its end; nothing when it cannot be read
// whole.
std::optional<std::string> DigestOfFile(const std::filesystem::path& file, const EVP_MD* digest) {
    // The bytes are hashed as they are, with no line-end conversion, to match what SignFile signs
    // under CMS_BINARY. The result is the raw digest, not hexadecimal, and an empty file has a
    // digest like any other.
    Bio content(BIO_new_file(file.c_str(), "rb"));
    MdContext hashing(EVP_MD_CTX_new());
    if (!content || !hashing || EVP_DigestInit_ex(hashing.get(), digest, nullptr) != 1) {
        LastError();
        return std::nullopt;
    }
    unsigned char piece[65536];
    int got = 0;
    bool hashed = true;
    while (hashed && (got = BIO_read(content.get(), piece, sizeof piece)) > 0)
        hashed = EVP_DigestUpdate(hashing.get(), piece, static_cast<std::size_t>(got)) == 1;
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // BIO_read returns zero or less both at the end and on an error. Only the end-of-file state
    // shows that the whole file was hashed, and without this test a digest of the first part would
    // pass for the file's.
    if (!hashed || BIO_eof(content.get()) != 1 ||
        EVP_DigestFinal_ex(hashing.get(), value, &size) != 1) {
        LastError();
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(value), size);
}

// Why the certificate was not valid at AT (now when signing, the signing time when checking),
// or nothing when it was.
std::string ValidityProblem(const X509* certificate, std::time_t at, bool signing) {
    // X509_cmp_time takes a pointer to a non-const time, hence the copy.
    std::time_t t = at;
    // The comparison gives 0 only for a time it cannot read, and equality counts as earlier. With
    // notBefore 1000 and notAfter 2000, AT = 1000 gives -1 and 1, which is valid; AT = 2000 gives
    // -1 and -1, which is expired. The first second belongs to the period and the last does not.
    const int from = X509_cmp_time(X509_get0_notBefore(certificate), &t);
    const int until = X509_cmp_time(X509_get0_notAfter(certificate), &t);
    if (from == 0 || until == 0) return "срок действия в сертификате записан неверно";
    if (from > 0)
        return signing ? "сертификат ещё не вступил в действие"
                       : "в момент подписания сертификат ещё не действовал";
    if (until < 0)
        return signing ? "срок действия сертификата истёк"
                       : "к моменту подписания срок действия сертификата истёк";
    return {};
}

// Every certificate in BYTES: PEM (one or more), or one in DER. Null when there is none.
Certificates ReadCertificates(const std::string& bytes) {
    // PEM is tried first, and DER only when no PEM certificate was found. The returned stack owns
    // its certificates.
    Certificates certificates(sk_X509_new_null());
    if (!certificates) return {};
    Bio in(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    while (in) {
        X509* one = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr);
        // The end of the data and a block that does not parse both arrive as null. Certificates
        // read before that point are kept.
        if (one == nullptr) break;
        // The stack takes over the certificate only if the push succeeds; otherwise it is still
        // ours to free.
        if (sk_X509_push(certificates.get(), one) <= 0) X509_free(one);
    }
    if (sk_X509_num(certificates.get()) == 0) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
        if (X509* one = d2i_X509(nullptr, &p, static_cast<long>(bytes.size())))
            if (sk_X509_push(certificates.get(), one) <= 0) X509_free(one);
    }
    // The PEM loop ends by failing even on a good file, so its error is cleared here.
    ERR_clear_error();
    // Null instead of an empty stack lets CheckSignature test the result as a pointer.
    if (sk_X509_num(certificates.get()) == 0) return {};
    return certificates;
}

// The ESS signing-certificate attribute (v2, or the SHA-1 v1 older signers write) against the
// certificate the signature names: an empty text when it agrees or is absent.
std::string SigningCertificateProblem(CMS_SignerInfo* signer, X509* certificate,
                                      const STACK_OF(X509) * others) {
    // The -3 asks for exactly one such attribute holding exactly one value. Otherwise, or when the
    // value is no SEQUENCE, the result is null. What is returned belongs to SIGNER.
    auto attribute = [&](int nid) {
        return static_cast<const ASN1_STRING*>(
            CMS_signed_get0_data_by_OBJ(signer, OBJ_nid2obj(nid), -3, V_ASN1_SEQUENCE));
    };
    const ASN1_STRING* v2 = attribute(NID_id_smime_aa_signingCertificateV2);
    const ASN1_STRING* v1 = attribute(NID_id_smime_aa_signingCertificate);
    if (v2 == nullptr && v1 == nullptr) return {};
    ESS_SIGNING_CERT_V2* essV2 = nullptr;
    ESS_SIGNING_CERT* essV1 = nullptr;
    if (v2 != nullptr) {
        const unsigned char* p = ASN1_STRING_get0_data(v2);
        essV2 = d2i_ESS_SIGNING_CERT_V2(nullptr, &p, ASN1_STRING_length(v2));
    }
    if (v1 != nullptr) {
        const unsigned char* p = ASN1_STRING_get0_data(v1);
        essV1 = d2i_ESS_SIGNING_CERT(nullptr, &p, ASN1_STRING_length(v1));
    }
    // This stack borrows its certificates: they are pushed without a new reference and the stack
    // alone is freed below. Using the Certificates type here would free them a second time.
    STACK_OF(X509)* chain = sk_X509_new_null();
    int agrees = 0;
    // The signer first; the attribute may name its issuers too, which the signature carries.
    bool listed = chain != nullptr && sk_X509_push(chain, certificate) > 0;
    for (int i = 0; listed && others != nullptr && i < sk_X509_num(others); ++i) {
        X509* other = sk_X509_value(others, i);
        if (other != certificate) listed = sk_X509_push(chain, other) > 0;
    }
    // An attribute that is present but did not decode leaves its pointer null, and the two
    // comparisons then differ, so AGREES stays 0 and a problem is reported. The call returns 1
    // only for a match; 0 and negative values both count as disagreement.
    if (listed && ((v2 == nullptr) == (essV2 == nullptr)) &&
        ((v1 == nullptr) == (essV1 == nullptr)))
        agrees = OSSL_ESS_check_signing_certs(essV1, essV2, chain, 1);
    sk_X509_free(chain);
    ESS_SIGNING_CERT_V2_free(essV2);
    ESS_SIGNING_CERT_free(essV1);
    if (agrees == 1) return {};
    const std::string why = LastError();
    return "атрибут signing-certificate не называет сертификат подписи" +
           (why.empty() ? std::string() : " (" + why + ")");
}

}  // namespace

// Opens the key, tests the certificate, signs in memory and only then writes, so a refusal before
// the last step leaves SIGNATURE untouched. OUTCOME carries an error on each early return, and
// WRITTEN turns true only after WriteWholeFile succeeds. Once the certificate is read, the
// signer's name is filled in even when signing is refused later.
SignOutcome SignFile(const std::filesystem::path& file, const std::filesystem::path& signature,
                     SigningKey& key) {
    SignOutcome outcome;
    // Whatever happens, the password is not kept beyond this call.
    struct WipeOnReturn {
        // Held by reference, so it is the caller's own password that is wiped: the same SigningKey
        // cannot sign again until its password is set anew.
        Secret& secret;
        ~WipeOnReturn() { secret.Wipe(); }
    } wipe{key.password};

    if (key.pkcs12.empty()) {
        outcome.error = key.thumbprint.empty()
                            ? "не указан файл ключа (PKCS#12)"
                            : "сертификат из хранилища выбирается по отпечатку только в Windows";
        return outcome;
    }
    LoadGostEngine();
    // Errors left in this thread's queue by earlier work would otherwise turn up in the messages
    // below.
    ERR_clear_error();

    std::string keyBytes;
    if (!ReadAll(key.pkcs12, MaxKeyFileBytes, keyBytes, outcome.error)) return outcome;
    // The BIO reads keyBytes in place without copying. It must not be read again after the wipe
    // two lines down, by which time the PKCS#12 structure is already decoded.
    Bio keyIn(BIO_new_mem_buf(keyBytes.data(), static_cast<int>(keyBytes.size())));
    Pkcs12 p12(keyIn ? d2i_PKCS12_bio(keyIn.get(), nullptr) : nullptr);
    OPENSSL_cleanse(keyBytes.data(), keyBytes.size());
    if (!p12) {
        LastError();
        outcome.error = "файл " + key.pkcs12.string() + " не является ключом PKCS#12";
        return outcome;
    }
    // An empty password is written two ways, as nothing and as an empty text: either opens.
    const char* password = key.password.c_str();
    // Testing the MAC before parsing separates a wrong password from a key OpenSSL cannot read,
    // which PKCS12_parse would both report as failure. A file without a MAC skips the test and
    // goes straight to the parser.
    if (PKCS12_mac_present(p12.get()) && PKCS12_verify_mac(p12.get(), password, -1) != 1) {
        if (key.password.size() == 0 && PKCS12_verify_mac(p12.get(), nullptr, 0) == 1) {
            password = nullptr;
        } else {
            LastError();
            outcome.error = "неверный пароль ключа " + key.pkcs12.string();
            return outcome;
        }
    }
    EVP_PKEY* rawKey = nullptr;
    X509* rawCertificate = nullptr;
    // Must start as null: PKCS12_parse appends to a stack it is handed and makes a new one only
    // for null. It may also stay null when the file has no further certificates, hence the test of
    // CHAIN before the loop that adds them.
    STACK_OF(X509)* rawChain = nullptr;
    const int parsed = PKCS12_parse(p12.get(), password, &rawKey, &rawCertificate, &rawChain);
    Key privateKey(rawKey);
    Certificate certificate(rawCertificate);
    Certificates chain(rawChain);
    if (parsed != 1) {
        const std::string why = LastError();
        outcome.error = "ключ из " + key.pkcs12.string() +
                        " не удаётся прочесть: " + (why.empty() ? "причина не названа" : why) +
                        " (ключи ГОСТ читаются только с libengine-gost-openssl)";
        return outcome;
    }
    // PASSWORD points into this secret and must not be used from here on. The guard above wipes
    // again on return and covers the earlier exits.
    key.password.Wipe();
    // PKCS12_parse also succeeds on a file that lacks the key or the certificate, leaving that
    // pointer null.
    if (!privateKey || !certificate) {
        outcome.error = "в " + key.pkcs12.string() + " нет сертификата вместе с его ключом";
        return outcome;
    }
    outcome.signer = NameOf(certificate.get());
    if (X509_check_private_key(certificate.get(), privateKey.get()) != 1) {
        LastError();
        outcome.error = "ключ в " + key.pkcs12.string() + " не от его сертификата";
        return outcome;
    }
    if (std::string problem = ValidityProblem(certificate.get(), std::time(nullptr), true);
        !problem.empty()) {
        outcome.error = problem + " (" + outcome.signer.subject + ")";
        return outcome;
    }
    // Stricter than CheckSignature, which also accepts nonRepudiation: a certificate with that bit
    // alone is refused here, yet a signature made with it elsewhere passes the usage test there.
    if (!KeyUsageAllows(certificate.get(), KU_DIGITAL_SIGNATURE)) {
        outcome.error = "сертификат " + outcome.signer.subject +
                        " не предназначен для электронной подписи (нет digitalSignature)";
        return outcome;
    }
    const EVP_MD* digest = DigestFor(privateKey.get());
    if (digest == nullptr) {
        const int type = EVP_PKEY_get_base_id(privateKey.get());
        const bool gost = type == NID_id_GostR3410_2012_256 || type == NID_id_GostR3410_2012_512;
        outcome.error = "ключ типа " + NidName(type) +
                        " не поддерживается: подписывают ключи RSA, ECDSA и ГОСТ Р 34.10-2012" +
                        (gost ? " (нужен libengine-gost-openssl)" : "");
        return outcome;
    }
    outcome.algorithm = AlgorithmText(privateKey.get(), digest);

    std::error_code regular;
    // On Linux a directory can be opened for reading and fails only at the read, so it is ruled
    // out beforehand. The error_code form reports a missing file as false instead of throwing.
    Bio content(std::filesystem::is_regular_file(file, regular) ? BIO_new_file(file.c_str(), "rb")
                                                                : nullptr);
    if (!content) {
        LastError();
        outcome.error = "файл " + file.string() + " не читается";
        return outcome;
    }
    // CMS_PARTIAL keeps the structure open, so that the signer and chain can be added before
    // CMS_final computes the signature. CMS_BINARY stops line ends from being converted, without
    // which the digest would not be that of the file's bytes. CMS_DETACHED leaves the content out.
    constexpr unsigned flags = CMS_BINARY | CMS_DETACHED | CMS_PARTIAL | CMS_NOSMIMECAP;
    Cms cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
    // CMS_CADES adds the signing-certificate attribute that SigningCertificateProblem later
    // compares with the signer. The signer's own certificate is included by this call; the loop
    // below adds the rest of the chain.
    CMS_SignerInfo* signer = cms ? CMS_add1_signer(cms.get(), certificate.get(), privateKey.get(),
                                                   digest, CMS_BINARY | CMS_CADES | CMS_NOSMIMECAP)
                                 : nullptr;
    bool ready = signer != nullptr;
    for (int i = 0; ready && chain && i < sk_X509_num(chain.get()); ++i)
        ready = CMS_add1_cert(cms.get(), sk_X509_value(chain.get(), i)) == 1;
    const bool signedWhole = ready && CMS_final(cms.get(), content.get(), nullptr, flags) == 1;
    // A read error ends the copying inside CMS_final much as the end of the file does. Without
    // this test the signature could cover only the first part of the file.
    if (signedWhole && BIO_eof(content.get()) != 1) {
        LastError();
        outcome.error = "файл " + file.string() + " не прочитан до конца";
        return outcome;
    }
    if (!signedWhole) {
        const std::string why = LastError();
        outcome.error = "ключ отказался подписать: " + (why.empty() ? "причина не названа" : why);
        return outcome;
    }
    // Null makes i2d allocate the buffer, which is then ours to free with OPENSSL_free.
    unsigned char* der = nullptr;
    const int size = i2d_CMS_ContentInfo(cms.get(), &der);
    if (size <= 0) {
        outcome.error = "подпись не удалось записать: " + LastError();
        return outcome;
    }
    const std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    if (!WriteWholeFile(signature, bytes, outcome.error)) return outcome;
    outcome.written = true;
    return outcome;
}

// Works in two stages. Until the signer's certificate and algorithms are known, the first obstacle
// ends the check through REFUSE. After that, problems are collected so that the caller sees them
// together, except that an unreadable FILE still ends it. The verdict is Valid only if the list is
// empty at the end.
SignatureCheck CheckSignature(const std::filesystem::path& file,
                              const std::filesystem::path& signature, const TrustAnchors& trust) {
    SignatureCheck check;
    using Status = SignatureCheck::Status;
    // Returns a copy of CHECK, including whatever has been filled in so far, such as the signer.
    // Problems already listed are kept too, so a caller that wants its reason to stand alone
    // clears them first.
    auto refuse = [&](Status status, std::string problem) {
        check.status = status;
        check.problems.push_back(std::move(problem));
        return check;
    };
    LoadGostEngine();
    ERR_clear_error();

    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return refuse(Status::NothingToCheck, "файла " + file.string() + " нет");
    if (!std::filesystem::is_regular_file(signature, error))
        return refuse(Status::NothingToCheck, "файла подписи " + signature.string() + " нет");
    const auto signatureSize = std::filesystem::file_size(signature, error);
    if (error)
        return refuse(Status::NothingToCheck,
                      "файл подписи " + signature.string() + " не читается");
    // Judged by size before reading. ReadAll applies the same limit again to the bytes it gets, as
    // the file may have changed in between.
    if (signatureSize > MaxSignatureBytes)
        return refuse(Status::NotValid, "файл " + signature.string() + " не подпись: он больше " +
                                            std::to_string(MaxSignatureBytes) + " байт");
    std::string bytes;
    std::string readError;
    if (!ReadAll(signature, MaxSignatureBytes, bytes, readError))
        return refuse(Status::NothingToCheck, readError);

    // Lets a cut-off file be named as such, where the decoder would merely fail. A file starting
    // 30 82 05 00 declares 0x0500 = 1280 bytes after a 4-byte header: with fewer than 1284 bytes
    // it is Truncated, with more it is NotDer. PEM text starts with a dash, not 0x30, and is
    // NotDer as well.
    const SignatureShape shape = ShapeOfSignature(bytes);
    if (shape == SignatureShape::Truncated)
        return refuse(Status::NotValid, "подпись повреждена: файл подписи обрезан");
    if (shape == SignatureShape::NotDer)
        return refuse(Status::NotValid, "файл " + signature.string() + " не является подписью CMS");
    // d2i moves the pointer it is given, so it gets one of its own.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    Cms cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(bytes.size())));
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
        LastError();
        return refuse(Status::NotValid, "файл " + signature.string() + " не является подписью CMS");
    }
    if (CMS_is_detached(cms.get()) != 1)
        return refuse(Status::NotValid, "подпись не отделённая: она несёт подписанное в себе");
    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
    // The result describes one signer, so a file signed by two is refused, with the count in the
    // message.
    if (signers == nullptr || sk_CMS_SignerInfo_num(signers) != 1)
        return refuse(Status::NotValid,
                      "в подписи не одна подпись, а " +
                          std::to_string(signers ? sk_CMS_SignerInfo_num(signers) : 0));
    CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, 0);

    // This stack holds its own references, while CERTIFICATE below is borrowed from it. INCLUDED
    // must therefore outlive every use of CERTIFICATE, the chain check among them.
    Certificates included(CMS_get1_certs(cms.get()));
    X509* certificate = nullptr;
    for (int i = 0; included && i < sk_X509_num(included.get()); ++i) {
        // Compares by the identifier in the signer's record, issuer with serial or subject key
        // identifier, and gives 0 on a match. It shows which certificate is named, not that its
        // key made the signature.
        if (CMS_SignerInfo_cert_cmp(signer, sk_X509_value(included.get(), i)) == 0) {
            certificate = sk_X509_value(included.get(), i);
            break;
        }
    }
    if (certificate == nullptr)
        return refuse(Status::NotValid, "в подписи нет сертификата подписавшего");
    // CMS_SignerInfo_verify takes the public key from the certificate set here and fails without
    // it.
    CMS_SignerInfo_set1_signer_cert(signer, certificate);
    check.signer = NameOf(certificate);

    X509_ALGOR* digestAlgorithm = nullptr;
    CMS_SignerInfo_get0_algs(signer, nullptr, nullptr, &digestAlgorithm, nullptr);
    // Null when no loaded implementation knows the digest, as with GOST when the engine is absent.
    // The public key is likewise null if its algorithm cannot be decoded.
    const EVP_MD* digest =
        digestAlgorithm ? EVP_get_digestbyobj(digestAlgorithm->algorithm) : nullptr;
    EVP_PKEY* publicKey = X509_get0_pubkey(certificate);
    if (digest == nullptr || publicKey == nullptr) {
        LastError();
        return refuse(Status::NotValid,
                      "алгоритм подписи не поддерживается здесь (ключи ГОСТ проверяются только с "
                      "libengine-gost-openssl)");
    }
    check.algorithm = AlgorithmText(publicKey, digest);
    // From here NotValid is the standing verdict. Later steps add problems without touching it,
    // and only the last test can replace it.
    check.status = Status::NotValid;

    // The signature over the signed attributes, by the certificate's key.
    if (CMS_SignerInfo_verify(signer) != 1) {
        LastError();
        check.problems.push_back("подпись повреждена: она не сходится с ключом сертификата");
    }
    // The file's digest against the one signed.
    const ASN1_OCTET_STRING* signedDigest =
        static_cast<const ASN1_OCTET_STRING*>(CMS_signed_get0_data_by_OBJ(
            signer, OBJ_nid2obj(NID_pkcs9_messageDigest), -3, V_ASN1_OCTET_STRING));
    const std::optional<std::string> fileDigest = DigestOfFile(file, digest);
    if (!fileDigest) {
        // Without FILE's bytes nothing can be said about the match, so an earlier complaint about
        // the signature is dropped in favour of this reason.
        check.problems.clear();
        return refuse(Status::NothingToCheck, "файл " + file.string() + " не читается");
    }
    const bool digestMatches =
        signedDigest != nullptr &&
        static_cast<std::size_t>(ASN1_STRING_length(signedDigest)) == fileDigest->size() &&
        CRYPTO_memcmp(ASN1_STRING_get0_data(signedDigest), fileDigest->data(),
                      fileDigest->size()) == 0;
    if (signedDigest == nullptr)
        check.problems.push_back("в подписи нет дайджеста подписанного файла");
    else if (!digestMatches)
        check.problems.push_back(
            "файл не тот, что был подписан: он изменён или подпись от другого файла");
    // Taken at this point on purpose: the list can so far hold only a failed signature or a digest
    // trouble. Key usage, dates and chain come later and do not change it, so MATCHES can be true
    // while the status is NotValid.
    check.matches = digestMatches && check.problems.empty();

    // A certificate may sign only when its key usage allows it.
    if (!KeyUsageAllows(certificate, KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION))
        check.problems.push_back("сертификат не предназначен для электронной подписи");

    if (std::string problem = SigningCertificateProblem(signer, certificate, included.get());
        !problem.empty())
        check.problems.push_back(problem);

    // The claimed signing time; without it the certificate is judged as of now.
    const int timeIndex = CMS_signed_get_attr_by_NID(signer, NID_pkcs9_signingTime, -1);
    X509_ATTRIBUTE* timeAttribute =
        timeIndex >= 0 ? CMS_signed_get_attr(signer, timeIndex) : nullptr;
    ASN1_TYPE* timeValue = timeAttribute ? X509_ATTRIBUTE_get0_type(timeAttribute, 0) : nullptr;
    // The attribute's time is in UTC, so it is turned into seconds by timegm; mktime would shift
    // it by the local zone. A value of another type or one that does not parse leaves CLAIMED
    // empty, the same as no attribute.
    std::tm parts{};
    std::optional<std::time_t> claimed;
    if (timeValue != nullptr &&
        (timeValue->type == V_ASN1_UTCTIME || timeValue->type == V_ASN1_GENERALIZEDTIME) &&
        ASN1_TIME_to_tm(reinterpret_cast<const ASN1_TIME*>(timeValue->value.asn1_string), &parts) ==
            1)
        claimed = timegm(&parts);
    // AT serves both the validity test and the chain below, so the two judge the same moment. A
    // claim 5 minutes ahead is within the 10 allowed and is used as it is; one 15 minutes ahead
    // adds a problem and AT becomes now. A missing time adds a problem as well, so such a
    // signature cannot end as Valid.
    const std::time_t at = JudgedSigningTime(claimed, check);

    if (std::string problem = ValidityProblem(certificate, at, false); !problem.empty())
        check.problems.push_back(problem);
    else
        check.certificateValid = true;

    // The chain, at the signing time, to the system's roots or to those given.
    Store store(X509_STORE_new());
    // Says whether the store is ready to verify against. Given files replace the system's roots
    // instead of adding to them.
    bool anchors = store != nullptr;
    if (anchors && trust.caFiles.empty()) {
        anchors = X509_STORE_set_default_paths(store.get()) == 1;
    } else if (anchors) {
        for (const auto& caFile : trust.caFiles) {
            std::string caBytes, caError;
            Certificates loaded;
            if (!ReadAll(caFile, MaxSignatureBytes, caBytes, caError) ||
                !(loaded = ReadCertificates(caBytes))) {
                check.problems.push_back(
                    caError.empty() ? "в " + caFile.string() + " нет сертификатов" : caError);
                // One bad file does not stop the others from loading, and the chain may still
                // verify and set TRUSTED. The problem it left in the list keeps the status from
                // becoming Valid all the same.
                continue;
            }
            for (int i = 0; i < sk_X509_num(loaded.get()); ++i)
                X509_STORE_add_cert(store.get(), sk_X509_value(loaded.get(), i));
        }
    }
    // Declared after STORE and INCLUDED, both of which it borrows, so it is destroyed before them.
    StoreContext context(X509_STORE_CTX_new());
    if (anchors && context &&
        X509_STORE_CTX_init(context.get(), store.get(), certificate, included.get()) == 1) {
        // Must come after the init, which sets up these parameters. Without it the chain would be
        // judged as of now, and a signature made before its certificate expired would fail.
        X509_VERIFY_PARAM_set_time(X509_STORE_CTX_get0_param(context.get()), at);
        if (X509_verify_cert(context.get()) == 1) {
            check.trusted = true;
        } else {
            const int reason = X509_STORE_CTX_get_error(context.get());
            check.problems.push_back(std::string("цепочка сертификатов не ведёт к доверенному "
                                                 "корневому: ") +
                                     X509_verify_cert_error_string(reason));
        }
    } else {
        check.problems.push_back("доверенные корневые сертификаты не удалось загрузить");
    }
    // Empties the queue, so that errors from failed steps do not leak into the thread's next
    // OpenSSL call.
    LastError();
    if (check.problems.empty()) check.status = Status::Valid;
    return check;
}

}  // namespace vertebra
