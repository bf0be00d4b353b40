// The installation check's parts: the digest, the file list's form, each file's state, the
// comparison of the known answers and the record's verdict.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "installation/InstallationCheck.h"
#include "installation/Sha256.h"

using namespace vertebra;

namespace {

// Hashes the bytes in a single Update, as the reference for the tests below. value() throws when
// there is no digest, so a failed hash ends the test instead of giving a text to compare.
std::string Sha256Of(const std::string& bytes) {
    Sha256 hash;
    hash.Update(bytes);
    return hash.HexDigest().value();
}

// The FIPS 180-4 examples, and lengths around the 56 bytes where the padding needs a second
// block: the system's implementation (libcrypto, CNG) as it is called.
TEST(Sha256, GivesTheStandardDigests) {
    EXPECT_EQ(Sha256Of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Padding adds one marker byte and an 8-byte length, so 55 bytes fill a 64-byte block exactly
    // (55 + 1 + 8), 56 bytes spill into a second one, and 64 bytes leave a second block of padding
    // alone.
    EXPECT_EQ(Sha256Of(std::string(55, 'a')),
              "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    EXPECT_EQ(Sha256Of(std::string(56, 'a')),
              "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
    EXPECT_EQ(Sha256Of(std::string(64, 'a')),
              "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
    // 1000000 bytes are 15625 whole blocks of 64, given in one Update.
    EXPECT_EQ(Sha256Of(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    const std::string text(200, 'x');
    // The cuts fall around the 64-byte block: 1 and 63 leave a partial block for the second Update
    // to complete, 64 leaves none, and 65 leaves one byte over after a whole block.
    for (std::size_t cut : {std::size_t(1), std::size_t(63), std::size_t(64), std::size_t(65)}) {
        Sha256 hash;
        hash.Update(std::string_view(text).substr(0, cut));
        hash.Update(std::string_view(text).substr(cut));
        EXPECT_EQ(hash.HexDigest().value(), Sha256Of(text)) << cut;
    }
}

// The rows "1\t0\t55.6\t55.6\t...\t1000\n" ... of the published table, hashed by sha256sum: a
// change to any bound changes the identifier the record shows.
TEST(ThresholdTableDigest, IdentifiesThePublishedTable) {
    EXPECT_EQ(ThresholdTableDigest().value(),
              "ad88638427d6113a5714b5f2d289d46c9f62f56dff712d5356317a2ed46c685a");
}

// Only its form matters: no test here needs a file whose content has this digest.
const std::string kDigest(64, 'a');

struct ManifestCase {
    // Becomes the end of the test's name, so it must be unique in the suite and hold only letters,
    // digits or underscores.
    const char* name;
    std::string text;
    std::string error;  // empty: read
};

// GoogleTest finds this function by the argument's type; without it, messages would show the
// structure as raw bytes.
void PrintTo(const ManifestCase& c, std::ostream* os) {
    *os << c.name;
}

class ManifestForms : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(ManifestForms, ReadOrRefusedNamingTheLine) {
    const Manifest manifest = ParseManifest(GetParam().text);
    EXPECT_EQ(manifest.error.english, GetParam().error);
    // The Russian message must be there exactly when the English one is; its wording is not
    // compared.
    EXPECT_EQ(manifest.error.russian.empty(), GetParam().error.empty());
    // A case that is to be read must list these two files in this order, since the entries are
    // compared with fixed paths and not with anything in the case.
    if (GetParam().error.empty()) {
        ASSERT_EQ(manifest.entries.size(), 2u);
        EXPECT_EQ(manifest.entries[0].digest, kDigest);
        EXPECT_EQ(manifest.entries[0].path, "bin/vertebra");
        EXPECT_EQ(manifest.entries[1].path, "share/doc/vertebra/руководство.md");
    } else {
        // A refusal leaves no partial list: in NamedTwice the first line is good, yet no entry may
        // remain.
        EXPECT_TRUE(manifest.entries.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ManifestForms,
    ::testing::Values(
        ManifestCase{
            "AsSha256sumWritesIt",
            kDigest + "  bin/vertebra\n" + kDigest + "  share/doc/vertebra/руководство.md\n", ""},
        ManifestCase{
            "CarriageReturnsAndNoLastLineEnd",
            kDigest + "  bin/vertebra\r\n" + kDigest + "  share/doc/vertebra/руководство.md", ""},
        ManifestCase{"Empty", "", "it names no file"},
        ManifestCase{"OneBlankBetween", kDigest + "  bin/vertebra\n\n",
                     "line 2: not \"<SHA-256 in 64 small hex digits>  <file>\""},
        ManifestCase{"CapitalHex", std::string(64, 'A') + "  bin/vertebra\n",
                     "line 1: not \"<SHA-256 in 64 small hex digits>  <file>\""},
        ManifestCase{"ShortDigest", std::string(63, 'a') + "  bin/vertebra\n",
                     "line 1: not \"<SHA-256 in 64 small hex digits>  <file>\""},
        ManifestCase{"OneBlankOnly", kDigest + " bin/vertebra\n",
                     "line 1: not \"<SHA-256 in 64 small hex digits>  <file>\""},
        ManifestCase{"BinaryMarkOfSha256sum", kDigest + " *bin/vertebra\n",
                     "line 1: not \"<SHA-256 in 64 small hex digits>  <file>\""},
        ManifestCase{"AbsolutePath", kDigest + "  /etc/passwd\n",
                     "line 1: the file \"/etc/passwd\" has an absolute path"},
        ManifestCase{
            "OutOfTheFolder", kDigest + "  bin/../../etc/passwd\n",
            "line 1: the file \"bin/../../etc/passwd\" has \".\", \"..\" or an empty part"},
        ManifestCase{"EmptyPart", kDigest + "  bin//vertebra\n",
                     "line 1: the file \"bin//vertebra\" has \".\", \"..\" or an empty part"},
        ManifestCase{"WindowsDrive", kDigest + "  C:Windows/win.ini\n",
                     "line 1: the file \"C:Windows/win.ini\" has a backslash or colon in it"},
        ManifestCase{"Backslash", kDigest + "  platforms\\qwindows.dll\n",
                     "line 1: the file \"platforms\\qwindows.dll\" has a backslash or colon in it"},
        ManifestCase{"NamedTwice", kDigest + "  bin/vertebra\n" + kDigest + "  bin/vertebra\n",
                     "line 2: the file \"bin/vertebra\" is named twice"}),
    [](const auto& info) { return info.param.name; });

// Gives each test an empty installation folder of its own, named after the test, and a layout that
// points into it. Tests fill it with Write and may change the layout before they call CheckFiles.
class InstallationFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() /
                 ("vertebra-check-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was broken off leaves its folder behind, and the old files would be reported
        // as extra.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "validation");
        // The last member lists the folders searched for extra files; "." is the whole
        // installation folder.
        m_layout = {m_root, m_root / "validation", {"."}};
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Creates or replaces a file; the place is relative to m_root, with "/" between its parts and
    // in UTF-8.
    void Write(const std::string& place, const std::string& bytes) {
        // A path built from a plain std::string is read in the system's code page on Windows,
        // which would spoil the Cyrillic names; char8_t text is taken as UTF-8 everywhere.
        const std::filesystem::path path =
            m_root / std::filesystem::path(std::u8string(place.begin(), place.end()));
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps "\n" from becoming "\r\n" on Windows, so the file's digest equals
        // Sha256Of(bytes). The temporary stream closes at the end of the statement, so the file is
        // complete before a check reads it.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path m_root;
    InstallationLayout m_layout;
};

TEST_F(InstallationFolder, EachListedFileMatchesDiffersOrIsMissingAndExtraFilesAreNamed) {
    Write("program.exe", "program");
    Write("platforms/qwindows.dll", "plugin changed");
    Write("validation/manifest.sha256", "the list itself is never extra");
    Write("version.dll", "put beside the program");
    Write("папка/лишний.txt", "extra too");
    // The first digest fits the file written above, the second belongs to "plugin" while the file
    // holds "plugin changed", and the third file was not written at all.
    const std::vector<ManifestEntry> entries{
        {Sha256Of("program"), "program.exe"},
        {Sha256Of("plugin"), "platforms/qwindows.dll"},
        {Sha256Of("library"), "Qt6Core.dll"},
    };
    const std::vector<FileResult> results = CheckFiles(m_layout, entries);
    // Three listed files and two extra ones; the file list in the validation folder is not
    // counted.
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].path, "program.exe");
    EXPECT_EQ(results[0].state, FileState::Matches);
    EXPECT_EQ(results[1].path, "platforms/qwindows.dll");
    EXPECT_EQ(results[1].state, FileState::Differs);
    EXPECT_EQ(results[2].path, "Qt6Core.dll");
    EXPECT_EQ(results[2].state, FileState::Missing);
    // Extra files follow the listed ones. A directory walk has no guaranteed order, so these
    // indexes hold only while CheckFiles gives the extra files a fixed one.
    EXPECT_EQ(results[3].path, "version.dll");
    EXPECT_EQ(results[3].state, FileState::Extra);
    EXPECT_EQ(results[4].path, "папка/лишний.txt");
    EXPECT_EQ(results[4].state, FileState::Extra);
}

TEST_F(InstallationFolder, OnlyTheOwnFoldersAreSearchedForExtraFiles) {
    Write("bin/vertebra", "program");
    Write("bin/another-program", "not the installation's");
    Write("share/vertebra/validation/known-answers.txt", "cases");
    Write("share/vertebra/planted.txt", "extra");
    m_layout.validation = m_root / "share/vertebra/validation";
    // bin is shared with other programs here, so it is left out of the search: bin/another-program
    // must not be reported, although no entry names it.
    m_layout.ownFolders = {"share/vertebra"};
    const std::vector<FileResult> results =
        CheckFiles(m_layout, {{Sha256Of("program"), "bin/vertebra"},
                              {Sha256Of("cases"), "share/vertebra/validation/known-answers.txt"}});
    // Two listed files and the planted one. known-answers.txt lies in the searched folder too, but
    // being listed it is not extra.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].path, "share/vertebra/planted.txt");
    EXPECT_EQ(results[2].state, FileState::Extra);
}

TEST_F(InstallationFolder, TheRecordBeingWrittenIsNoStrangerButALinkIs) {
    Write("program.exe", "program");
    Write("record.txt", "the record, written as the check runs");
    std::filesystem::create_directories(m_root / "elsewhere");
    std::error_code linked;
    // The error_code form does not throw where links are not permitted, as for an ordinary Windows
    // account; the expectations below then choose by linked.
    std::filesystem::create_directory_symlink(m_root / "elsewhere", m_root / "link", linked);
    // The last argument tells CheckFiles which unlisted files to pass over; here it is the record
    // alone, so the link must still be reported.
    const std::vector<FileResult> results = CheckFiles(
        m_layout, {{Sha256Of("program"), "program.exe"}},
        [&](const std::filesystem::path& file) { return file == m_root / "record.txt"; });
    std::vector<std::string> extra;
    for (const FileResult& result : results) {
        if (result.state == FileState::Extra) extra.push_back(result.path);
    }
    if (linked) {  // a system where a test cannot make links
        EXPECT_TRUE(extra.empty());
    } else {
        // The link is named itself, while the empty folder it points to is not reported.
        EXPECT_EQ(extra, std::vector<std::string>{"link"});
    }
}

TEST_F(InstallationFolder, AnOwnFolderThatCannotBeSearchedIsNamed) {
    Write("program.exe", "program");
    // One entry exists but is a file, the other does not exist. Only the first is a fault: a
    // folder that is absent holds nothing extra and gives no result.
    m_layout.ownFolders = {"program.exe", "no-such-folder"};
    const std::vector<FileResult> results =
        CheckFiles(m_layout, {{Sha256Of("program"), "program.exe"}});
    // program.exe appears twice, first as a listed file and then as a folder that could not be
    // searched.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].path, "program.exe");
    EXPECT_EQ(results[1].state, FileState::Unsearchable);
}

// Something does stand at the listed path, so the state is Differs and not Missing, whatever
// digest the list gives.
TEST_F(InstallationFolder, AFolderWhereAFileBelongsDiffers) {
    std::filesystem::create_directories(m_root / "Qt6Core.dll");
    const std::vector<FileResult> results = CheckFiles(m_layout, {{kDigest, "Qt6Core.dll"}});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].state, FileState::Differs);
}

// Tab-separated input for the grader: an id and sixteen measures, most left empty. The second case
// has a decimal comma, so reading that form is checked as well.
const std::string kCases =
    "id\tm1\tm2\tm3\tm4\tm5\tm6\tm7\tm8\tm9\tm10\tm11\tm12\tm13\tm14\tm15\tm16\n"
    "m3-at-28.6\t\t\t28.6\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
    "m1-comma\t55,7\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n";
// The answer table has 39 columns: the id, sixteen grades, five counts of grades, sixteen values
// and the error text.
const std::string kHeader =
    "id\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\tДМ\tВМ\tНП\tДЖ\tВЖ\tv1\tv2\tv3\tv4"
    "\tv5\tv6\tv7\tv8\tv9\tv10\tv11\tv12\tv13\tv14\tv15\tv16\terror\n";
// Measure 3 gets the grade НП, so the НП count is 1 and v3 holds 28.6; the other grades are empty,
// the other numbers 0 and the error empty.
const std::string kAt286 =
    "m3-at-28.6\t\t\tНП\t\t\t\t\t\t\t\t\t\t\t\t\t\t0\t0\t1\t0\t0\t0\t0\t28.6\t0\t0\t0\t0\t0\t0\t0"
    "\t0\t0\t0\t0\t0\t0\t\n";
// The input 55,7 is expected to give the grade ДЖ, a ДЖ count of 1 and 55 in v1.
const std::string kComma =
    "m1-comma\tДЖ\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t0\t0\t0\t1\t0\t55\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"
    "\t0\t0\t0\t0\t\n";

TEST(KnownAnswerComparison, TheRightAnswersPass) {
    const AnswersResult result = CheckKnownAnswers(kCases, kHeader + kAt286 + kComma);
    EXPECT_TRUE(result.error.empty());
    EXPECT_EQ(result.cases, 2);
    EXPECT_EQ(result.passed, 2);
    EXPECT_TRUE(result.failures.empty());
}

// The expected table is altered here and the cases are not, so the message shows the altered value
// as expected and the right one as received.
TEST(KnownAnswerComparison, AChangedAnswerNamesTheCaseAndEachColumnThatDiffers) {
    std::string wrong = kAt286;
    // The length is taken from the string because each Cyrillic letter is two bytes in UTF-8.
    wrong.replace(wrong.find("НП"), std::string("НП").size(), "ВМ");
    // Moves the count from НП to ВМ to agree with the altered grade. The pattern is 11 bytes long,
    // six tabs and five digits, and its replacement has the same length.
    wrong.replace(wrong.find("\t0\t0\t1\t0\t0\t"), 11, "\t0\t1\t0\t0\t0\t");
    const AnswersResult result = CheckKnownAnswers(kCases, kHeader + wrong + kComma);
    EXPECT_EQ(result.cases, 2);
    EXPECT_EQ(result.passed, 1);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].id, "m3-at-28.6");
    // One grade and two counts differ, so three columns are named, in table order.
    EXPECT_EQ(result.failures[0].difference,
              "столбец 3: ожидалось «ВМ», получено «НП»; столбец ВМ: ожидалось «1», получено "
              "«0»; столбец НП: ожидалось «0», получено «1»");
}

// Answers are matched to cases by id, so one renamed row gives two failures: an answer for an
// unknown case, then a case left without its answer.
TEST(KnownAnswerComparison, ACaseWithoutAnswerAndAnAnswerWithoutCaseFail) {
    std::string renamed = kComma;
    renamed.replace(0, 8, "m1-point");
    const AnswersResult result = CheckKnownAnswers(kCases, kHeader + kAt286 + renamed);
    EXPECT_EQ(result.passed, 1);
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].id, "m1-point");
    EXPECT_EQ(result.failures[0].difference, "такого примера нет среди контрольных");
    EXPECT_EQ(result.failures[1].id, "m1-comma");
    EXPECT_EQ(result.failures[1].difference, "для примера нет ожидаемого ответа");
}

TEST(KnownAnswerComparison, AnswersThatAreNoTableAreNotCompared) {
    // An empty text, a text that is no table, and a good answer row without the header: its first
    // line must not pass for column names.
    for (const std::string& expected : {std::string(), std::string("garbage\n"), kAt286}) {
        const AnswersResult result = CheckKnownAnswers(kCases, expected);
        EXPECT_FALSE(result.error.empty()) << expected;
        EXPECT_TRUE(result.failures.empty());
    }
}

// No case at all is no check made, not a check passed.
TEST(KnownAnswerComparison, NoCasesAreNoCheck) {
    // The first line with its line end: column names and no case below them.
    const std::string names = kCases.substr(0, kCases.find('\n') + 1);
    for (const std::string& cases : {std::string(), names}) {
        const AnswersResult result = CheckKnownAnswers(cases, kHeader);
        EXPECT_EQ(result.error.english, "there is no case to grade");
        EXPECT_EQ(result.passed, 0);
    }
}

// Builds a complete installation that passes, with its file list, known answers and checker; each
// test then spoils one thing and looks at the exit code, the record and the error output.
class InstallationRecord : public InstallationFolder {
protected:
    void SetUp() override {
        // Must come first: it empties the folder and sets the layout that the following lines
        // write into.
        InstallationFolder::SetUp();
        Write("validation/known-answers.txt", kCases);
        Write("validation/known-answers.expected.tsv", kHeader + kAt286 + kComma);
        Write("program.exe", "program");
        Write("vertebra-grade.exe", "checker");
        WriteList("program");
        m_context.checker = m_root / "vertebra-grade.exe";
        // Taken from the list as first written, so WriteList must have run. A later WriteList
        // changes m_list but not this digest, which is how a test gets a list that does not fit
        // the seal.
        m_context.sealedListDigest = Sha256Of(m_list);
    }

    // The file list, as it names the program's bytes.
    void WriteList(const std::string& program) {
        // The digest is made from the argument and not from the file on disk, so a test can let
        // list and file agree or differ.
        m_list = Sha256Of(kCases) + "  validation/known-answers.txt\n" +
                 Sha256Of(kHeader + kAt286 + kComma) + "  validation/known-answers.expected.tsv\n" +
                 Sha256Of(program) + "  program.exe\n";
        Write("validation/manifest.sha256", m_list);
    }

    // Returns 0 for a check passed, 1 for one failed and 2 for one that could not be made. Both
    // streams are emptied first, so a test that checks repeatedly sees only the last run's text.
    int Check() {
        m_record.str("");
        m_errors.str("");
        return WriteValidationRecord(m_layout, m_context, m_record, m_errors);
    }
    bool RecordHas(const std::string& text) const {
        return m_record.str().find(text) != std::string::npos;
    }

    std::string m_list;
    // Fixed version, time and system let the record's head be compared word for word; SetUp fills
    // in the checker and the sealed digest.
    RecordContext m_context{
        "vertebra-grade 9.9.9", "13.12.2026 05:52:10 (UTC+03:00)", "Test system", {}, {}, {}};
    std::ostringstream m_record, m_errors;
};

// The checker is in no list and no stranger: its own digest stands in the record instead.
TEST_F(InstallationRecord, AnUntouchedInstallationPasses) {
    EXPECT_EQ(Check(), 0) << m_record.str();
    EXPECT_TRUE(
        RecordHas("Программа:              vertebra-grade 9.9.9\n"
                  "Дата и время проверки:  13.12.2026 05:52:10 (UTC+03:00)\n"
                  "Система:                Test system\n"))
        << m_record.str();
    EXPECT_TRUE(RecordHas("vertebra-grade.exe, SHA-256 " + Sha256Of("checker") + "\n"));
    EXPECT_TRUE(RecordHas("manifest.sha256, SHA-256 " + Sha256Of(m_list) +
                          "\n                        тот же, с которым собрана эта версия"));
    EXPECT_FALSE(RecordHas("ЛИШНИЙ")) << m_record.str();
    EXPECT_TRUE(RecordHas("ЗАКЛЮЧЕНИЕ: ПРОВЕРКА ПРОЙДЕНА."));
    EXPECT_TRUE(RecordHas("   Примеров: 2; дали ожидаемый ответ: 2; не дали: 0.\n"));
    EXPECT_EQ(m_errors.str(), "");
}

TEST_F(InstallationRecord, AChangedFileFails) {
    // The list is left alone and still fits the seal, so only the file's own digest can make this
    // check fail.
    Write("program.exe", "changed");
    EXPECT_EQ(Check(), 1);
    EXPECT_TRUE(RecordHas("   ОТЛИЧАЕТСЯ   program.exe\n")) << m_record.str();
    EXPECT_TRUE(RecordHas("ЗАКЛЮЧЕНИЕ: ПРОВЕРКА НЕ ПРОЙДЕНА."));
    // This text is no part of "ПРОВЕРКА НЕ ПРОЙДЕНА.", so finding it would mean that a passing
    // verdict was written too.
    EXPECT_FALSE(RecordHas("ПРОВЕРКА ПРОЙДЕНА."));
}

// Every file matches the rewritten list, and still the check fails on the list.
TEST_F(InstallationRecord, AListRewrittenToMatchAChangedFileFails) {
    Write("program.exe", "changed");
    // Kept because WriteList replaces m_list, and the record must show both digests.
    const std::string sealed = m_list;
    WriteList("changed");
    EXPECT_EQ(Check(), 1);
    EXPECT_TRUE(RecordHas("   совпадает    program.exe\n")) << m_record.str();
    EXPECT_TRUE(RecordHas("manifest.sha256, SHA-256 " + Sha256Of(m_list) +
                          "\n                        НЕ ТОТ, с которым собрана эта версия: при "
                          "сборке SHA-256 " +
                          Sha256Of(sealed) + "\n"))
        << m_record.str();
    EXPECT_TRUE(
        RecordHas("ЗАКЛЮЧЕНИЕ: ПРОВЕРКА НЕ ПРОЙДЕНА. Перечень файлов не тот, с которым "
                  "собрана эта версия"));
    EXPECT_FALSE(RecordHas("ПРОВЕРКА ПРОЙДЕНА."));
}

// A copy run from where it was built has no digest to hold the list against: no verdict.
TEST_F(InstallationRecord, AnUnsealedCheckerMakesNoCheck) {
    m_context.sealedListDigest.reset();
    EXPECT_EQ(Check(), 2);
    EXPECT_TRUE(
        RecordHas("ЗАКЛЮЧЕНИЕ: ПРОВЕРКА НЕ ВЫПОЛНЕНА: в программу проверки не заложен "
                  "SHA-256 перечня файлов"))
        << m_record.str();
    EXPECT_EQ(m_errors.str(),
              "vertebra-grade: the check could not be made: this copy of the program holds no "
              "digest of its installation's file list (it was not installed)\n");
}

// A list or answers that cannot be read end the record without a verdict.
TEST_F(InstallationRecord, WhatCannotBeReadEndsWithoutAVerdict) {
    // Each file is broken in turn and put back, so the second round meets a good list. A broken
    // file also no longer fits its digest, the list's in the seal or the answers' in the list, yet
    // the result must be 2 and not 1.
    for (const char* file :
         {"validation/manifest.sha256", "validation/known-answers.expected.tsv"}) {
        std::ifstream in(m_root / file, std::ios::binary);
        const std::string good{std::istreambuf_iterator<char>(in), {}};
        in.close();
        Write(file, "not a list\n");
        EXPECT_EQ(Check(), 2) << file;
        EXPECT_TRUE(RecordHas("ЗАКЛЮЧЕНИЕ: ПРОВЕРКА НЕ ВЫПОЛНЕНА"));
        EXPECT_FALSE(RecordHas("ПРОВЕРКА ПРОЙДЕНА"));
        // Drops the 11 characters of "validation/", so the message has to contain the bare file
        // name.
        EXPECT_NE(m_errors.str().find(std::string(file).substr(11)), std::string::npos)
            << m_errors.str();
        Write(file, good);
    }
    std::filesystem::remove(m_root / "validation/manifest.sha256");
    EXPECT_EQ(Check(), 2);
    EXPECT_NE(m_errors.str().find("manifest.sha256: it does not exist"), std::string::npos)
        << m_errors.str();

    // The file list is still gone at this point, so the checker's own failure must be named even
    // then.
    std::filesystem::remove(m_root / "vertebra-grade.exe");
    EXPECT_EQ(Check(), 2);
    EXPECT_NE(m_errors.str().find("vertebra-grade.exe: it cannot be read"), std::string::npos)
        << m_errors.str();
}

}  // namespace
