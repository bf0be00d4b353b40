// Telling a spreadsheet's "CSV UTF-8" from its "CSV" in Windows-1251.

#include <gtest/gtest.h>

#include <string>

#include "batch/InputEncoding.h"

using vertebra::DecodeInput;
using vertebra::InputEncoding;

namespace {

struct EncodingCase {
    const char* name;
    std::string bytes;
    InputEncoding encoding;
    std::string text;  // UTF-8
    std::size_t invalidLine;
};
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class Decoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Decoding, GivesUtf8Text) {
    const EncodingCase& c = GetParam();
    const vertebra::DecodedInput input = DecodeInput(c.bytes);
    EXPECT_EQ(input.encoding, c.encoding);
    EXPECT_EQ(input.text, c.text);
    EXPECT_EQ(input.invalidLine, c.invalidLine);
}

using enum InputEncoding;
INSTANTIATE_TEST_SUITE_P(
    Inputs, Decoding,
    ::testing::Values(
        EncodingCase{"Empty", "", Utf8, "", 0},
        EncodingCase{"Ascii", "K-1;55.6\r\n", Utf8, "K-1;55.6\r\n", 0},
        EncodingCase{"Utf8KeepsItsMark", "\xEF\xBB\xBFК-1;Вес\n", Utf8, "\xEF\xBB\xBFК-1;Вес\n", 0},
        EncodingCase{"Utf8FourBytes", "\xF0\x9F\x98\x80;\xF4\x8F\xBF\xBF", Utf8,
                     "\xF0\x9F\x98\x80;\xF4\x8F\xBF\xBF", 0},
        // "№ случая;Ёж" in Windows-1251: every byte is a character, none is lost.
        EncodingCase{"Windows1251", "\xB9 \xF1\xEB\xF3\xF7\xE0\xFF;\xA8\xE6\r\n", Windows1251,
                     "№ случая;Ёж\r\n", 1},
        EncodingCase{"Windows1251FromLine3", "id\n55.6\n\xC0\xDF\xE0\xFF\n", Windows1251,
                     "id\n55.6\nАЯая\n", 3},
        EncodingCase{"Windows1251Punctuation", "\x96\x97\xAB\xBB\xA0\x88\x84\x93", Windows1251,
                     "–—«»\xC2\xA0€„“", 1},
        // The one byte the code page leaves unused keeps its value.
        EncodingCase{"Windows1251Unused", "\x98", Windows1251, "\xC2\x98", 1},
        // Each of these is not UTF-8, so the whole input is Windows-1251.
        EncodingCase{"OverlongSlash", "a\xC0\xAF", Windows1251, "aАЇ", 1},
        EncodingCase{"OverlongThreeBytes", "\xE0\x80\xAF", Windows1251, "аЂЇ", 1},
        EncodingCase{"Surrogate", "\xED\xA0\x80", Windows1251, "н\xC2\xA0Ђ", 1},
        EncodingCase{"AboveUnicode", "\xF4\x90\x80\x80", Windows1251, "фђЂЂ", 1},
        EncodingCase{"CutAtTheEnd", "\xD0", Windows1251, "Р", 1},
        EncodingCase{"LoneContinuation", "\x80", Windows1251, "Ђ", 1},
        // A UTF-8 mark does not make broken UTF-8 valid; nor is it Windows-1251 text ("п»ї"),
        // which would stick to the first case's first field.
        EncodingCase{"MarkThenWindows1251", "\xEF\xBB\xBF\n\xC0", Windows1251, "\nА", 2},
        EncodingCase{"MarkThenWindows1251OnLine1", "\xEF\xBB\xBF\xC0;1", Windows1251, "А;1", 1},
        EncodingCase{"Utf16LittleEndian", std::string("\xFF\xFEi\0d\0", 6), Utf16, "", 0},
        EncodingCase{"Utf16BigEndian", std::string("\xFE\xFF\0i\0d", 6), Utf16, "", 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
