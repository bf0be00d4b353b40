// The one UTF-8 encoder that the settings reader and the batch tool share.

#include <gtest/gtest.h>

#include <string>

#include "core/Utf8.h"

namespace {

// Runs AppendUtf8 over a table of code points, each paired with the exact bytes expected. The
// points sit on both sides of each change in encoded length and at the edges of the surrogate
// range.
struct Case {
    const char* name;
    char32_t cp;
    // A std::string and not a C string, since the Nul case expects one zero byte, which a C string
    // would read as empty.
    std::string bytes;
};

class AppendUtf8Test : public testing::TestWithParam<Case> {};

TEST_P(AppendUtf8Test, AppendsTheCodePointsBytes) {
    // The string starts non-empty, so an encoder that cleared or overwrote its output would fail.
    std::string out = "x";
    vertebra::AppendUtf8(out, GetParam().cp);
    EXPECT_EQ(out, "x" + GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    CodePoints, AppendUtf8Test,
    testing::Values(Case{"Nul", 0x00, std::string(1, '\0')},  // kept: a byte of its own
                    Case{"LastAscii", 0x7F, "\x7F"}, Case{"FirstTwoByte", 0x80, "\xC2\x80"},
                    Case{"CyrillicA", 0x0410, "\xD0\x90"}, Case{"LastTwoByte", 0x7FF, "\xDF\xBF"},
                    Case{"FirstThreeByte", 0x800, "\xE0\xA0\x80"},
                    Case{"Euro", 0x20AC, "\xE2\x82\xAC"},
                    Case{"BeforeSurrogates", 0xD7FF, "\xED\x9F\xBF"},
                    Case{"LoneHighSurrogate", 0xD800, "\xEF\xBF\xBD"},  // no character: U+FFFD
                    Case{"LoneLowSurrogate", 0xDFFF, "\xEF\xBF\xBD"},
                    Case{"LastThreeByte", 0xFFFF, "\xEF\xBF\xBF"},
                    Case{"FirstFourByte", 0x10000, "\xF0\x90\x80\x80"},
                    Case{"LastCodePoint", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
                    Case{"BeyondUnicode", 0x110000,
                         "\xEF\xBF\xBD"}),  // no character at all: U+FFFD
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
