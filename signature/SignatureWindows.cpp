// Signing and checking through CryptoAPI (crypt32). A PKCS#12 file's key is imported for the one
// call and gone after it; a certificate of the user's store signs with whatever provider keeps its
// key (a CSP's GOST keys, a token). Wine, under which the Windows build is tested, differs from
// Windows in a few places; each is handled where it shows.
#define CRYPT_OID_INFO_HAS_EXTRA_FIELDS
#include <windows.h>

#include <ncrypt.h>
#include <wincrypt.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "signature/DetachedSignature.h"
#include "signature/SignatureFiles.h"

namespace vertebra {
namespace {

// The freeing function is a template argument, so the deleter holds no state and a unique_ptr with
// it stays the size of one pointer. unique_ptr skips the deleter for a null pointer, so the
// functions named here get only live handles.
template <auto Free>
struct Deleter {
    // The operator is itself a template because the same deleter must take plain void handles as
    // well as pointers to const contexts, whatever pointer type the unique_ptr holds.
    template <typename T>
    void operator()(T* p) const noexcept {
        Free(p);
    }
};
// CertCloseStore takes a flags argument, so it needs this one-argument form to serve as a Deleter.
// With zero flags, a certificate context still held elsewhere stays usable after its store is
// closed; its memory goes with the last context.
void CloseStore(HCERTSTORE store) noexcept {
    CertCloseStore(store, 0);
}
void CloseMessage(HCRYPTMSG message) noexcept {
    CryptMsgClose(message);
}
// CreateFileW reports failure with INVALID_HANDLE_VALUE, which is not null, so a unique_ptr would
// take it for an open file. OpenForReading turns it into null first, and so it does not arrive
// here.
void CloseFile(HANDLE file) noexcept {
    CloseHandle(file);
}
void FreeLocal(void* memory) noexcept {
    LocalFree(memory);
}
using Store = std::unique_ptr<void, Deleter<CloseStore>>;
using Message = std::unique_ptr<void, Deleter<CloseMessage>>;
using File = std::unique_ptr<void, Deleter<CloseFile>>;
using Certificate = std::unique_ptr<const CERT_CONTEXT, Deleter<CertFreeCertificateContext>>;
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, Deleter<CertFreeCertificateChain>>;
using ChainEngine = std::unique_ptr<void, Deleter<CertFreeCertificateChainEngine>>;
// For blocks that CryptoAPI allocates itself under CRYPT_ENCODE_ALLOC_FLAG or
// CRYPT_DECODE_ALLOC_FLAG. They come from LocalAlloc and must go back through LocalFree, never
// through delete. A decoded structure and everything it points to share the one block.
template <typename T>
using Local = std::unique_ptr<T, Deleter<FreeLocal>>;

constexpr DWORD Encoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
// 65536 bytes, the unit of every file read here: one buffer on the stack in ReadAll, two on the
// heap in ReadInPieces.
constexpr DWORD PieceBytes = 1 << 16;

// Algorithms are compared as dotted text with strcmp, because CryptoAPI's structures carry them as
// such strings. A key type added here also needs its digest in DigestFor, or signing with it is
// refused, and a name in OidName if the system's own is not to be shown.
constexpr char RsaOid[] = "1.2.840.113549.1.1.1";
constexpr char EcOid[] = "1.2.840.10045.2.1";
constexpr char Gost256Oid[] = "1.2.643.7.1.1.1.1";
constexpr char Gost512Oid[] = "1.2.643.7.1.1.1.2";
constexpr char Sha256Oid[] = "2.16.840.1.101.3.4.2.1";
constexpr char Sha1Oid[] = "1.3.14.3.2.26";
constexpr char Streebog256Oid[] = "1.2.643.7.1.1.2.2";
constexpr char Streebog512Oid[] = "1.2.643.7.1.1.2.3";
constexpr char SigningCertificateV2Oid[] = "1.2.840.113549.1.9.16.2.47";
constexpr char SigningCertificateOid[] = "1.2.840.113549.1.9.16.2.12";

// A CSP handle of one's own, released when it goes.
class Provider {
public:
    Provider() = default;
    // The exchange leaves zero in the source, so exactly one object releases the handle.
    Provider(Provider&& other) noexcept : m_handle(std::exchange(other.m_handle, 0)) {}
    Provider& operator=(Provider&& other) noexcept {
        // Without this test a self-assignment would release the handle and then keep zero in its
        // place.
        if (this != &other) {
            Release();
            m_handle = std::exchange(other.m_handle, 0);
        }
        return *this;
    }
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    ~Provider() { Release(); }

    HCRYPTPROV get() const noexcept { return m_handle; }
    // Gives a CryptoAPI call the place to write a new handle. The old handle is released first,
    // since the call would overwrite it without releasing it. A call that fails and writes nothing
    // leaves the object empty.
    HCRYPTPROV* out() noexcept {
        Release();
        return &m_handle;
    }
    explicit operator bool() const noexcept { return m_handle != 0; }

private:
    void Release() noexcept {
        if (m_handle != 0) CryptReleaseContext(m_handle, 0);
        m_handle = 0;
    }
    HCRYPTPROV m_handle = 0;
};

// Converts in two calls, the first for the size and the second for the bytes. The length is passed
// explicitly, so the view need not end in NUL and no NUL is counted in the result. Empty input
// returns at once because WideCharToMultiByte treats a zero length as an error; a failed
// conversion gives an empty text too.
std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

// A path for a message, in UTF-8 whatever the system's code page; never throws.
std::string Shown(const std::filesystem::path& path) {
    return Utf8(path.native());
}

// The system's words for CODE, in the user's language, with the code itself.
std::string Why(DWORD code) {
    // Zero means that a call failed without setting an error. The system would describe it as a
    // success, which would read as nonsense after the words of a failure.
    if (code == 0) return "причина не названа";
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the buffer argument is really the address of a pointer, hence the cast.
    // IGNORE_INSERTS is needed because some system messages contain placeholders such as %1 and no
    // arguments are given for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring_view message(text != nullptr ? text : L"", text != nullptr ? length : 0);
    // System messages usually end in a full stop and a line break. They are cut so that the code
    // can follow in brackets on the same line, as in "text (0x80090016)".
    while (!message.empty() && (message.back() == L' ' || message.back() == L'.' ||
                                message.back() == L'\r' || message.back() == L'\n'))
        message.remove_suffix(1);
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(code));
    std::string why =
        message.empty() ? std::string("код ") + number : Utf8(message) + " (" + number + ")";
    // The buffer came from LocalAlloc inside FormatMessageW. It can be freed only now, since the
    // message view pointed into it until the text was built. When no message was found the pointer
    // is still null, which LocalFree accepts.
    LocalFree(text);
    return why;
}

// Wine marks itself with an export of its ntdll that Windows has not.
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Each byte gives two digits, the high half first: 0xA7 becomes "A7". The conversion to unsigned
// char matters because a char may be signed, and a negative value shifted right would index before
// the table.
std::string Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

// A view, not a copy: it holds only as long as the certificate, message or buffer that the blob
// points into.
std::string_view BytesOf(const CRYPT_DATA_BLOB& blob) {
    return {reinterpret_cast<const char*>(blob.pbData), blob.cbData};
}

// Takes whole bytes and leaves out the blob's count of unused bits, so two keys compared through
// it are compared by their bytes alone.
std::string_view BytesOf(const CRYPT_BIT_BLOB& blob) {
    return {reinterpret_cast<const char*>(blob.pbData), blob.cbData};
}

// One DER element at the front of IN: its tag and contents; IN moves past it. False when IN
// does not start with a whole element of a low tag number.
bool NextElement(std::string_view& in, unsigned char& tag, std::string_view& contents) {
    if (in.size() < 2) return false;
    tag = static_cast<unsigned char>(in[0]);
    // Five set low bits announce a tag number that continues in further bytes. None of the
    // structures read here uses one, so such an element counts as unreadable.
    if ((tag & 0x1f) == 0x1f) return false;
    std::size_t length = static_cast<unsigned char>(in[1]);
    std::size_t header = 2;
    // The long form: the low seven bits say how many bytes hold the length. For 82 01 2C the count
    // is 2, the length 0x012C = 300 and the header 4 bytes. A count of zero is BER's indefinite
    // length, which DER forbids, and a count above the size of size_t would lose the high bytes in
    // the shift.
    if (length & 0x80) {
        const std::size_t count = length & 0x7f;
        if (count == 0 || count > sizeof(std::size_t) || in.size() < 2 + count) return false;
        length = 0;
        for (std::size_t i = 0; i < count; ++i)
            length = (length << 8) | static_cast<unsigned char>(in[2 + i]);
        header += count;
    }
    // Written as a subtraction because header + length could overflow for a huge claimed length.
    // The checks above ensure that header is at most in.size(), so the subtraction itself cannot
    // wrap.
    if (length > in.size() - header) return false;
    // The contents are a view into the caller's buffer, taken before IN moves on. To read nested
    // elements, callers pass the contents back as the next IN; an IN left empty shows that nothing
    // trails the element.
    contents = in.substr(header, length);
    in.remove_prefix(header + length);
    return true;
}

// The writing counterpart of NextElement, with the shortest length form as DER requires. Up to 127
// bytes of contents the length is a single byte; 300 bytes give 82 01 2C, where 0x82 says that two
// length bytes follow. Nested calls build a structure from the inside out.
std::string Der(unsigned char tag, std::string_view contents) {
    std::string element(1, static_cast<char>(tag));
    if (contents.size() < 0x80) {
        element += static_cast<char>(contents.size());
    } else {
        std::string length;
        for (std::size_t size = contents.size(); size != 0; size >>= 8)
            length.insert(length.begin(), static_cast<char>(size & 0xff));
        element += static_cast<char>(0x80 | length.size());
        element += length;
    }
    element += contents;
    return element;
}

// An OBJECT IDENTIFIER's contents as dotted text.
std::string OidText(std::string_view contents) {
    std::string text;
    std::uint64_t value = 0;
    bool first = true;
    for (const char c : contents) {
        // Numbers are written in base 128, high part first, with the top bit set on every byte but
        // the last. So 86 48 gives 6 * 128 + 72 = 840, and the number is printed only when a byte
        // without that bit arrives.
        value = (value << 7) | (static_cast<unsigned char>(c) & 0x7f);
        if (static_cast<unsigned char>(c) & 0x80) continue;
        if (first) {
            // The first two numbers of an identifier are packed as 40 * first + second, the first
            // being at most 2. So 0x2A = 42 gives "1.2" and 0x60 = 96 gives "2.16". From 80
            // upwards the first is always 2, however large the second.
            const std::uint64_t top = value < 40 ? 0 : value < 80 ? 1 : 2;
            text = std::to_string(top) + "." + std::to_string(value - 40 * top);
            first = false;
        } else {
            text += "." + std::to_string(value);
        }
        value = 0;
    }
    return text;
}

// Shared for reading and writing, as the C library opens files: a viewer holding the file open
// does not keep it from being signed or checked.
File OpenForReading(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return File(file != INVALID_HANDLE_VALUE ? file : nullptr);
}

// The file's bytes into BYTES, reserved once and the reading piece wiped after: a key file's
// bytes leave no copies behind, and none are left in BYTES when it fails.
bool ReadAll(const std::filesystem::path& path, std::size_t limit, std::string& bytes,
             std::string& error) {
    const File in = OpenForReading(path);
    if (!in) {
        error = "файл " + Shown(path) + " не читается";
        return false;
    }
    bytes.clear();
    LARGE_INTEGER size{};
    // The reservation is what keeps the bytes in one place: a string that grew while reading would
    // free its old blocks with key bytes still in them. It is capped by the limit, so the size of
    // a huge file does not decide how much memory is asked for.
    if (GetFileSizeEx(in.get(), &size) && size.QuadPart >= 0)
        bytes.reserve(std::min<std::uint64_t>(static_cast<std::uint64_t>(size.QuadPart), limit) +
                      1);
    char piece[PieceBytes];
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.get(), piece, sizeof piece, &got, nullptr)) {
            error = "файл " + Shown(path) + " не читается";
            ok = false;
            break;
        }
        // A successful read of zero bytes is how ReadFile reports the end of a file.
        if (got == 0) break;
        bytes.append(piece, got);
        // Checked after each piece rather than from the size asked earlier, so the limit holds
        // also when the size was not given or the file grew meanwhile. A file of exactly LIMIT
        // bytes is accepted.
        if (bytes.size() > limit) {
            error = "файл " + Shown(path) + " больше " + std::to_string(limit) + " байт";
            ok = false;
            break;
        }
    }
    // SecureZeroMemory and not memset, since a compiler may drop a plain write to a buffer that is
    // not read again.
    SecureZeroMemory(piece, sizeof piece);
    if (!ok) {
        // The wipe must come before clear(), which sets the size to zero and would leave nothing
        // to wipe.
        SecureZeroMemory(bytes.data(), bytes.size());
        bytes.clear();
    }
    return ok;
}

// How ReadInPieces ended. Whole: all bytes were fed. Unopened: the file could not be opened, and
// nothing was fed. Broken: a read failed, perhaps after some pieces had been fed. Refused: FEED
// returned false. Callers need the last one apart, because then the fault lies with the message or
// the key and not with the file.
enum class Reading { Whole, Unopened, Broken, Refused };

// FILE's bytes in pieces to FEED(data, size, last), however large the file. The last piece is
// marked without a piece of its own (one read ahead), so that a file of one piece goes in one
// call; an empty file is one empty last piece.
template <typename Feed>
Reading ReadInPieces(const std::filesystem::path& file, Feed&& feed) {
    const File in = OpenForReading(file);
    if (!in) return Reading::Unopened;
    std::vector<BYTE> piece(PieceBytes), next(PieceBytes);
    DWORD got = 0;
    if (!ReadFile(in.get(), piece.data(), PieceBytes, &got, nullptr)) return Reading::Broken;
    for (;;) {
        // One piece is always read ahead, and an empty next read marks the present piece as the
        // last. A file of 70000 bytes goes as 65536 bytes, not last, then 4464 bytes, last. One of
        // exactly 65536 bytes goes in a single last call, with no empty call after it. For an
        // empty file got is 0, the second read is skipped, and FEED still gets its final call.
        DWORD following = 0;
        if (got > 0 && !ReadFile(in.get(), next.data(), PieceBytes, &following, nullptr))
            return Reading::Broken;
        const bool last = following == 0;
        if (!feed(piece.data(), got, last)) return Reading::Refused;
        if (last) return Reading::Whole;
        // Swapping exchanges the two buffers without copying, and the old piece is then
        // overwritten by the next read ahead.
        piece.swap(next);
        got = following;
    }
}

// A FILETIME counts steps of 100 nanoseconds from the start of 1601, so a second has ten million.
// The constant below is the distance from there to the start of 1970: 11,644,473,600 seconds in
// the same steps.
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t UnixEpochTicks = 116'444'736'000'000'000;

// The two halves are joined as unsigned 64-bit before the sign comes in; shifting the 32-bit high
// half by itself would lose it. Subtracting the epoch as signed lets times before 1970 come out
// negative. Fractions of a second are dropped.
std::time_t TimeOf(const FILETIME& time) {
    const auto ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return static_cast<std::time_t>((ticks - UnixEpochTicks) / TicksPerSecond);
}

// The reverse of TimeOf, to whole seconds: a time_t of 0 gives exactly UnixEpochTicks, split into
// its low and high 32 bits.
FILETIME FileTimeOf(std::time_t time) {
    const auto ticks = static_cast<std::uint64_t>(static_cast<std::int64_t>(time) * TicksPerSecond +
                                                  UnixEpochTicks);
    return FILETIME{static_cast<DWORD>(ticks & 0xffffffff), static_cast<DWORD>(ticks >> 32)};
}

// OpenSSL's short names for the attributes of names, so that a name reads the same on every
// system; any other is shown by its number, its value dumped.
const char* ShortName(const char* oid) {
    static constexpr std::pair<const char*, const char*> names[] = {
        {"2.5.4.3", "CN"},
        {"2.5.4.4", "SN"},
        {"2.5.4.5", "serialNumber"},
        {"2.5.4.6", "C"},
        {"2.5.4.7", "L"},
        {"2.5.4.8", "ST"},
        {"2.5.4.9", "street"},
        {"2.5.4.10", "O"},
        {"2.5.4.11", "OU"},
        {"2.5.4.12", "title"},
        {"2.5.4.13", "description"},
        {"2.5.4.15", "businessCategory"},
        {"2.5.4.16", "postalAddress"},
        {"2.5.4.17", "postalCode"},
        {"2.5.4.18", "postOfficeBox"},
        {"2.5.4.41", "name"},
        {"2.5.4.42", "GN"},
        {"2.5.4.43", "initials"},
        {"2.5.4.44", "generationQualifier"},
        {"2.5.4.46", "dnQualifier"},
        {"2.5.4.65", "pseudonym"},
        {"2.5.4.97", "organizationIdentifier"},
        {"1.2.840.113549.1.9.1", "emailAddress"},
        {"1.2.840.113549.1.9.2", "unstructuredName"},
        {"0.9.2342.19200300.100.1.1", "UID"},
        {"0.9.2342.19200300.100.1.25", "DC"},
        {"1.3.6.1.4.1.311.60.2.1.3", "jurisdictionC"},
        {"1.2.643.100.1", "OGRN"},
        {"1.2.643.100.3", "SNILS"},
        {"1.2.643.100.4", "INNLE"},
        {"1.2.643.100.5", "OGRNIP"},
        {"1.2.643.3.131.1.1", "INN"},
    };
    for (const auto& [number, name] : names)
        if (std::strcmp(number, oid) == 0) return name;
    return nullptr;
}

// The value types that decoding as X509_UNICODE_NAME delivers as wide characters. Any other type,
// such as an octet string or an already encoded blob, keeps raw bytes, and reading those as UTF-16
// would give garbage, so AppendAttribute dumps them as hex.
bool IsText(DWORD type) {
    switch (type) {
        case CERT_RDN_NUMERIC_STRING:
        case CERT_RDN_PRINTABLE_STRING:
        case CERT_RDN_TELETEX_STRING:
        case CERT_RDN_VIDEOTEX_STRING:
        case CERT_RDN_IA5_STRING:
        case CERT_RDN_GRAPHIC_STRING:
        case CERT_RDN_VISIBLE_STRING:
        case CERT_RDN_GENERAL_STRING:
        case CERT_RDN_UNIVERSAL_STRING:
        case CERT_RDN_BMP_STRING:
        case CERT_RDN_UTF8_STRING:
            return true;
        default:
            return false;
    }
}

// VALUE escaped as RFC 2253 wants it, UTF-8 left as it is.
void AppendEscaped(std::string& out, std::string_view value) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        const bool edge = (i == 0 && (c == ' ' || c == '#')) || (i + 1 == value.size() && c == ' ');
        if (edge ||
            std::string_view(",+\"\\<>;").find(static_cast<char>(c)) != std::string_view::npos) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            // Four chars hold exactly a backslash, two digits and the NUL, so a line feed becomes
            // "\0A". Bytes from 0x80 up go through unchanged: in UTF-8 they belong to multi-byte
            // characters and cannot be mistaken for one of the special characters.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "\\%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
}

void AppendAttribute(std::string& out, const CERT_RDN_ATTR& attribute) {
    const char* name = ShortName(attribute.pszObjId);
    out += name != nullptr ? name : attribute.pszObjId;
    out += '=';
    if (name != nullptr && IsText(attribute.dwValueType)) {
        // Wine counts the terminating NUL in the value's size, Windows does not.
        const auto* text = reinterpret_cast<const wchar_t*>(attribute.Value.pbData);
        // Bounded by the value's own size in characters, so a value without a terminating NUL is
        // not read past its end, and one with a NUL counted in loses it.
        const std::size_t length = wcsnlen(text, attribute.Value.cbData / sizeof(wchar_t));
        AppendEscaped(out, Utf8(std::wstring_view(text, length)));
        return;
    }
    // The dump is of the whole DER element, tag and length included, which is what "#" stands for
    // in RFC 2253. The value is therefore encoded again from its type and contents. Should that
    // fail, the bare contents are dumped so that the attribute still shows something.
    CERT_NAME_VALUE value{attribute.dwValueType, attribute.Value};
    BYTE* der = nullptr;
    DWORD size = 0;
    if (CryptEncodeObjectEx(X509_ASN_ENCODING, X509_UNICODE_NAME_VALUE, &value,
                            CRYPT_ENCODE_ALLOC_FLAG, nullptr, &der, &size)) {
        Local<BYTE> owned(der);
        out += "#" + Hex(std::string_view(reinterpret_cast<const char*>(der), size));
    } else {
        out += "#" + Hex(BytesOf(attribute.Value));
    }
}

// A name as OpenSSL's RFC 2253 printing gives it: the last attribute first, "," between them,
// "+" within one, Russian as it is.
std::string NameText(const CERT_NAME_BLOB& name) {
    CERT_NAME_INFO* info = nullptr;
    DWORD size = 0;
    // Names are asked for in the Unicode form, so that AppendAttribute finds wide characters. A
    // name that cannot be decoded becomes an empty text, and the caller goes on without it.
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_UNICODE_NAME, name.pbData, name.cbData,
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &size))
        return {};
    Local<CERT_NAME_INFO> owned(info);
    std::string text;
    // Both loops run backwards. The test comes before the decrement, because the counters are
    // unsigned and a plain "r >= 0" would never end. A certificate that stores C=RU, O=A, CN=B
    // reads "CN=B,O=A,C=RU".
    for (DWORD r = info->cRDN; r-- > 0;) {
        const CERT_RDN& rdn = info->rgRDN[r];
        for (DWORD a = rdn.cRDNAttr; a-- > 0;) {
            // The first attribute printed of an RDN is its last one, where a + 1 equals the count:
            // it gets the comma that parts it from the RDN before. The others of the same RDN get
            // "+".
            if (!text.empty()) text += a + 1 == rdn.cRDNAttr ? ',' : '+';
            AppendAttribute(text, rdn.rgRDNAttr[a]);
        }
    }
    return text;
}

// The serial number as OpenSSL's BN_bn2hex writes it: upper-case hex, whole bytes, no leading
// zero bytes. CryptoAPI keeps it little-endian.
std::string SerialText(const CRYPT_INTEGER_BLOB& serial) {
    std::vector<unsigned char> value(serial.pbData, serial.pbData + serial.cbData);
    std::reverse(value.begin(), value.end());
    // The number is two's complement, so once the high byte is in front its top bit is the sign.
    const bool negative = !value.empty() && (value[0] & 0x80) != 0;
    if (negative) {
        // Negating is inverting all bits and adding one; the loop carries from the last byte
        // upwards and stops at the first byte that does not wrap to zero. FF 7F, which is -129,
        // becomes 00 80, then 00 81, and prints as "-81".
        for (unsigned char& byte : value)
            byte = static_cast<unsigned char>(~byte);
        for (std::size_t i = value.size(); i-- > 0;)
            if (++value[i] != 0) break;
    }
    // Drops the zero bytes in front, among them the one DER adds to keep a high first byte
    // positive: 00 9A 01 prints as "9A01". A number of zeros alone, or one without bytes, prints
    // as "0".
    const auto first =
        std::find_if(value.begin(), value.end(), [](unsigned char b) { return b != 0; });
    if (first == value.end()) return "0";
    return (negative ? "-" : "") +
           Hex(std::string_view(reinterpret_cast<const char*>(&*first),
                                static_cast<std::size_t>(value.end() - first)));
}

// Used for the signer both when signing and when checking, and for the list of the store's
// certificates, so the same certificate reads the same in all three. The texts are copies and
// outlive the certificate.
SignerName NameOf(PCCERT_CONTEXT certificate) {
    SignerName name;
    name.subject = NameText(certificate->pCertInfo->Subject);
    name.issuer = NameText(certificate->pCertInfo->Issuer);
    name.serial = SerialText(certificate->pCertInfo->SerialNumber);
    return name;
}

std::string OidName(const char* oid) {
    static constexpr std::pair<const char*, const char*> names[] = {
        {RsaOid, "RSA"},
        {EcOid, "ECDSA"},
        {Gost256Oid, "ГОСТ Р 34.10-2012 (256 бит)"},
        {Gost512Oid, "ГОСТ Р 34.10-2012 (512 бит)"},
        {Sha256Oid, "SHA-256"},
        {Streebog256Oid, "ГОСТ Р 34.11-2012 (256 бит)"},
        {Streebog512Oid, "ГОСТ Р 34.11-2012 (512 бит)"},
    };
    // The program's own names come first, so these algorithms read alike whatever the system calls
    // them; only then is the system asked, and at last the bare number shown. What
    // CryptFindOIDInfo returns belongs to the system and is not freed.
    if (oid == nullptr) return "OID ?";
    for (const auto& [number, name] : names)
        if (std::strcmp(number, oid) == 0) return name;
    if (PCCRYPT_OID_INFO info = CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, const_cast<char*>(oid), 0);
        info != nullptr && info->pwszName != nullptr && *info->pwszName != L'\0')
        return Utf8(info->pwszName);
    return std::string("OID ") + oid;
}

// The pointer leads into the certificate's context, so it must not be used after that certificate
// is released.
const char* KeyOid(PCCERT_CONTEXT certificate) {
    return certificate->pCertInfo->SubjectPublicKeyInfo.Algorithm.pszObjId;
}

std::string AlgorithmText(const char* keyOid, const char* digestOid) {
    return OidName(keyOid) + ", " + OidName(digestOid);
}

// The digest a key signs with: SHA-256 for RSA and ECDSA, GOST R 34.11-2012 of the key's size
// for GOST R 34.10-2012. Null for any other key.
const char* DigestFor(const char* keyOid) {
    // Any pair returned here is also what SigningCertificates offers, because FitToSign asks this
    // function too. A null answer makes SignFile refuse with the key's type named.
    if (keyOid == nullptr) return nullptr;
    if (std::strcmp(keyOid, RsaOid) == 0 || std::strcmp(keyOid, EcOid) == 0) return Sha256Oid;
    if (std::strcmp(keyOid, Gost256Oid) == 0) return Streebog256Oid;
    if (std::strcmp(keyOid, Gost512Oid) == 0) return Streebog512Oid;
    return nullptr;
}

bool IsGost(const char* keyOid) {
    return keyOid != nullptr &&
           (std::strcmp(keyOid, Gost256Oid) == 0 || std::strcmp(keyOid, Gost512Oid) == 0);
}

// The certificate's DER hashed by the digest HASH_OID names: through CNG where the system names
// a CNG algorithm for it (Windows), else through the default CSP (Wine, a GOST CSP).
std::optional<std::string> CertificateHash(PCCERT_CONTEXT certificate, const char* hashOid) {
    PCCRYPT_OID_INFO info = CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, const_cast<char*>(hashOid),
                                             CRYPT_HASH_ALG_OID_GROUP_ID);
    // 128 bytes is ample: the longest digest this code asks for, GOST R 34.11-2012 of 512 bits,
    // takes 64.
    BYTE value[128];
    DWORD size = sizeof value;
    // The name field stands near the end of the structure, and a system that knows only the
    // shorter structure says so in cbSize. The field may be read only after cbSize shows that it
    // is there at all.
    const bool named =
        info != nullptr &&
        info->cbSize >= offsetof(CRYPT_OID_INFO, pwszCNGAlgid) + sizeof info->pwszCNGAlgid &&
        info->pwszCNGAlgid != nullptr && *info->pwszCNGAlgid != L'\0';
    if (named && CryptHashCertificate2(info->pwszCNGAlgid, 0, nullptr, certificate->pbCertEncoded,
                                       certificate->cbCertEncoded, value, &size))
        return std::string(reinterpret_cast<const char*>(value), size);
    // Reached when there is no CNG name or hashing by it failed. Without an OID entry the older
    // table is asked for the number. Zero means no algorithm, and CALG_OID_INFO_CNG_ONLY is a
    // marker and no algorithm either, so neither may go to CryptHashCertificate.
    const ALG_ID algorithm = info != nullptr ? info->Algid : CertOIDToAlgId(hashOid);
    // The failed call above may have changed the size, so it is set again to the full buffer.
    size = sizeof value;
    if (algorithm != 0 && algorithm != CALG_OID_INFO_CNG_ONLY &&
        CryptHashCertificate(0, algorithm, 0, certificate->pbCertEncoded,
                             certificate->cbCertEncoded, value, &size))
        return std::string(reinterpret_cast<const char*>(value), size);
    return std::nullopt;
}

// Whether the certificate's key usage, when it has one, allows one of USAGES; a key usage that
// cannot be read allows nothing.
bool KeyUsageAllows(PCCERT_CONTEXT certificate, BYTE usages) {
    BYTE usage[4] = {};
    // CertGetIntendedKeyUsage returns FALSE both when the extension is absent and when it cannot
    // be read, and only the last error tells them apart: zero means absent. An error left by some
    // earlier call would make a certificate without a key usage look unreadable, so it is cleared
    // first.
    SetLastError(ERROR_SUCCESS);
    if (!CertGetIntendedKeyUsage(X509_ASN_ENCODING, certificate->pCertInfo, usage, sizeof usage))
        return GetLastError() == ERROR_SUCCESS;
    // One common bit is enough. The signing side asks for digitalSignature alone; the checking
    // side passes nonRepudiation as well and accepts either.
    return (usage[0] & usages) != 0;
}

// Why the certificate was not valid at AT (now when signing, the signing time when checking), or
// nothing when it was.
std::string ValidityProblem(PCCERT_CONTEXT certificate, FILETIME* at, bool signing) {
    // The result is negative before the period, positive after it and zero within it, and a null
    // AT means the present moment. The flag changes only the wording, since a check speaks of the
    // time of signing and not of today.
    const LONG where = CertVerifyTimeValidity(at, certificate->pCertInfo);
    if (where < 0)
        return signing ? "сертификат ещё не вступил в действие"
                       : "в момент подписания сертификат ещё не действовал";
    if (where > 0)
        return signing ? "срок действия сертификата истёк"
                       : "к моменту подписания срок действия сертификата истёк";
    return {};
}

const CRYPT_ATTRIBUTE* FindAttribute(const CRYPT_ATTRIBUTES& attributes, const char* oid) {
    for (DWORD i = 0; i < attributes.cAttr; ++i)
        if (std::strcmp(attributes.rgAttr[i].pszObjId, oid) == 0) return &attributes.rgAttr[i];
    return nullptr;
}

// The one value of the attribute OID among ATTRIBUTES; nothing when it is absent or not single.
std::optional<std::string_view> AttributeValue(const CRYPT_ATTRIBUTES& attributes,
                                               const char* oid) {
    const CRYPT_ATTRIBUTE* attribute = FindAttribute(attributes, oid);
    // Both conditions give the same answer, so callers treat an attribute with two values as if it
    // were not there. The view returned points into the message's own buffer.
    if (attribute == nullptr || attribute->cValue != 1) return std::nullopt;
    return BytesOf(attribute->rgValue[0]);
}

// ESS signing-certificate-v2 naming CERTIFICATE: its SHA-256 (the default, so no algorithm) and
// its issuer and serial number.
std::string SigningCertificateV2(PCCERT_CONTEXT certificate) {
    // An empty result stands for a failed hash; SignFile tests for it and stops before anything is
    // signed.
    const std::optional<std::string> hash = CertificateHash(certificate, Sha256Oid);
    if (!hash) return {};
    const CRYPT_INTEGER_BLOB& serial = certificate->pCertInfo->SerialNumber;
    // CryptoAPI keeps the serial number with its low byte first, and DER wants the high byte
    // first.
    std::string number(reinterpret_cast<const char*>(serial.pbData), serial.cbData);
    std::reverse(number.begin(), number.end());
    // DER's INTEGER is minimal: no byte that only repeats the sign of the next.
    while (number.size() > 1) {
        const auto top = static_cast<unsigned char>(number[0]);
        const bool nextHigh = (static_cast<unsigned char>(number[1]) & 0x80) != 0;
        if (!((top == 0x00 && !nextHigh) || (top == 0xff && nextHigh))) break;
        number.erase(0, 1);
    }
    if (number.empty()) number.assign(1, '\0');
    // IssuerSerial is a list of names followed by the number. 0xa4 is the directoryName choice,
    // which wraps the complete issuer Name exactly as the certificate encodes it;
    // IssuerSerialNames unwraps the same shape.
    const std::string issuerSerial = Der(
        0x30, Der(0x30, Der(0xa4, BytesOf(certificate->pCertInfo->Issuer))) + Der(0x02, number));
    // From the inside out: the certificate ID (hash, then issuer and serial), the list of IDs
    // holding just this one, and the attribute value around the list.
    return Der(0x30, Der(0x30, Der(0x30, Der(0x04, *hash) + issuerSerial)));
}

// Whether ISSUER_SERIAL (an IssuerSerial's contents) names CERTIFICATE: one directory name, its
// issuer, and its serial number.
bool IssuerSerialNames(std::string_view issuerSerial, PCCERT_CONTEXT certificate) {
    unsigned char tag = 0;
    std::string_view names, serial, name;
    // The tag is shared by all the reads, so each is tested before the next read overwrites it,
    // and the order of the conditions matters. The emptiness tests turn down a second name or
    // anything after the serial number.
    if (!NextElement(issuerSerial, tag, names) || tag != 0x30 ||
        !NextElement(issuerSerial, tag, serial) || tag != 0x02 || !issuerSerial.empty() ||
        !NextElement(names, tag, name) || tag != 0xa4 || !names.empty())
        return false;
    CERT_NAME_BLOB issuer{static_cast<DWORD>(name.size()),
                          reinterpret_cast<BYTE*>(const_cast<char*>(name.data()))};
    if (!CertCompareCertificateName(X509_ASN_ENCODING, &issuer, &certificate->pCertInfo->Issuer))
        return false;
    // Reversed into CryptoAPI's low-byte-first order. CertCompareIntegerBlob ignores bytes that
    // only repeat the sign, so a number written with a needless zero in front still matches.
    std::vector<BYTE> littleEndian(serial.rbegin(), serial.rend());
    CRYPT_INTEGER_BLOB number{static_cast<DWORD>(littleEndian.size()), littleEndian.data()};
    return CertCompareIntegerBlob(&number, &certificate->pCertInfo->SerialNumber) != FALSE;
}

// Whether the ESS attribute's value DER (v2, or v1 with SHA-1 and no algorithm) names the signer,
// CERTIFICATES' first, in its first certificate ID and only the others after it.
bool CertificateIdsHold(std::string_view der, bool v2,
                        const std::vector<PCCERT_CONTEXT>& certificates) {
    unsigned char tag = 0;
    std::string_view signingCertificate, ids;
    // The list must hold at least one ID and nothing may follow the attribute's value. What
    // follows the list inside the value, such as policies, is allowed and not looked at.
    if (!NextElement(der, tag, signingCertificate) || tag != 0x30 || !der.empty() ||
        !NextElement(signingCertificate, tag, ids) || tag != 0x30 || ids.empty())
        return false;
    for (std::size_t index = 0; !ids.empty(); ++index) {
        std::string_view id, field;
        if (!NextElement(ids, tag, id) || tag != 0x30 || !NextElement(id, tag, field)) return false;
        std::string hashOid = v2 ? Sha256Oid : Sha1Oid;
        // In v2 an ID may begin with a SEQUENCE naming its digest. When that digest is SHA-256,
        // the default, it is left out and the ID begins with the hash itself, as
        // SigningCertificateV2 writes it. After the algorithm, the next field must be read so that
        // both forms meet at the hash.
        if (v2 && tag == 0x30) {
            std::string_view oid;
            if (!NextElement(field, tag, oid) || tag != 0x06) return false;
            hashOid = OidText(oid);
            if (!NextElement(id, tag, field)) return false;
        }
        if (tag != 0x04) return false;
        const std::string_view hash = field;
        std::optional<std::string_view> issuerSerial;
        if (!id.empty()) {
            if (!NextElement(id, tag, field) || tag != 0x30 || !id.empty()) return false;
            issuerSerial = field;
        }
        // The count of certificates stands for "not found", and the loop ends at the first match.
        // A digest that this system cannot compute fails the whole attribute, as nothing could
        // then be compared.
        std::size_t found = certificates.size();
        for (std::size_t i = 0; i < certificates.size() && found == certificates.size(); ++i) {
            const std::optional<std::string> digest =
                CertificateHash(certificates[i], hashOid.c_str());
            if (!digest) return false;
            if (*digest == hash &&
                (!issuerSerial || IssuerSerialNames(*issuerSerial, certificates[i])))
                found = i;
        }
        // Three cases fail here: an ID that matches no certificate at hand, a first ID that is not
        // the signer's, and a later ID that names the signer again. With the signer at 0 and its
        // issuer at 1, the IDs (signer, issuer) pass, while (issuer, signer) fail at index 0,
        // where found is 1.
        if (found == certificates.size() || (found == 0) != (index == 0)) return false;
    }
    return true;
}

// The ESS signing-certificate attribute (v2, or the SHA-1 v1 older signers write) against the
// certificate the signature names: an empty text when it agrees or is absent.
std::string SigningCertificateProblem(const CRYPT_ATTRIBUTES& attributes, PCCERT_CONTEXT signer,
                                      HCERTSTORE carried) {
    const CRYPT_ATTRIBUTE* v2 = FindAttribute(attributes, SigningCertificateV2Oid);
    const CRYPT_ATTRIBUTE* v1 = FindAttribute(attributes, SigningCertificateOid);
    // The attribute is optional, so a signature without it is not faulted.
    if (v2 == nullptr && v1 == nullptr) return {};
    // The signer first; the attribute may name its issuers too, which the signature carries.
    std::vector<PCCERT_CONTEXT> certificates{signer};
    // Owns the contexts that the list above only points to, so it must live as long as that list
    // is used.
    std::vector<Certificate> others;
    for (PCCERT_CONTEXT other = nullptr;
         (other = CertEnumCertificatesInStore(carried, other)) != nullptr;) {
        // The signer is already first in the list. Its copy in the signature is skipped, so that
        // index 0 alone stands for it in CertificateIdsHold.
        if (CertCompareCertificate(X509_ASN_ENCODING, other->pCertInfo, signer->pCertInfo))
            continue;
        // The enumeration frees each context when it is handed back for the next one, so a
        // certificate that is to be kept needs a reference of its own.
        others.emplace_back(CertDuplicateCertificateContext(other));
        certificates.push_back(others.back().get());
    }
    bool holds = true;
    // Where a signature carries both versions, both must name the signer; a good v2 does not
    // excuse a wrong v1.
    for (const auto& [attribute, isV2] : {std::pair{v2, true}, std::pair{v1, false}})
        if (attribute != nullptr)
            holds = holds && attribute->cValue == 1 &&
                    CertificateIdsHold(BytesOf(attribute->rgValue[0]), isV2, certificates);
    return holds ? std::string() : "атрибут signing-certificate не называет сертификат подписи";
}

// The key's password in the forms PFXImportCertStore may need, each in memory of its own that is
// wiped when it goes: UTF-16 (of the bytes as Latin-1 when they are not UTF-8, as OpenSSL reads
// them); no password at all beside an empty one; and for a password beyond ASCII its UTF-8 bytes
// one to a character, which is what Wine's import hands on to its PKCS#12 reader, byte by byte.
class PasswordForms {
public:
    explicit PasswordForms(const Secret& password) {
        const std::string_view bytes(password.c_str(), password.size());
        m_forms.reserve(3);
        const int length = static_cast<int>(bytes.size());
        // MultiByteToWideChar fails on a length of zero, so an empty password is taken apart from
        // the call; otherwise it would pass for text that is not UTF-8.
        const int size = length == 0 ? 0
                                     : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS,
                                                           bytes.data(), length, nullptr, 0);
        const bool utf8 = length == 0 || size > 0;
        if (utf8) {
            std::vector<wchar_t>& form = m_forms.emplace_back();
            // The full size is reserved before anything is written. A vector that grew would free
            // its old block with part of the password in it, out of the destructor's reach.
            form.reserve(static_cast<std::size_t>(size) + 1);
            form.resize(static_cast<std::size_t>(size) + 1, L'\0');
            if (size > 0) MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, form.data(), size);
        }
        const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // One character for each byte, for either of two reasons: the bytes are not UTF-8, and
        // this is the only form, or they are UTF-8 beyond ASCII, and this is the second form to
        // try. The password "é", bytes C3 A9, gives U+00E9 first and then U+00C3 U+00A9. Pure
        // ASCII would come out the same twice and is left at one form.
        if (!utf8 || !ascii) {
            std::vector<wchar_t>& form = m_forms.emplace_back();
            form.reserve(bytes.size() + 1);
            for (const char c : bytes)
                form.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
            form.push_back(L'\0');
        }
        // A form without even a NUL stands for no password, and operator[] turns it into a null
        // pointer. PKCS#12 distinguishes the two, and files protected by "nothing" exist in both
        // kinds, so an empty password is tried both ways.
        if (bytes.empty()) m_forms.emplace_back();
    }
    PasswordForms(const PasswordForms&) = delete;
    PasswordForms& operator=(const PasswordForms&) = delete;
    ~PasswordForms() {
        // The capacity is wiped rather than the size, so that all memory the form ever owned is
        // covered.
        for (std::vector<wchar_t>& form : m_forms)
            SecureZeroMemory(form.data(), form.capacity() * sizeof(wchar_t));
    }

    std::size_t size() const noexcept { return m_forms.size(); }
    const wchar_t* operator[](std::size_t i) const noexcept {
        return m_forms[i].empty() ? nullptr : m_forms[i].data();
    }

private:
    std::vector<std::vector<wchar_t>> m_forms;
};

// The PFX's certificates with their key, the key held in memory only where the system can: CNG's
// ephemeral keys on Windows, PKCS12_NO_PERSIST_KEY alone where CNG is not offered (Wine refuses
// every other flag); a provider that cannot hold a key in memory gets it kept, and KEPT says so.
Store ImportPfx(CRYPT_DATA_BLOB& pfx, const wchar_t* password, bool& kept, DWORD& error) {
    // Tried from the least lasting to the most. The third leaves the key in a container on the
    // user's profile, so KEPT must reach LeftContainers::Note, which arranges its deletion.
    static constexpr DWORD attempts[] = {PKCS12_NO_PERSIST_KEY | PKCS12_ALWAYS_CNG_KSP,
                                         PKCS12_NO_PERSIST_KEY, CRYPT_USER_KEYSET};
    for (const DWORD flags : attempts) {
        SetLastError(ERROR_SUCCESS);
        if (HCERTSTORE store = PFXImportCertStore(&pfx, password, flags)) {
            kept = flags == CRYPT_USER_KEYSET;
            return Store(store);
        }
        const DWORD failed = GetLastError();
        // The first failure is the one kept, also across several password forms, because the
        // caller hands in the same variable each time. Later attempts often fail merely because
        // their flags are not taken, which would explain nothing to the user.
        if (error == 0) error = failed;
        // No other flags can mend a wrong password; the next form may.
        if (failed == ERROR_INVALID_PASSWORD) break;
    }
    return {};
}

std::string ProviderText(HCRYPTPROV provider, DWORD parameter) {
    DWORD size = 0;
    if (!CryptGetProvParam(provider, parameter, nullptr, &size, 0) || size == 0) return {};
    std::string text(size, '\0');
    if (!CryptGetProvParam(provider, parameter, reinterpret_cast<BYTE*>(text.data()), &size, 0))
        return {};
    // The size reported may count the terminating NUL or more, so the text is cut at its first
    // NUL. strlen cannot run off the end, since a std::string always has a NUL after its last
    // char.
    text.resize(std::min<std::size_t>(size, std::strlen(text.c_str())));
    return text;
}

std::wstring Wide(const std::string& text, UINT codePage) {
    // With -1 for the length the terminating NUL is converted and counted too. A size of 1 is
    // therefore an empty text, 0 a failure, and the last character is cut off again at the end.
    const int size = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.c_str(), -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size - 1));
    return wide;
}

// What it takes to open or delete a key container again. A type of 0 marks a CNG key storage
// provider rather than a CSP, and the destructor of LeftContainers chooses its calls by it. The
// keyset is either 0 or CRYPT_MACHINE_KEYSET.
struct ProviderIdentity {
    std::wstring container;
    std::wstring provider;
    DWORD type = 0;
    DWORD keyset = 0;
};

ProviderIdentity IdentityOf(HCRYPTPROV provider) {
    ProviderIdentity identity;
    // A CSP names its containers and itself in the system's code page.
    identity.container = Wide(ProviderText(provider, PP_CONTAINER), CP_ACP);
    identity.provider = Wide(ProviderText(provider, PP_NAME), CP_ACP);
    DWORD size = sizeof identity.type;
    if (!CryptGetProvParam(provider, PP_PROVTYPE, reinterpret_cast<BYTE*>(&identity.type), &size,
                           0))
        identity.type = 0;
    size = sizeof identity.keyset;
    if (!CryptGetProvParam(provider, PP_KEYSET_TYPE, reinterpret_cast<BYTE*>(&identity.keyset),
                           &size, 0))
        identity.keyset = 0;
    // The other bits are dropped because the value is later combined into the flags of
    // CryptAcquireContextW.
    identity.keyset &= CRYPT_MACHINE_KEYSET;
    return identity;
}

// Key containers an import left behind, deleted when this goes: it is declared before the store
// and the key handles, so that it goes after them (a CSP writes a container's keys out again when
// its last handle is released).
class LeftContainers {
public:
    LeftContainers() = default;
    LeftContainers(const LeftContainers&) = delete;
    LeftContainers& operator=(const LeftContainers&) = delete;
    ~LeftContainers() {
        for (const ProviderIdentity& left : m_left) {
            // A CNG key is opened by name and then deleted. NCryptDeleteKey frees the key's handle
            // when it succeeds, so the handle is freed here only when deletion failed; freeing it
            // in both cases would free it twice. A provider that does not open is passed over, and
            // the remaining containers still get their turn.
            if (left.type == 0) {
                NCRYPT_PROV_HANDLE provider = 0;
                NCRYPT_KEY_HANDLE key = 0;
                if (NCryptOpenStorageProvider(&provider, left.provider.c_str(), 0) != ERROR_SUCCESS)
                    continue;
                const DWORD flags = left.keyset != 0 ? NCRYPT_MACHINE_KEY_FLAG : 0;
                if (NCryptOpenKey(provider, &key, left.container.c_str(), 0, flags) ==
                        ERROR_SUCCESS &&
                    NCryptDeleteKey(key, NCRYPT_SILENT_FLAG) != ERROR_SUCCESS)
                    NCryptFreeObject(key);
                NCryptFreeObject(provider);
            } else {
                // With CRYPT_DELETEKEYSET the call deletes the container and gives back no usable
                // handle, so there is nothing to release afterwards. CRYPT_SILENT keeps a provider
                // from opening a window while objects are being destroyed.
                HCRYPTPROV unused = 0;
                CryptAcquireContextW(&unused, left.container.c_str(), left.provider.c_str(),
                                     left.type, CRYPT_DELETEKEYSET | CRYPT_SILENT | left.keyset);
            }
        }
    }

    // What PFX's import left: the containers of a key imported as kept; under Wine also the one
    // its import writes a key to that was asked not to be kept (the user's default container).
    void Note(HCERTSTORE pfx, bool kept) {
        const bool wine = !kept && UnderWine();
        for (PCCERT_CONTEXT certificate = nullptr;
             (certificate = CertEnumCertificatesInStore(pfx, certificate)) != nullptr;) {
            if (kept) {
                DWORD size = 0;
                if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID,
                                                       nullptr, &size))
                    continue;
                // Counted in 64-bit words to be aligned for the structure, and rounded up by one.
                // The names inside the structure point into this same buffer, so Add receives
                // copies of them before it goes.
                std::vector<std::uint64_t> buffer(size / sizeof(std::uint64_t) + 1);
                const auto* info = reinterpret_cast<const CRYPT_KEY_PROV_INFO*>(buffer.data());
                if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID,
                                                       buffer.data(), &size) ||
                    info->pwszContainerName == nullptr)
                    continue;
                Add({info->pwszContainerName, info->pwszProvName ? info->pwszProvName : L"",
                     info->dwProvType, info->dwFlags & CRYPT_MACHINE_KEYSET});
            } else if (wine) {
                // The handle in this property belongs to the certificate. It is only asked for its
                // names here and must not be released.
                CERT_KEY_CONTEXT context{};
                DWORD size = sizeof context;
                if (CertGetCertificateContextProperty(certificate, CERT_KEY_CONTEXT_PROP_ID,
                                                      &context, &size) &&
                    context.dwKeySpec != CERT_NCRYPT_KEY_SPEC && context.hCryptProv != 0) {
                    ProviderIdentity identity = IdentityOf(context.hCryptProv);
                    // Without a container name or a provider type there is nothing that the
                    // destructor could address.
                    if (!identity.container.empty() && identity.type != 0) Add(std::move(identity));
                }
            }
        }
    }

private:
    // Several certificates of one file may point to the same container, which is to be deleted
    // once.
    void Add(ProviderIdentity left) {
        for (const ProviderIdentity& known : m_left)
            if (known.container == left.container && known.provider == left.provider) return;
        m_left.push_back(std::move(left));
    }
    std::vector<ProviderIdentity> m_left;
};

// Asks only whether a property naming a key exists, without fetching it or opening the key. The
// key may still turn out to be unavailable, which PrivateKey::Acquire then reports.
bool HasKey(PCCERT_CONTEXT certificate) {
    for (const DWORD property :
         {CERT_KEY_PROV_INFO_PROP_ID, CERT_KEY_CONTEXT_PROP_ID, CERT_NCRYPT_KEY_HANDLE_PROP_ID}) {
        DWORD size = 0;
        if (CertGetCertificateContextProperty(certificate, property, nullptr, &size)) return true;
    }
    return false;
}

// Microsoft's RSA CSPs of type PROV_RSA_FULL, which hash no SHA-256: the same container opened
// through the AES provider can.
bool IsMicrosoftRsaFull(const ProviderIdentity& identity) {
    // The names must match exactly, so another maker's provider of the same type keeps its own
    // handle.
    return identity.type == PROV_RSA_FULL &&
           (identity.provider == MS_DEF_PROV_W || identity.provider == MS_ENHANCED_PROV_W ||
            identity.provider == MS_STRONG_PROV_W);
}

// A certificate's private key as CryptAcquireCertificatePrivateKey gives it: cached with the
// certificate, since a key imported into memory is found only there; released here only when the
// call says so. An RSA key of a PROV_RSA_FULL container may be swapped for the same container
// opened through the AES provider.
class PrivateKey {
public:
    PrivateKey() = default;
    PrivateKey(const PrivateKey&) = delete;
    PrivateKey& operator=(const PrivateKey&) = delete;
    ~PrivateKey() { Release(); }

    bool Acquire(PCCERT_CONTEXT certificate) {
        // An object may be used for a second certificate: the handle of the first goes before the
        // new one is written over it.
        Release();
        constexpr DWORD flags = CRYPT_ACQUIRE_CACHE_FLAG | CRYPT_ACQUIRE_ALLOW_NCRYPT_KEY_FLAG;
        if (CryptAcquireCertificatePrivateKey(certificate, flags, nullptr, &m_handle, &m_keyPair,
                                              &m_callerFrees))
            return true;
        // Read at once, before another call can replace it. The handle and the flag are then
        // reset, so that the destructor does not release what the failed call may have written.
        m_error = GetLastError();
        m_handle = 0;
        m_callerFrees = FALSE;
        return false;
    }

    // Must follow a successful Acquire. It changes nothing for a CNG key, for other providers, or
    // when the container does not open through the AES provider; handle() then goes on giving the
    // original, so the caller need not test for success.
    void UseSha256CapableProvider() {
        if (m_keyPair == CERT_NCRYPT_KEY_SPEC || m_handle == 0) return;
        const ProviderIdentity identity = IdentityOf(m_handle);
        if (!IsMicrosoftRsaFull(identity) || identity.container.empty()) return;
        Provider aes;
        // No flag for creating a container is given, so only an existing one opens. The machine
        // bit is passed on, because the same name may exist among both the user's and the
        // machine's containers.
        if (CryptAcquireContextW(aes.out(), identity.container.c_str(), MS_ENH_RSA_AES_PROV_W,
                                 PROV_RSA_AES, identity.keyset | CRYPT_SILENT))
            m_own = std::move(aes);
    }

    // Valid only while this object lives and no other certificate is acquired. keyPair() fits
    // either handle, since both open the same container and so the same pair in it.
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE handle() const noexcept {
        return m_own ? m_own.get() : m_handle;
    }
    DWORD keyPair() const noexcept { return m_keyPair; }
    DWORD error() const noexcept { return m_error; }

private:
    void Release() noexcept {
        m_own = Provider();
        // A cached handle belongs to the certificate and is left alone. One that the caller must
        // free is either a CNG key or a CSP context, told apart by the key spec, and each kind has
        // its own call.
        if (m_handle != 0 && m_callerFrees) {
            if (m_keyPair == CERT_NCRYPT_KEY_SPEC)
                NCryptFreeObject(m_handle);
            else
                CryptReleaseContext(m_handle, 0);
        }
        m_handle = 0;
        m_callerFrees = FALSE;
    }

    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE m_handle = 0;
    DWORD m_keyPair = 0;
    BOOL m_callerFrees = FALSE;
    DWORD m_error = 0;
    Provider m_own;
};

// Unknown is kept apart from Other because it proves nothing against the certificate. SignFile
// refuses a key known to be another's, but goes on with one whose provider does not disclose its
// public key.
enum class KeyMatch { Same, Other, Unknown };

// Whether KEY is the one of CERTIFICATE's public key; Unknown when the key's provider will not
// tell its public key. The key bits alone decide when the parameters are written differently.
KeyMatch MatchOf(const PrivateKey& key, PCCERT_CONTEXT certificate) {
    DWORD size = 0;
    if (!CryptExportPublicKeyInfo(key.handle(), key.keyPair(), X509_ASN_ENCODING, nullptr, &size) ||
        size == 0)
        return KeyMatch::Unknown;
    // The exported structure begins with pointers into the rest of the same block, so the block
    // must be aligned for them and stay alive while the structure is compared.
    std::vector<std::uint64_t> buffer(size / sizeof(std::uint64_t) + 1);
    auto* exported = reinterpret_cast<CERT_PUBLIC_KEY_INFO*>(buffer.data());
    if (!CryptExportPublicKeyInfo(key.handle(), key.keyPair(), X509_ASN_ENCODING, exported, &size))
        return KeyMatch::Unknown;
    CERT_PUBLIC_KEY_INFO& own = certificate->pCertInfo->SubjectPublicKeyInfo;
    if (CertComparePublicKeyInfo(X509_ASN_ENCODING, exported, &own)) return KeyMatch::Same;
    // Reached when the whole structures differ, which they also do when one side writes the
    // algorithm's parameters and the other leaves them out. Equal key bytes then still mean the
    // same key.
    return BytesOf(exported->PublicKey) == BytesOf(own.PublicKey) ? KeyMatch::Same
                                                                  : KeyMatch::Other;
}

// "1A 2b…" into the 20 bytes of a SHA-1 thumbprint; blanks and the invisible direction marks
// Windows' certificate dialog copies with it are skipped.
std::optional<std::array<BYTE, 20>> ParseThumbprint(std::string_view text) {
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // The two marks take three bytes each in UTF-8. Adding 2 here and 1 in the loop steps over
        // all three. Near the end of the text substr gives fewer than three bytes, which simply do
        // not match.
        if (text.substr(i, 3) == "\xE2\x80\x8E" || text.substr(i, 3) == "\xE2\x80\x8F") {
            i += 2;
            continue;
        }
        digits += c;
    }
    // 20 bytes make 40 digits. Anything else that was not skipped, such as a colon, counts as a
    // character and is turned down either here or as a non-digit below.
    if (digits.size() != 40) return std::nullopt;
    std::array<BYTE, 20> hash{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
        if (value < 0) return std::nullopt;
        // Two digits meet in each byte, the second pushing the first up: "1A" sets 0x01, then 0x01
        // << 4 | 0x0A = 0x1A.
        hash[i / 2] = static_cast<BYTE>(hash[i / 2] << 4 | value);
    }
    return hash;
}

// Whether SignFile would sign with CERTIFICATE now: what a choice offers, so that nothing offered
// is refused after.
bool FitToSign(PCCERT_CONTEXT certificate) {
    // These conditions repeat those SignFile applies to the chosen certificate, and the two must
    // be changed together. The key is not opened here, so listing certificates asks no provider
    // for one.
    return HasKey(certificate) && CertVerifyTimeValidity(nullptr, certificate->pCertInfo) == 0 &&
           KeyUsageAllows(certificate, CERT_DIGITAL_SIGNATURE_KEY_USAGE) &&
           DigestFor(KeyOid(certificate)) != nullptr;
}

// Forty upper-case digits, a form that ParseThumbprint reads back, so a thumbprint listed here can
// be given to SignFile as it is. An empty text means that the system gave no hash.
std::string ThumbprintOf(PCCERT_CONTEXT certificate) {
    BYTE hash[20];
    DWORD size = sizeof hash;
    if (!CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, hash, &size) ||
        size != sizeof hash)
        return {};
    return Hex(std::string_view(reinterpret_cast<const char*>(hash), size));
}

// The personal store's certificates fit to sign with, copied with their properties (where the
// key is) into a store in memory; none when the personal store cannot be opened (a new profile
// has none yet), and ERROR then says why.
Store SigningCertificateStore(DWORD& error) {
    error = 0;
    // OPEN_EXISTING keeps the call from creating the store when there is none, and READONLY keeps
    // this listing from changing it.
    Store personal(CertOpenStore(
        CERT_STORE_PROV_SYSTEM_W, 0, 0,
        CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_OPEN_EXISTING_FLAG | CERT_STORE_READONLY_FLAG,
        L"MY"));
    if (!personal) {
        error = GetLastError();
        return {};
    }
    Store fit(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    if (!fit) {
        error = GetLastError();
        return {};
    }
    // The copies in memory do not depend on the personal store, which closes on return. Adding
    // does not take over the candidate: the enumeration still frees it when it moves on. A store
    // in which nothing fits comes back open and empty, which is different from null.
    for (PCCERT_CONTEXT candidate = nullptr;
         (candidate = CertEnumCertificatesInStore(personal.get(), candidate)) != nullptr;)
        if (FitToSign(candidate))
            CertAddCertificateContextToStore(fit.get(), candidate, CERT_STORE_ADD_ALWAYS, nullptr);
    return fit;
}

// Signing-time now: UTCTime until 2049 and GeneralizedTime after, as RFC 5652 wants.
std::string SigningTimeNow() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    BYTE* encoded = nullptr;
    DWORD size = 0;
    // X509_CHOICE_OF_TIME picks between the two forms by the year itself. The clock gives UTC, as
    // both forms expect, so no time zone enters here. An empty text tells SignFile that the
    // encoding failed.
    if (!CryptEncodeObjectEx(X509_ASN_ENCODING, X509_CHOICE_OF_TIME, &now, CRYPT_ENCODE_ALLOC_FLAG,
                             nullptr, &encoded, &size))
        return {};
    Local<BYTE> owned(encoded);
    return std::string(reinterpret_cast<const char*>(encoded), size);
}

// A parameter of MESSAGE in memory aligned for the structure CryptoAPI writes there.
std::optional<std::vector<std::uint64_t>> MessageParam(HCRYPTMSG message, DWORD type, DWORD index) {
    DWORD size = 0;
    if (!CryptMsgGetParam(message, type, index, nullptr, &size)) return std::nullopt;
    // Rounded up to whole 64-bit words: 20 bytes take three. Pointers inside the structure lead
    // into this buffer, so the vector must outlive every use of the structure. Moving the vector
    // out is harmless, because its block stays where it is.
    std::vector<std::uint64_t> buffer(size / sizeof(std::uint64_t) + 1);
    if (!CryptMsgGetParam(message, type, index, buffer.data(), &size)) return std::nullopt;
    return buffer;
}

// For parameters that are plain bytes, with no structure to align. The size asked first may be
// only an upper estimate, so the string is cut to what the second call really wrote.
std::optional<std::string> MessageBytes(HCRYPTMSG message, DWORD type, DWORD index) {
    DWORD size = 0;
    if (!CryptMsgGetParam(message, type, index, nullptr, &size)) return std::nullopt;
    std::string bytes(size, '\0');
    if (!CryptMsgGetParam(message, type, index, bytes.data(), &size)) return std::nullopt;
    bytes.resize(size);
    return bytes;
}

enum class SignatureKind { Detached, Attached, Other };

// What BYTES, one DER element, hold: a CMS SignedData with or without the signed content in it,
// or something else.
SignatureKind KindOf(std::string_view bytes) {
    static constexpr std::string_view signedData = "\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02";
    unsigned char tag = 0;
    std::string_view contentInfo, oid, explicitContent, data, version, algorithms, encapsulated,
        type;
    // Walks down the fixed start of the structure: the outer sequence, its type, the [0] wrapper,
    // the SignedData, its version, its set of digests, and then the description of the content.
    // Each tag is tested right after its read, before the next one overwrites it. Nothing behind
    // the content's description is looked at.
    if (!NextElement(bytes, tag, contentInfo) || tag != 0x30 ||
        !NextElement(contentInfo, tag, oid) || tag != 0x06 || oid != signedData ||
        !NextElement(contentInfo, tag, explicitContent) || tag != 0xa0 ||
        !NextElement(explicitContent, tag, data) || tag != 0x30 ||
        !NextElement(data, tag, version) || tag != 0x02 || !NextElement(data, tag, algorithms) ||
        tag != 0x31 || !NextElement(data, tag, encapsulated) || tag != 0x30 ||
        !NextElement(encapsulated, tag, type) || tag != 0x06)
        return SignatureKind::Other;
    // The description holds the content's type and, optionally, the content. The type has just
    // been read off its front, so whatever is left is the content itself.
    return encapsulated.empty() ? SignatureKind::Detached : SignatureKind::Attached;
}

// BYTES, a detached signature, decoded as far as it goes without the signed file.
Message OpenSignature(const std::string& bytes) {
    // The detached flag makes the decoder expect the content separately: this first update, marked
    // final, completes the signature, and the updates that come after it are taken as the signed
    // file's bytes. CheckSignature relies on this order. A null result means that the bytes were
    // not accepted.
    Message message(CryptMsgOpenToDecode(Encoding, CMSG_DETACHED_FLAG, 0, 0, nullptr, nullptr));
    if (message && !CryptMsgUpdate(message.get(), reinterpret_cast<const BYTE*>(bytes.data()),
                                   static_cast<DWORD>(bytes.size()), TRUE))
        message.reset();
    return message;
}

// Every certificate in BYTES, PEM (one or more) or one in DER, added to STORE; how many.
std::size_t AddCertificates(HCERTSTORE store, const std::string& bytes) {
    static constexpr std::string_view begin = "-----BEGIN CERTIFICATE-----";
    static constexpr std::string_view end = "-----END CERTIFICATE-----";
    std::size_t added = 0;
    // Text before, between and after the blocks is skipped. A beginning without an end stops the
    // search.
    for (std::size_t at = bytes.find(begin); at != std::string::npos; at = bytes.find(begin, at)) {
        const std::size_t to = bytes.find(end, at + begin.size());
        if (to == std::string::npos) break;
        const std::string block = bytes.substr(at, to + end.size() - at);
        // Moved on before decoding, so that the jump to the next round for an unreadable block
        // cannot find the same block again.
        at = to + end.size();
        DWORD size = 0;
        if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                                  CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
            continue;
        std::vector<BYTE> der(size);
        if (CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                                 CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr) &&
            CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size,
                                             CERT_STORE_ADD_USE_EXISTING, nullptr))
            ++added;
    }
    // Tried only when no PEM block was taken, with the bytes as they are. Under USE_EXISTING a
    // repeated certificate is stored once but counted each time; callers only ask whether the
    // count is zero.
    if (added == 0 && CertAddEncodedCertificateToStore(
                          store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()), CERT_STORE_ADD_USE_EXISTING, nullptr))
        ++added;
    return added;
}

// What is wrong with a chain, from its trust status.
std::string ChainErrorText(DWORD status) {
    static constexpr std::pair<DWORD, const char*> reasons[] = {
        {CERT_TRUST_IS_UNTRUSTED_ROOT, "корневой сертификат не из доверенных"},
        {CERT_TRUST_IS_PARTIAL_CHAIN, "нет сертификата издателя"},
        {CERT_TRUST_IS_NOT_TIME_VALID,
         "срок действия сертификата цепочки не охватывает время подписания"},
        {CERT_TRUST_IS_NOT_SIGNATURE_VALID, "подпись сертификата цепочки неверна"},
        {CERT_TRUST_IS_REVOKED, "сертификат цепочки отозван"},
        {CERT_TRUST_IS_CYCLIC, "цепочка замкнута на себя"},
        {CERT_TRUST_INVALID_BASIC_CONSTRAINTS, "издатель в цепочке не удостоверяющий центр"},
        {CERT_TRUST_IS_NOT_VALID_FOR_USAGE, "сертификат цепочки не для этого применения"},
        {CERT_TRUST_INVALID_EXTENSION | CERT_TRUST_INVALID_POLICY_CONSTRAINTS |
             CERT_TRUST_INVALID_NAME_CONSTRAINTS | CERT_TRUST_HAS_NOT_SUPPORTED_NAME_CONSTRAINT |
             CERT_TRUST_HAS_NOT_DEFINED_NAME_CONSTRAINT |
             CERT_TRUST_HAS_NOT_PERMITTED_NAME_CONSTRAINT | CERT_TRUST_HAS_EXCLUDED_NAME_CONSTRAINT,
         "ограничения сертификата цепочки не соблюдены"},
    };
    std::string text;
    DWORD named = 0;
    // A status may carry several faults at once, and all are listed in the table's order, parted
    // by "; ". The last entry gathers several bits under one text, so that any mixture of them is
    // told only once.
    for (const auto& [bits, reason] : reasons) {
        if ((status & bits) == 0) continue;
        named |= bits;
        text += (text.empty() ? "" : "; ") + std::string(reason);
    }
    // Bits that no entry covers are shown as a number instead of vanishing, so a status that is
    // not zero always yields a text. The 32 bytes suffice: the Russian word and the space take 19
    // in UTF-8, the code 10, and the NUL one.
    if ((status & ~named) != 0) {
        char code[32];
        std::snprintf(code, sizeof code, "состояние 0x%08lX",
                      static_cast<unsigned long>(status & ~named));
        text += (text.empty() ? "" : "; ") + std::string(code);
    }
    return text;
}

}  // namespace

// Finds the certificate and its key, in a PKCS#12 file or by thumbprint in the personal store,
// checks that they may sign, feeds FILE through a CMS encoder and writes the result. A key file
// takes precedence when both are given. Each failure returns with the error set and written left
// as it was; only the last step sets it. The signer and the algorithm are filled in as soon as
// they are known, so a failed outcome may carry them too.
SignOutcome SignFile(const std::filesystem::path& file, const std::filesystem::path& signature,
                     SigningKey& key) {
    SignOutcome outcome;
    // Whatever happens, the password is not kept beyond this call.
    struct WipeOnReturn {
        // A reference to the caller's own password, wiped on every return and also when an
        // exception passes through.
        Secret& secret;
        ~WipeOnReturn() { secret.Wipe(); }
    } wipe{key.password};
    // In this order, so that they go in the reverse: the key's handles, the certificate, the
    // stores, and then whatever key container the import left.
    LeftContainers left;
    Store pfx;
    Store personal;
    Certificate certificate;
    PrivateKey privateKey;

    if (!key.pkcs12.empty()) {
        const std::string keyFile = Shown(key.pkcs12);
        std::string keyBytes;
        if (!ReadAll(key.pkcs12, MaxKeyFileBytes, keyBytes, outcome.error)) return outcome;
        CRYPT_DATA_BLOB blob{static_cast<DWORD>(keyBytes.size()),
                             reinterpret_cast<BYTE*>(keyBytes.data())};
        const bool isPfx = PFXIsPFXBlob(&blob) != FALSE;
        bool passwordHolds = false;
        bool kept = false;
        DWORD failed = 0;
        if (isPfx) {
            const PasswordForms forms(key.password);
            // The forms hold their own copies from here on, so the caller's is no longer needed.
            // They are wiped in turn at the end of this block, once the import is over.
            key.password.Wipe();
            // Ends with the first form that imports. The failure code and the verdict on the
            // password gather over all the forms tried.
            for (std::size_t i = 0; !pfx && i < forms.size(); ++i) {
                // Wine's PFXVerifyPassword says no to every password: the import has the last word.
                passwordHolds = PFXVerifyPassword(&blob, forms[i], 0) || passwordHolds;
                pfx = ImportPfx(blob, forms[i], kept, failed);
            }
        }
        // Wiped before any of the returns below, whether or not the import succeeded; the store
        // now holds what is needed of the file.
        SecureZeroMemory(keyBytes.data(), keyBytes.size());
        if (!isPfx) {
            outcome.error = "файл " + keyFile + " не является ключом PKCS#12";
            return outcome;
        }
        if (!pfx) {
            // Tells a right password with an unusable key from a wrong password. Under Wine the
            // verification cannot be relied on, so its text names both possible causes.
            if (passwordHolds)
                outcome.error = "ключ из " + keyFile + " не удаётся прочесть: " + Why(failed);
            else if (UnderWine())
                outcome.error = "неверный пароль ключа " + keyFile +
                                ", или ключ в нём не RSA (Wine читает из PKCS#12 только ключи RSA)";
            else
                outcome.error = "неверный пароль ключа " + keyFile;
            return outcome;
        }
        // Must come before the search below, whose early returns would otherwise leave the
        // container of a kept key behind.
        left.Note(pfx.get(), kept);

        // The certificate whose public key is the key's. Wine gives the key to every certificate
        // of the file, the issuers' too.
        bool anyKey = false;
        bool other = false;
        DWORD unreadable = 0;
        Certificate unsure;
        for (PCCERT_CONTEXT candidate = nullptr;
             (candidate = CertEnumCertificatesInStore(pfx.get(), candidate)) != nullptr;) {
            if (!HasKey(candidate)) continue;
            anyKey = true;
            // Opened anew for each candidate, with the handle cached in the certificate. When the
            // chosen certificate is acquired again after the loop, the same key is found there.
            PrivateKey probe;
            if (!probe.Acquire(candidate)) {
                unreadable = probe.error();
                continue;
            }
            const KeyMatch match = MatchOf(probe, candidate);
            if (match == KeyMatch::Same) {
                // Takes over the very context that the enumeration gave out. That is sound only
                // with the break that follows: another round would hand this context back to the
                // enumeration, which frees it.
                certificate.reset(candidate);
                break;
            }
            other = other || match == KeyMatch::Other;
            // A certificate whose key cannot be compared is remembered as a second choice, the
            // first such one only, with a reference of its own, since the enumeration goes on.
            if (match == KeyMatch::Unknown && !unsure)
                unsure.reset(CertDuplicateCertificateContext(candidate));
        }
        if (!certificate) certificate = std::move(unsure);
        if (!certificate) {
            // Three different failures: no certificate has a key at all, keys exist but not one
            // could be opened, or a key was opened and belongs to another certificate. In the last
            // case that finding is told in preference to a key that did not open.
            if (!anyKey)
                outcome.error = "в " + keyFile + " нет сертификата вместе с его ключом";
            else if (!other)
                outcome.error = "ключ из " + keyFile + " не удаётся прочесть: " + Why(unreadable);
            else
                outcome.error = "ключ в " + keyFile + " не от его сертификата";
            return outcome;
        }
        outcome.signer = NameOf(certificate.get());
        if (!privateKey.Acquire(certificate.get())) {
            outcome.error =
                "ключ из " + keyFile + " не удаётся прочесть: " + Why(privateKey.error());
            return outcome;
        }
    } else if (!key.thumbprint.empty()) {
        const std::optional<std::array<BYTE, 20>> thumbprint = ParseThumbprint(key.thumbprint);
        if (!thumbprint) {
            outcome.error =
                "отпечаток сертификата «" + key.thumbprint + "» не из 40 шестнадцатеричных цифр";
            return outcome;
        }
        personal.reset(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                     CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_OPEN_EXISTING_FLAG,
                                     L"MY"));
        if (!personal) {
            outcome.error = "личное хранилище сертификатов не открывается: " + Why(GetLastError());
            return outcome;
        }
        CRYPT_HASH_BLOB hash{static_cast<DWORD>(thumbprint->size()),
                             const_cast<BYTE*>(thumbprint->data())};
        certificate.reset(CertFindCertificateInStore(personal.get(), Encoding, 0,
                                                     CERT_FIND_SHA1_HASH, &hash, nullptr));
        // The thumbprint in its plain form for the message, without the blanks or marks that the
        // user's text may have had.
        const std::string shown = Hex(std::string_view(
            reinterpret_cast<const char*>(thumbprint->data()), thumbprint->size()));
        if (!certificate) {
            outcome.error = "в личном хранилище сертификатов нет сертификата с отпечатком " + shown;
            return outcome;
        }
        outcome.signer = NameOf(certificate.get());
        if (!privateKey.Acquire(certificate.get())) {
            outcome.error = "закрытый ключ сертификата " + outcome.signer.subject +
                            " недоступен: " + Why(privateKey.error()) +
                            (IsGost(KeyOid(certificate.get()))
                                 ? " (ключи ГОСТ доступны только с криптопровайдером ГОСТ)"
                                 : "");
            return outcome;
        }
        // Only a proven mismatch stops here. With Unknown the signing goes on, since a token or a
        // CSP may decline to export the public key and still sign.
        if (MatchOf(privateKey, certificate.get()) == KeyMatch::Other) {
            outcome.error = "ключ в хранилище не от сертификата " + outcome.signer.subject;
            return outcome;
        }
    } else {
        outcome.error = "не указан ни файл ключа (PKCS#12), ни отпечаток сертификата";
        return outcome;
    }
    // For the way through the store, where no password was used; on the other way it is empty
    // already.
    key.password.Wipe();

    if (std::string problem = ValidityProblem(certificate.get(), nullptr, true); !problem.empty()) {
        outcome.error = problem + " (" + outcome.signer.subject + ")";
        return outcome;
    }
    if (!KeyUsageAllows(certificate.get(), CERT_DIGITAL_SIGNATURE_KEY_USAGE)) {
        outcome.error = "сертификат " + outcome.signer.subject +
                        " не предназначен для электронной подписи (нет digitalSignature)";
        return outcome;
    }
    // Points into the certificate, which lives to the end of the function.
    const char* keyOid = KeyOid(certificate.get());
    const char* digest = DigestFor(keyOid);
    if (digest == nullptr) {
        outcome.error = "ключ типа " + OidName(keyOid) +
                        " не поддерживается: подписывают ключи RSA, ECDSA и ГОСТ Р 34.10-2012";
        return outcome;
    }
    outcome.algorithm = AlgorithmText(keyOid, digest);
    // Needed before the handle is put into the signer's data, as it may replace that handle.
    if (std::strcmp(keyOid, RsaOid) == 0) privateKey.UseSha256CapableProvider();

    std::error_code regular;
    // The form with an error code does not throw. A folder or a missing file is refused before the
    // key is put to use.
    if (!std::filesystem::is_regular_file(file, regular)) {
        outcome.error = "файл " + Shown(file) + " не читается";
        return outcome;
    }
    std::string signingTime = SigningTimeNow();
    std::string signingCertificate = SigningCertificateV2(certificate.get());
    if (signingTime.empty() || signingCertificate.empty()) {
        outcome.error = "подпись не удалось составить: " + Why(GetLastError());
        return outcome;
    }
    // The blobs and the attributes only point at these strings, which therefore stay in place,
    // unchanged, until the message is finished. The content type and the message digest are not
    // listed because CryptoAPI adds them itself when there are signed attributes.
    CRYPT_ATTR_BLOB timeValue{static_cast<DWORD>(signingTime.size()),
                              reinterpret_cast<BYTE*>(signingTime.data())};
    CRYPT_ATTR_BLOB essValue{static_cast<DWORD>(signingCertificate.size()),
                             reinterpret_cast<BYTE*>(signingCertificate.data())};
    CRYPT_ATTRIBUTE attributes[] = {{const_cast<char*>(szOID_RSA_signingTime), 1, &timeValue},
                                    {const_cast<char*>(SigningCertificateV2Oid), 1, &essValue}};

    // The signer's certificate, and the file's others (its issuers) as OpenSSL adds them.
    std::vector<CERT_BLOB> included{{certificate->cbCertEncoded, certificate->pbCertEncoded}};
    // With a key from the personal store pfx is null and only the signer's certificate goes in.
    // The entries point into certificates that the open store keeps alive, so the store must stay
    // open until the message has been made.
    for (PCCERT_CONTEXT other = nullptr;
         pfx && (other = CertEnumCertificatesInStore(pfx.get(), other)) != nullptr;)
        if (!CertCompareCertificate(X509_ASN_ENCODING, other->pCertInfo, certificate->pCertInfo))
            included.push_back({other->cbCertEncoded, other->pbCertEncoded});

    CMSG_SIGNER_ENCODE_INFO signer{};
    signer.cbSize = sizeof signer;
    signer.pCertInfo = certificate->pCertInfo;
    // This field takes a CSP's handle or a CNG key alike, and dwKeySpec says which it is. Both
    // must come from the same PrivateKey.
    signer.hCryptProv = privateKey.handle();
    signer.dwKeySpec = privateKey.keyPair();
    signer.HashAlgorithm.pszObjId = const_cast<char*>(digest);
    signer.cAuthAttr = static_cast<DWORD>(std::size(attributes));
    signer.rgAuthAttr = attributes;
    CMSG_SIGNED_ENCODE_INFO encoding{};
    encoding.cbSize = sizeof encoding;
    encoding.cSigners = 1;
    encoding.rgSigners = &signer;
    encoding.cCertEncoded = static_cast<DWORD>(included.size());
    encoding.rgCertEncoded = included.data();
    // Opening already brings the provider and the digest together, so a provider that does not
    // know the digest may refuse here, before the file is read. The message is detached: the
    // content is hashed and not kept in the result.
    Message message(CryptMsgOpenToEncode(Encoding, CMSG_DETACHED_FLAG, CMSG_SIGNED, &encoding,
                                         nullptr, nullptr));
    if (!message) {
        outcome.error = "ключ отказался подписать: " + Why(GetLastError());
        return outcome;
    }
    DWORD refusal = 0;
    const Reading read = ReadInPieces(file, [&](const BYTE* data, DWORD size, bool last) {
        if (CryptMsgUpdate(message.get(), data, size, last)) return true;
        // Taken inside the callback, because closing the file on the way out may change the last
        // error. The last piece is where the signature itself is made, so a key's refusal may come
        // as late as that.
        refusal = GetLastError();
        return false;
    });
    if (read == Reading::Unopened) {
        outcome.error = "файл " + Shown(file) + " не читается";
        return outcome;
    }
    if (read == Reading::Broken) {
        outcome.error = "файл " + Shown(file) + " не прочитан до конца";
        return outcome;
    }
    if (read == Reading::Refused) {
        outcome.error = "ключ отказался подписать: " + Why(refusal);
        return outcome;
    }
    // Available only after the final update. For a message opened to encode this is the complete
    // CMS structure in DER, ready to be written as it is.
    const std::optional<std::string> der = MessageBytes(message.get(), CMSG_CONTENT_PARAM, 0);
    if (!der) {
        outcome.error = "подпись не удалось записать: " + Why(GetLastError());
        return outcome;
    }
    if (!WriteWholeFile(signature, *der, outcome.error)) return outcome;
    outcome.written = true;
    return outcome;
}

// Works in two stages. As long as there is nothing to judge, it returns at the first obstacle,
// with NothingToCheck for files that cannot be read and NotValid for a signature that cannot be
// used. Once the signature has been taken in with the file's content, every further check adds its
// finding to the problems and goes on, so the user sees all of them. Valid is set only at the very
// end, when no problem was added.
SignatureCheck CheckSignature(const std::filesystem::path& file,
                              const std::filesystem::path& signature, const TrustAnchors& trust) {
    SignatureCheck check;
    using Status = SignatureCheck::Status;
    // Returns a copy of the check as filled so far, so a refusal after the certificate was found
    // still names the signer.
    auto refuse = [&](Status status, std::string problem) {
        check.status = status;
        check.problems.push_back(std::move(problem));
        return check;
    };

    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return refuse(Status::NothingToCheck, "файла " + Shown(file) + " нет");
    if (!std::filesystem::is_regular_file(signature, error))
        return refuse(Status::NothingToCheck, "файла подписи " + Shown(signature) + " нет");
    const auto signatureSize = std::filesystem::file_size(signature, error);
    if (error)
        return refuse(Status::NothingToCheck, "файл подписи " + Shown(signature) + " не читается");
    // Tested on the size alone, before any reading, and answered as a wrong file. ReadAll applies
    // the same limit again, in case the file grows in between.
    if (signatureSize > MaxSignatureBytes)
        return refuse(Status::NotValid, "файл " + Shown(signature) + " не подпись: он больше " +
                                            std::to_string(MaxSignatureBytes) + " байт");
    std::string bytes;
    std::string readError;
    if (!ReadAll(signature, MaxSignatureBytes, bytes, readError))
        return refuse(Status::NothingToCheck, readError);

    // A cut-off file is told apart first, as its remedy is another copy of the file. KindOf
    // expects a whole element, so any shape but Whole goes straight to Other.
    const SignatureShape shape = ShapeOfSignature(bytes);
    if (shape == SignatureShape::Truncated)
        return refuse(Status::NotValid, "подпись повреждена: файл подписи обрезан");
    const SignatureKind kind =
        shape == SignatureShape::Whole ? KindOf(bytes) : SignatureKind::Other;
    if (kind == SignatureKind::Attached)
        return refuse(Status::NotValid, "подпись не отделённая: она несёт подписанное в себе");
    // For any other kind the message stays null and is refused below together with one the decoder
    // did not accept.
    Message message = kind == SignatureKind::Detached ? OpenSignature(bytes) : Message();
    DWORD type = 0;
    DWORD typeSize = sizeof type;
    if (!message || !CryptMsgGetParam(message.get(), CMSG_TYPE_PARAM, 0, &type, &typeSize) ||
        type != CMSG_SIGNED)
        return refuse(Status::NotValid, "файл " + Shown(signature) + " не является подписью CMS");
    DWORD signers = 0;
    DWORD signersSize = sizeof signers;
    if (!CryptMsgGetParam(message.get(), CMSG_SIGNER_COUNT_PARAM, 0, &signers, &signersSize))
        signers = 0;
    // The rest looks at signer 0 alone, so a second signer would go unchecked and unmentioned. A
    // count that cannot be read is treated as zero and refused too.
    if (signers != 1)
        return refuse(Status::NotValid, "в подписи не одна подпись, а " + std::to_string(signers));
    const std::optional<std::vector<std::uint64_t>> signerBuffer =
        MessageParam(message.get(), CMSG_CMS_SIGNER_INFO_PARAM, 0);
    const std::optional<std::vector<std::uint64_t>> certInfoBuffer =
        MessageParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM, 0);
    if (!signerBuffer)
        return refuse(Status::NotValid, "файл " + Shown(signature) + " не является подписью CMS");
    // A reference into signerBuffer. The attributes and identifiers read through it below are
    // views into the same memory, which stays until the function returns.
    const auto& signerInfo = *reinterpret_cast<const CMSG_CMS_SIGNER_INFO*>(signerBuffer->data());

    Store carried(CertOpenStore(CERT_STORE_PROV_MSG, Encoding, 0, 0, message.get()));
    Certificate certificate;
    // First by issuer and serial number. The second search goes by the signer's identifier as the
    // signature states it, which may instead be a key identifier that the first one cannot use.
    if (carried && certInfoBuffer)
        certificate.reset(CertGetSubjectCertificateFromStore(
            carried.get(), Encoding,
            const_cast<CERT_INFO*>(reinterpret_cast<const CERT_INFO*>(certInfoBuffer->data()))));
    if (carried && !certificate)
        certificate.reset(CertFindCertificateInStore(carried.get(), Encoding, 0, CERT_FIND_CERT_ID,
                                                     &signerInfo.SignerId, nullptr));
    if (!certificate) return refuse(Status::NotValid, "в подписи нет сертификата подписавшего");
    check.signer = NameOf(certificate.get());

    const char* digestOid = signerInfo.HashAlgorithm.pszObjId;
    // No algorithm number means that the system cannot compute this digest. That is told as a lack
    // of support here and not as a bad signature.
    if (digestOid == nullptr || CertOIDToAlgId(digestOid) == 0)
        return refuse(Status::NotValid,
                      "алгоритм подписи не поддерживается здесь (ключи ГОСТ проверяются только с "
                      "криптопровайдером ГОСТ)");
    check.algorithm = AlgorithmText(KeyOid(certificate.get()), digestOid);
    // The verdict from here on, unless the last line finds no problems.
    check.status = Status::NotValid;

    // The file's content after the signature's, in pieces. Wine's decoder takes a detached
    // content only whole, in one final piece: a message of its own gets it so.
    DWORD refusal = 0;
    // Whether any piece was accepted. The retry below is for a decoder that turned down the very
    // first piece with CRYPT_E_MSG_ERROR; a refusal later on is final.
    bool taken = false;
    Reading read = ReadInPieces(file, [&](const BYTE* data, DWORD size, bool last) {
        if (CryptMsgUpdate(message.get(), data, size, last)) {
            taken = true;
            return true;
        }
        refusal = GetLastError();
        return false;
    });
    Message whole;
    if (read == Reading::Refused && !taken && refusal == static_cast<DWORD>(CRYPT_E_MSG_ERROR) &&
        (whole = OpenSignature(bytes))) {
        std::string content;
        std::string contentError;
        // The limit is the largest size that a single update can state, as the whole content must
        // go in one call. The message is a fresh one because the first has already failed an
        // update.
        if (!ReadAll(file, MAXDWORD, content, contentError)) {
            read = Reading::Broken;
        } else if (CryptMsgUpdate(whole.get(), reinterpret_cast<const BYTE*>(content.data()),
                                  static_cast<DWORD>(content.size()), TRUE)) {
            read = Reading::Whole;
        } else {
            refusal = GetLastError();
        }
    }
    if (read == Reading::Unopened || read == Reading::Broken) {
        check.problems.clear();
        return refuse(Status::NothingToCheck, "файл " + Shown(file) + " не читается");
    }
    if (read == Reading::Refused)
        return refuse(Status::NotValid, "подпись не удалось проверить: " + Why(refusal));
    // Whichever message took the content. Only that one holds the file's digest, so the
    // verification and the computed hash below must both come from it.
    HCRYPTMSG decoded = whole ? whole.get() : message.get();

    // The signature over the signed attributes, by the certificate's key. Windows compares the
    // message digest too and fails a changed file as CRYPT_E_HASH_VALUE; Wine does not.
    CMSG_CTRL_VERIFY_SIGNATURE_EX_PARA verify{};
    verify.cbSize = sizeof verify;
    verify.dwSignerIndex = 0;
    verify.dwSignerType = CMSG_VERIFY_SIGNER_CERT;
    verify.pvSigner = const_cast<CERT_CONTEXT*>(certificate.get());
    const bool verified =
        CryptMsgControl(decoded, 0, CMSG_CTRL_VERIFY_SIGNATURE_EX, &verify) != FALSE;
    // Read before any other call can replace it, and zero when the verification held, so that the
    // comparisons below then come out false.
    const DWORD verifyError = verified ? 0 : GetLastError();
    const bool hashRefused = verifyError == static_cast<DWORD>(CRYPT_E_HASH_VALUE);

    // The file's digest against the one signed.
    const std::optional<std::string_view> signedDigestValue =
        AttributeValue(signerInfo.AuthAttrs, szOID_RSA_messageDigest);
    std::optional<std::string_view> signedDigest;
    // The attribute's value is itself an OCTET STRING in DER, and the digest is its contents. A
    // different tag or trailing bytes leave the digest unset, which is reported below.
    if (signedDigestValue) {
        std::string_view in = *signedDigestValue, contents;
        unsigned char tag = 0;
        if (NextElement(in, tag, contents) && tag == 0x04 && in.empty()) signedDigest = contents;
    }
    const std::optional<std::string> fileDigest =
        MessageBytes(decoded, CMSG_COMPUTED_HASH_PARAM, 0);
    // The two digests are compared directly where the computed one can be had. Otherwise the
    // verification's own word is used: the digests agree unless it failed with CRYPT_E_HASH_VALUE.
    // Without a signed digest nothing matches.
    const bool digestMatches =
        signedDigest.has_value() && (fileDigest ? *fileDigest == *signedDigest : !hashRefused);
    // A changed file makes the verification fail too, but that says nothing against the signature
    // itself. For it, with CRYPT_E_HASH_VALUE and differing digests, this block is skipped and
    // only the message about the file is given. CRYPT_E_HASH_VALUE with equal digests counts as a
    // damaged signature.
    if (!verified && !(hashRefused && !digestMatches)) {
        if (verifyError == static_cast<DWORD>(NTE_BAD_SIGNATURE) || hashRefused)
            check.problems.push_back("подпись повреждена: она не сходится с ключом сертификата");
        else
            check.problems.push_back("подпись не удалось проверить: " + Why(verifyError));
    }
    if (!signedDigest)
        check.problems.push_back("в подписи нет дайджеста подписанного файла");
    else if (!digestMatches)
        check.problems.push_back(
            "файл не тот, что был подписан: он изменён или подпись от другого файла");
    // Taken at this point on purpose: so far the problems concern only the signature and the file.
    // Faults of the certificate or its chain, added later, leave it true.
    check.matches = digestMatches && check.problems.empty();

    // A certificate may sign only when its key usage allows it.
    if (!KeyUsageAllows(certificate.get(),
                        CERT_DIGITAL_SIGNATURE_KEY_USAGE | CERT_NON_REPUDIATION_KEY_USAGE))
        check.problems.push_back("сертификат не предназначен для электронной подписи");

    if (std::string problem =
            SigningCertificateProblem(signerInfo.AuthAttrs, certificate.get(), carried.get());
        !problem.empty())
        check.problems.push_back(problem);

    // The claimed signing time; without it the certificate is judged as of now.
    FILETIME signedAt{};
    DWORD timeSize = sizeof signedAt;
    const std::optional<std::string_view> timeValue =
        AttributeValue(signerInfo.AuthAttrs, szOID_RSA_signingTime);
    std::optional<std::time_t> claimed;
    // Decoded into a structure of fixed size, so no memory is allocated. A time that is absent,
    // repeated or unreadable leaves the claim empty, and JudgedSigningTime gets it in that state.
    if (timeValue && CryptDecodeObjectEx(X509_ASN_ENCODING, X509_CHOICE_OF_TIME,
                                         reinterpret_cast<const BYTE*>(timeValue->data()),
                                         static_cast<DWORD>(timeValue->size()), 0, nullptr,
                                         &signedAt, &timeSize))
        claimed = TimeOf(signedAt);
    const std::time_t at = JudgedSigningTime(claimed, check);
    // One moment for both the certificate's own period and the chain, so the two cannot be judged
    // by different times.
    FILETIME when = FileTimeOf(at);

    if (std::string problem = ValidityProblem(certificate.get(), &when, false); !problem.empty())
        check.problems.push_back(problem);
    else
        check.certificateValid = true;

    // The chain, at the signing time, to the system's roots or to those given. Those given are
    // an engine's only roots; where no such engine can be made, the chain's root must be one.
    Store anchors;
    if (!trust.caFiles.empty()) {
        anchors.reset(
            CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
        for (const auto& caFile : trust.caFiles) {
            std::string caBytes, caError;
            // An empty caError means that the file was read but held no certificate; otherwise it
            // carries the reason why reading failed. Either way the remaining files are still
            // tried.
            if (!ReadAll(caFile, MaxSignatureBytes, caBytes, caError) ||
                (anchors && AddCertificates(anchors.get(), caBytes) == 0))
                check.problems.push_back(
                    caError.empty() ? "в " + Shown(caFile) + " нет сертификатов" : caError);
        }
    }
    // The certificates carried by the signature go into the pool as material for building the
    // chain. Being there lends them no trust; that comes from the engine's roots or from the test
    // of the root below.
    Store pool(CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
    if (pool && carried) CertAddStoreToCollection(pool.get(), carried.get(), 0, 0);
    ChainEngine engine;
    bool rootToFind = false;
    if (anchors) {
        CERT_CHAIN_ENGINE_CONFIG config{};
        // Windows 7's size: Wine refuses the larger one that names dwExclusiveFlags.
        config.cbSize =
            static_cast<DWORD>(offsetof(CERT_CHAIN_ENGINE_CONFIG, hExclusiveTrustedPeople) +
                               sizeof config.hExclusiveTrustedPeople);
        // Makes the given certificates the engine's only roots, so the system's own do not count
        // beside them.
        config.hExclusiveRoot = anchors.get();
        HCERTCHAINENGINE created = nullptr;
        if (CertCreateCertificateChainEngine(&config, &created)) {
            engine.reset(created);
        } else {
            // Without such an engine the default one builds the chain, and it knows only the
            // system's roots. The given certificates are added to the pool so that the chain can
            // reach them, and whether it ended at one of them is tested afterwards.
            rootToFind = true;
            if (pool) CertAddStoreToCollection(pool.get(), anchors.get(), 0, 0);
        }
    }
    CERT_CHAIN_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    PCCERT_CHAIN_CONTEXT built = nullptr;
    // When files were named but no store could be made for them, the chain is not built at all;
    // otherwise the default engine would quietly judge by the system's roots instead.
    const bool ready = pool && (trust.caFiles.empty() || anchors);
    // A null engine stands for the default one with the system's roots. The cache-only flag keeps
    // the building of the chain from fetching anything over the network.
    if (ready &&
        CertGetCertificateChain(engine.get(), certificate.get(), &when, pool.get(), &parameters,
                                CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL, nullptr, &built)) {
        Chain chain(built);
        // Revocation is not asked for, as OpenSSL's check does not.
        DWORD status = chain->TrustStatus.dwErrorStatus &
                       ~static_cast<DWORD>(CERT_TRUST_REVOCATION_STATUS_UNKNOWN |
                                           CERT_TRUST_IS_OFFLINE_REVOCATION);
        // The end of the last simple chain is the root reached. If it is among the given
        // certificates, the default engine's complaint about an untrusted root is lifted; if not,
        // that complaint is set even where the system trusts the root. Other faults in the status
        // stay either way.
        if (rootToFind && chain->cChain > 0) {
            const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[chain->cChain - 1];
            PCCERT_CONTEXT root = simple->cElement > 0
                                      ? simple->rgpElement[simple->cElement - 1]->pCertContext
                                      : nullptr;
            Certificate given(root ? CertFindCertificateInStore(anchors.get(), X509_ASN_ENCODING, 0,
                                                                CERT_FIND_EXISTING, root, nullptr)
                                   : nullptr);
            status = given ? status & ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT)
                           : status | CERT_TRUST_IS_UNTRUSTED_ROOT;
        }
        if (status == 0)
            check.trusted = true;
        else
            check.problems.push_back("цепочка сертификатов не ведёт к доверенному корневому: " +
                                     ChainErrorText(status));
    } else {
        check.problems.push_back("доверенные корневые сертификаты не удалось загрузить");
    }
    // The one place that sets Valid: each check above has either passed or left a problem.
    if (check.problems.empty()) check.status = Status::Valid;
    return check;
}

// A store that cannot be opened gives an empty list, since this function has no way to report a
// reason; ChooseSigningCertificate does report it. A certificate whose thumbprint cannot be had is
// left out, because it could not be named to SignFile later.
std::vector<StoreCertificate> SigningCertificates() {
    std::vector<StoreCertificate> found;
    DWORD error = 0;
    const Store fit = SigningCertificateStore(error);
    for (PCCERT_CONTEXT certificate = nullptr;
         fit && (certificate = CertEnumCertificatesInStore(fit.get(), certificate)) != nullptr;)
        if (std::string thumbprint = ThumbprintOf(certificate); !thumbprint.empty())
            found.push_back({std::move(thumbprint), NameOf(certificate)});
    return found;
}

// Three outcomes without a thumbprint can be told apart: error set, when the store or the window
// is unavailable; offered false and no error, when nothing fits; offered true, when the window was
// shown and nothing was chosen. OWNER is the parent window's handle as a plain integer.
CertificateChoice ChooseSigningCertificate(std::uintptr_t owner, const std::string& title) {
    CertificateChoice choice;
    DWORD error = 0;
    const Store fit = SigningCertificateStore(error);
    if (!fit) {
        choice.error = "личное хранилище сертификатов не открывается: " + Why(error);
        return choice;
    }
    // Looks whether there is at least one certificate, so that no empty window is opened. The
    // context got for this is released at once.
    if (const Certificate first(CertEnumCertificatesInStore(fit.get(), nullptr)); !first)
        return choice;
    // cryptui is loaded for this choice alone, from the system's folder only: the program's
    // folder and the current one may hold anything.
    using Select = PCCERT_CONTEXT(WINAPI*)(HCERTSTORE, HWND, LPCWSTR, LPCWSTR, DWORD, DWORD, void*);
    const HMODULE cryptui = LoadLibraryExW(L"cryptui.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const FARPROC found =
        cryptui ? GetProcAddress(cryptui, "CryptUIDlgSelectCertificateFromStore") : nullptr;
    if (found == nullptr) {
        // The reason is read before FreeLibrary, which may change the last error.
        choice.error = "окно выбора сертификата недоступно: " + Why(GetLastError());
        if (cryptui) FreeLibrary(cryptui);
        return choice;
    }
    // The cast goes through a plain function pointer type, since a direct one between unlike
    // signatures draws a warning from GCC. The result may be called only while the library is
    // loaded.
    const auto select = reinterpret_cast<Select>(reinterpret_cast<void (*)()>(found));
    const std::wstring caption = Wide(title, CP_UTF8);
    // The window returns the chosen certificate with a reference that passes to the caller, or
    // null when it is closed without a choice.
    const Certificate chosen(select(fit.get(), reinterpret_cast<HWND>(owner), caption.c_str(),
                                    L"Сертификаты личного хранилища с закрытым ключом, "
                                    L"действующие и предназначенные для электронной подписи",
                                    0, 0, nullptr));
    choice.offered = true;
    if (chosen) choice.thumbprint = ThumbprintOf(chosen.get());
    // Only after the window has returned, as its code lives in this library. The chosen
    // certificate belongs to crypt32 and is not affected.
    FreeLibrary(cryptui);
    return choice;
}

}  // namespace vertebra
