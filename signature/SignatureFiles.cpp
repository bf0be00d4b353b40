#include "signature/SignatureFiles.h"

#include "signature/DetachedSignature.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace vertebra {

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    // A name of its own, not to be guessed: nothing planted under it is written through, and two
    // signers at once do not share one.
    std::random_device random;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".partial-%08x%08x", random(), random());
    std::filesystem::path temporary = path;
    temporary += suffix;
    std::error_code taken;
    if (std::filesystem::exists(std::filesystem::symlink_status(temporary, taken))) {
        error = "файл " + path.string() + " не удалось записать: временное имя занято";
        return false;
    }
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            error = "файл " + path.string() + " не удалось записать";
            return false;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, path, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error = "файл " + path.string() + " не удалось записать: " + renamed.message();
        return false;
    }
    return true;
}

SignatureShape ShapeOfSignature(std::string_view bytes) noexcept {
    if (bytes.empty() || static_cast<unsigned char>(bytes[0]) != 0x30)
        return SignatureShape::NotDer;
    if (bytes.size() < 2) return SignatureShape::Truncated;
    const unsigned first = static_cast<unsigned char>(bytes[1]);
    std::size_t header = 2;
    std::size_t length = first;
    if (first & 0x80) {
        const unsigned count = first & 0x7f;
        // DER: the long form only from 128 up, in at most as many bytes as a size holds.
        if (count == 0 || count > sizeof(std::size_t)) return SignatureShape::NotDer;
        if (bytes.size() < 2 + count) return SignatureShape::Truncated;
        length = 0;
        for (unsigned i = 0; i < count; ++i)
            length = (length << 8) | static_cast<unsigned char>(bytes[2 + i]);
        if (length < 128 || static_cast<unsigned char>(bytes[2]) == 0)
            return SignatureShape::NotDer;
        header += count;
    }
    const std::size_t available = bytes.size() - header;
    if (length > available) return SignatureShape::Truncated;
    return length == available ? SignatureShape::Whole : SignatureShape::NotDer;
}

std::time_t JudgedSigningTime(std::optional<std::time_t> claimed, SignatureCheck& check) {
    const std::time_t now = std::time(nullptr);
    if (!claimed) {
        check.problems.push_back("в подписи нет времени подписания");
        return now;
    }
    check.signingTime = std::chrono::system_clock::from_time_t(*claimed);
    // A claimed time still to come proves nothing about the certificate then: it is judged as of
    // now. Clocks differ by minutes, not more.
    constexpr std::time_t MaxClockSkewSeconds = 10 * 60;
    if (*claimed > now + MaxClockSkewSeconds) {
        check.problems.push_back("время подписания ещё не наступило");
        return now;
    }
    return *claimed;
}

}  // namespace vertebra
