#include "batch/InputEncoding.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/Utf8.h"

namespace vertebra {

namespace {

// Where the first byte that does not belong to valid UTF-8 is, or npos.
std::size_t FirstInvalidUtf8(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < s.size() && (byte(i) & 0xC0) == 0x80;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;  // what the second byte may be
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return i;
        }
        if (i + 1 >= s.size() || byte(i + 1) < low || byte(i + 1) > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (!continuation(i + k)) return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// Windows-1251's bytes 0x80 to 0xBF; from 0xC0 up they are А to я, U+0410 to U+044F.
constexpr std::uint16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

std::string FromWindows1251(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            text += c;
        } else if (b < 0xC0) {
            AppendUtf8(text, kUpperHalf[b - 0x80]);
        } else {
            AppendUtf8(text, 0x0410u + (b - 0xC0u));
        }
    }
    return text;
}

}  // namespace

DecodedInput DecodeInput(std::string bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return {InputEncoding::Utf16, {}, 0};
    }
    const std::size_t invalid = FirstInvalidUtf8(bytes);
    if (invalid == std::string_view::npos) return {InputEncoding::Utf8, std::move(bytes), 0};
    const auto lineBreaks =
        std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(invalid), '\n');
    // A UTF-8 mark before bytes that are not UTF-8 is no Windows-1251 text either.
    const std::string_view text =
        std::string_view(bytes).substr(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    return {InputEncoding::Windows1251, FromWindows1251(text),
            static_cast<std::size_t>(lineBreaks) + 1};
}

}  // namespace vertebra
