/*
 * Checks what surrounds a detached signature: telling a whole DER element from a cut one and from
 * anything else, writing a file whole or not at all, a secret that can be wiped, and the name a
 * signature file gets. The shape cases are a table of byte strings run through one test. The file
 * tests share a temporary folder, made afresh before each and deleted after, and count its entries
 * to catch a temporary file left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "signature/DetachedSignature.h"
#include "signature/SignatureFiles.h"

namespace {

struct ShapeCase {
    const char* name;
    std::string bytes;
    vertebra::SignatureShape shape;
};

// Takes ints because a value such as 0xc8 in a braced list of signed chars would be a narrowing
// the language refuses.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

class SignatureShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(SignatureShapeTest, TellsATruncatedSignatureFromNone) {
    EXPECT_EQ(vertebra::ShapeOfSignature(GetParam().bytes), GetParam().shape);
}

using vertebra::SignatureShape;
// 200 is 0xc8, too long for the short form: 30 81 c8 announces one length byte holding 200, so
// these bytes complete it. After 30 82 01 00, which announces 256, they fall 56 short.
const std::string k200(200, 'x');
// The length decides: more announced than present is Truncated, less is NotDer. 30 05 with two
// bytes after it is cut, 30 01 with two has one too many. 30 84 promises four length bytes and has
// one, so it is cut as well.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SignatureShapeTest,
    testing::Values(
        ShapeCase{"Empty", "", SignatureShape::NotDer},
        // A SEQUENCE cut before its length.
        ShapeCase{"OneByte", Bytes({0x30}), SignatureShape::Truncated},
        ShapeCase{"ShortFormWhole", Bytes({0x30, 0x02, 0x05, 0x00}), SignatureShape::Whole},
        ShapeCase{"ShortFormCut", Bytes({0x30, 0x05, 0x05, 0x00}), SignatureShape::Truncated},
        // Bytes after the element: something was appended, or it is not one signature.
        ShapeCase{"ShortFormTrailing", Bytes({0x30, 0x01, 0x00, 0x00}), SignatureShape::NotDer},
        ShapeCase{"LongFormWhole", Bytes({0x30, 0x81, 0xc8}) + k200, SignatureShape::Whole},
        ShapeCase{"LongFormCut", Bytes({0x30, 0x82, 0x01, 0x00}) + k200, SignatureShape::Truncated},
        // Cut inside the length itself.
        ShapeCase{"LengthCut", Bytes({0x30, 0x84, 0x01}), SignatureShape::Truncated},
        // DER allows the long form only from 128 up, without leading zero bytes.
        ShapeCase{"LongFormForShortLength", Bytes({0x30, 0x81, 0x02, 0x05, 0x00}),
                  SignatureShape::NotDer},
        ShapeCase{"LeadingZeroInLength", Bytes({0x30, 0x82, 0x00, 0xc8}) + k200,
                  SignatureShape::NotDer},
        ShapeCase{"IndefiniteLength", Bytes({0x30, 0x80, 0x00, 0x00}), SignatureShape::NotDer},
        ShapeCase{"LengthWiderThanASize", Bytes({0x30, 0x89, 1, 0, 0, 0, 0, 0, 0, 0, 0}),
                  SignatureShape::NotDer},
        ShapeCase{"AnotherTag", Bytes({0x04, 0x02, 0x05, 0x00}), SignatureShape::NotDer},
        ShapeCase{"Text", "-----BEGIN PKCS7-----", SignatureShape::NotDer}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

class WriteWholeFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("vertebra-write-whole-" +
                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        // The folder's name can come up again in another run, and a leftover entry would upset the
        // counts in the tests.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    static std::string Read(const std::filesystem::path& path) {
        // Binary mode keeps line ends as they are, so the comparison is byte for byte.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path m_folder;
};

TEST_F(WriteWholeFileTest, ReplacesAnOlderFileAndLeavesNoTemporary) {
    const auto path = m_folder / "a.pdf.sig";
    std::ofstream(path) << "older";
    std::string error;
    // The length is given because the text has a zero inside; without it the string would end
    // after "new".
    ASSERT_TRUE(vertebra::WriteWholeFile(path, std::string("new\0bytes", 9), error)) << error;
    EXPECT_EQ(Read(path), std::string("new\0bytes", 9));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 1);
}

TEST_F(WriteWholeFileTest, AFailureKeepsTheOlderFileAndSaysWhy) {
    // The place is a folder: the rename fails after the temporary file was written.
    const auto path = m_folder / "taken";
    // A folder with something in it cannot be replaced by renaming a file over it.
    std::filesystem::create_directories(path / "inside");
    std::string error;
    EXPECT_FALSE(vertebra::WriteWholeFile(path, "bytes", error));
    // The message has to name the path that could not be written.
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
    // Nothing but the folder that was there: no temporary file left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 1);
    // No folder to write in at all.
    EXPECT_FALSE(vertebra::WriteWholeFile(m_folder / "missing" / "a.sig", "bytes", error));
}

TEST(SecretTest, HandsItsTextOverAndWipes) {
    vertebra::Secret secret("пароль");
    EXPECT_STREQ(secret.c_str(), "пароль");
    EXPECT_EQ(secret.size(), std::string("пароль").size());
    // A move must empty the source, or a copy of the text would outlive the wiping of its new
    // owner.
    vertebra::Secret moved = std::move(secret);
    EXPECT_STREQ(moved.c_str(), "пароль");
    EXPECT_STREQ(secret.c_str(), "");  // NOLINT(bugprone-use-after-move): the moved-from state
    moved.Wipe();
    EXPECT_STREQ(moved.c_str(), "");
    EXPECT_EQ(moved.size(), 0u);
}

// The ending is added after .pdf, not put in its place.
TEST(SignatureFileOfTest, AddsSigToTheWholeName) {
    EXPECT_EQ(vertebra::SignatureFileOf("папка/Приложение № 1.pdf"),
              std::filesystem::path("папка/Приложение № 1.pdf.sig"));
}

}  // namespace
