#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What the platforms' signers and checkers share: writing a signature whole or not at all,
// telling a truncated signature from something that is none before a DER decoder sees it, and
// the time a signature's certificate is judged at.
namespace vertebra {

// A PKCS#12 file larger than this is not a key file; it is refused unread.
inline constexpr std::size_t MaxKeyFileBytes = 1 << 20;

// Writes BYTES to PATH through a temporary file of a random name beside it, renamed over PATH
// only once written and flushed whole (to the system; no fsync). On failure PATH is as it was, the
// temporary file is gone and ERROR says why.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// The outer DER element of BYTES: Whole when it is one SEQUENCE filling BYTES exactly;
// Truncated when it is a SEQUENCE whose length runs past the end; NotDer otherwise (another
// tag, a malformed length, bytes after it, nothing at all).
enum class SignatureShape { Whole, Truncated, NotDer };
SignatureShape ShapeOfSignature(std::string_view bytes) noexcept;

struct SignatureCheck;

// The time CHECK's certificate is judged at, from the signing time the signature CLAIMED
// (nothing when it has none, or it cannot be read): that time, kept in CHECK; or now, with the
// problem named in CHECK, when there is none or it is still to come by more than clocks differ.
std::time_t JudgedSigningTime(std::optional<std::time_t> claimed, SignatureCheck& check);

}  // namespace vertebra
