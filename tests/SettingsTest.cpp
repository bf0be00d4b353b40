// The installation settings read for real: from the registry under Wine on Windows, from the
// machine-wide settings file elsewhere. One table of cases serves both.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "SettingsStore.h"
#include "settings/Settings.h"

using vertebra::LoadExpertNames;
using vertebra::ReadReportTitle;
using Names = std::vector<std::string>;

namespace {

// The names a list holds before loading; a case that expects them back shows that LoadExpertNames
// left its argument alone.
const Names kBuiltIn = {"Ровнягин К.С.", "Тельчуков Д.Л.", "Сарминов И.П.", "Квашнирин О.Е."};

// Counts copies, not bytes: 259 times "Ж" is 518 bytes, as the letter takes two in UTF-8.
std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// One row of the table: `fill` writes the settings, then both reads must give `names` and `title`.
// Nothing in `names` differs from Names{}: the first expects the list untouched, the second
// expects it emptied.
struct SettingsCase {
    const char* name;
    bool registryOnly;  // needs values of other types than text, or registry views
    std::function<void(SettingsStore&)> fill;
    std::optional<Names> names;  // nothing: the built-in list stays
    std::string title;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the bytes
// of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class Settings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(Settings, ListAndTitle) {
    const SettingsCase& c = GetParam();
    if (c.registryOnly && !SettingsStore::kRegistry)
        GTEST_SKIP() << "only the registry has types and views";
    // Made after the skip, so a skipped case touches no settings. Its destructor empties the store
    // even when an expectation below fails.
    SettingsStore store;
    c.fill(store);

    // Starting from the built-in names lets both outcomes show: a key that exists replaces the
    // whole list, even with nothing, and no key keeps it.
    Names experts = kBuiltIn;
    LoadExpertNames(experts);
    EXPECT_EQ(experts, c.names.value_or(kBuiltIn));
    EXPECT_EQ(ReadReportTitle(), c.title);
}

const std::string kLongest = Repeat("Ж", 259);  // with its terminator it fills the buffer

// The lambdas run inside the test body, each against that test's own store, so the rows share no
// settings and may run in any order. In NumberTakenByteForByte the value 0x00434241 lies in
// little-endian memory as 41 42 43 00, which reads as ABC up to the zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, Settings,
    ::testing::Values(
        SettingsCase{"NoKey", false, [](SettingsStore& s) { s.RemoveKey(); }, std::nullopt, ""},
        SettingsCase{"EmptyKey", false, [](SettingsStore& s) { s.CreateKey(); }, Names{}, ""},
        SettingsCase{"OnlyName2AndName4", false,
                     [](SettingsStore& s) {
                         // Written in reverse: the list follows the number in the name, not the
                         // order of writing, and the gaps at 1 and 3 close up.
                         s.SetText("Name4", "Квашнирин О.Е.");
                         s.SetText("Name2", "Тельчуков Д.Л.");
                     },
                     Names{"Тельчуков Д.Л.", "Квашнирин О.Е."}, ""},
        SettingsCase{"AllFourReplaceTheBuiltInNames", false,
                     [](SettingsStore& s) {
                         s.SetText("Name1", "Ёлкин А.Б.");
                         s.SetText("Name2", "Щукина В.Г.");
                         s.SetText("Name3", "Эйдельман Ю.Я.");
                         s.SetText("Name4", "Smith J.");
                     },
                     Names{"Ёлкин А.Б.", "Щукина В.Г.", "Эйдельман Ю.Я.", "Smith J."}, ""},
        SettingsCase{
            "TitleButNoNames", false,
            [](SettingsStore& s) { s.SetText("Title", "Бюро судебно-медицинской экспертизы"); },
            Names{}, "Бюро судебно-медицинской экспертизы"},
        SettingsCase{"LongestNameReadWholeLongerSkipped", false,
                     [](SettingsStore& s) {
                         // 259 characters pass and 260 do not. Name2 is skipped as if it were not
                         // there, and the 260 letters of Title give an empty title, not one cut to
                         // 259.
                         s.SetText("Name1", kLongest);
                         s.SetText("Name2", kLongest + "Ж");
                         s.SetText("Name3", "Короткий");  // the long value before does not limit it
                         s.SetText("Title", Repeat("T", 260));
                     },
                     Names{kLongest, "Короткий"}, ""},
        SettingsCase{"EmptyNameIsAnEntry", false,
                     [](SettingsStore& s) {
                         // An empty text is still present, unlike Name2 and Name4 here, so it
                         // takes a place in the list.
                         s.SetText("Name1", "");
                         s.SetText("Name3", "Третий");
                     },
                     Names{"", "Третий"}, ""},
        SettingsCase{"NumberTakenByteForByte", true,
                     [](SettingsStore& s) { s.SetDword("Name1", 0x00434241); }, Names{"ABC"}, ""},
        SettingsCase{"BinaryEndsWhereItsDataEnd", true,
                     [](SettingsStore& s) {
                         // With one buffer for all four names, the shorter values after this one
                         // would end in leftover Я bytes unless each were cut at the size its own
                         // read returned. In Name4 the zero ends the text sooner still: 41 00 42
                         // 43 gives A.
                         s.SetText("Name1", Repeat("Я", 200));  // leaves bytes in the buffer
                         s.SetBinary("Name2", "414243");        // no terminating zero
                         s.SetBinary("Name3", "");              // no data at all
                         s.SetBinary("Name4", "41004243");      // a zero inside
                     },
                     Names{Repeat("Я", 200), "ABC", "", "A"}, ""},
        // A 32-bit program reads HKLM\Software through the 32-bit view on 64-bit Windows, and
        // existing installations keep the key there.
        SettingsCase{"KeyOnlyInThe32BitView", true,
                     [](SettingsStore& s) {
                         // The view holds for all later changes until the next UseView, so both
                         // writes land in the 32-bit key.
                         s.UseView(SettingsStore::View::Bits32);
                         s.SetText("Name1", "Тридцать два");
                         s.SetText("Title", "Бюро (32)");
                     },
                     Names{"Тридцать два"}, "Бюро (32)"},
        SettingsCase{"KeyOnlyInThe64BitView", true,
                     [](SettingsStore& s) {
                         // The 32-bit view has no key here, so both reads must go on to the 64-bit
                         // one.
                         s.UseView(SettingsStore::View::Bits64);
                         s.SetText("Name2", "Шестьдесят четыре");
                         s.SetText("Title", "Бюро (64)");
                     },
                     Names{"Шестьдесят четыре"}, "Бюро (64)"},
        SettingsCase{"KeyInBothViewsThe32BitOneWinsWhole", true,
                     [](SettingsStore& s) {
                         // The 64-bit key holds Name1 and Title, the 32-bit key just Name2. Values
                         // are not merged across views: once the 32-bit key exists, what it lacks
                         // counts as absent, so the title reads empty.
                         s.UseView(SettingsStore::View::Bits64);
                         s.SetText("Name1", "Шестьдесят четыре");
                         s.SetText("Title", "Бюро (64)");
                         s.UseView(SettingsStore::View::Bits32);
                         s.SetText("Name2", "Тридцать два");
                     },
                     Names{"Тридцать два"}, ""},
        SettingsCase{"KeyInNeitherView", true,
                     [](SettingsStore& s) {
                         s.UseView(SettingsStore::View::Bits32);
                         s.RemoveKey();
                     },
                     std::nullopt, ""}),
    [](const auto& info) { return info.param.name; });

// Reads between the changes, so a title remembered from the first call would fail the second
// expectation. Remove leaves the key standing and RemoveKey takes it away; the title reads empty
// either way.
TEST(SettingsTitle, ReadAtEveryCallSoARemovedTitleReadsEmpty) {
    SettingsStore store;
    store.SetText("Title", "Ормелинское Обл. Бюро СМЭ");
    EXPECT_EQ(ReadReportTitle(), "Ормелинское Обл. Бюро СМЭ");
    store.SetText("Title", "Другое бюро");
    EXPECT_EQ(ReadReportTitle(), "Другое бюро");
    store.Remove("Title");
    EXPECT_EQ(ReadReportTitle(), "");
    store.RemoveKey();
    EXPECT_EQ(ReadReportTitle(), "");
}

#ifndef _WIN32
TEST(SettingsFile, UnquotedCommaComesBackAsWritten) {
    SettingsStore store;
    store.SetWritten("Name1", "Иванов, И.И.");
    // The comma does not split the value, the blanks at both ends go, and the semicolon starts a
    // comment.
    store.SetWritten("Title", "  Бюро СМЭ, отделение  ; a comment");
    Names experts;
    LoadExpertNames(experts);
    EXPECT_EQ(experts, Names{"Иванов, И.И."});
    EXPECT_EQ(ReadReportTitle(), "Бюро СМЭ, отделение");
}

// Files are merged value by value, unlike registry views: each value comes from the first folder
// that has it. Name2 is in both and the first wins; Name1 and Title are found in the second alone.
TEST(SettingsFile, EarlierFolderWinsAndNothingIsCreated) {
    namespace fs = std::filesystem;
    const fs::path first = fs::current_path() / "settings-first";
    const fs::path second = fs::current_path() / "settings-second";
    const fs::path missing = fs::current_path() / "settings-missing";
    // Folders left by an earlier run could hold other values, or make the missing one exist, so
    // all three go first.
    fs::remove_all(first);
    fs::remove_all(second);
    fs::remove_all(missing);
    fs::create_directories(first / "Zelmor");
    fs::create_directories(second / "Zelmor");
    std::ofstream(first / "Zelmor" / "Quentaril.conf") << "Name2=Второй из первой\n";
    std::ofstream(second / "Zelmor" / "Quentaril.conf")
        << "Name1=Первый\nName2=Второй\nTitle=Бюро\n";
    // An absent folder and a relative path stand before the real ones and must both be passed
    // over. The variable keeps this value after the test; a SettingsStore made later sets its own.
    const std::string dirs =
        missing.string() + ":relative:" + first.string() + ":" + second.string();
    ::setenv("XDG_CONFIG_DIRS", dirs.c_str(), 1);

    Names experts;
    LoadExpertNames(experts);
    EXPECT_EQ(experts, (Names{"Первый", "Второй из первой"}));
    EXPECT_EQ(ReadReportTitle(), "Бюро");
    EXPECT_FALSE(fs::exists(missing));  // read-only: no folder or file ever appears

    // A folder where the file should be is no settings file.
    fs::remove_all(second);
    fs::create_directories(second / "Zelmor" / "Quentaril.conf");
    // Now neither folder has a settings file, so the built-in names must survive the load.
    fs::remove(first / "Zelmor" / "Quentaril.conf");
    experts = kBuiltIn;
    LoadExpertNames(experts);
    EXPECT_EQ(experts, kBuiltIn);
    EXPECT_EQ(ReadReportTitle(), "");
}
#endif

}  // namespace

#ifndef _WIN32
namespace {

// Writes the settings file of the store, which points the reader at the test's folder, byte
// for byte.
void WriteSettingsFile(SettingsStore& store, const std::string& bytes) {
    namespace fs = std::filesystem;
    // CreateKey makes the folder along with the file; without the folder the stream below would
    // fail to open and say nothing. A later change through the store would write over these bytes.
    store.CreateKey();
    const fs::path file = fs::current_path() / "settings-store" / "Zelmor" / "Quentaril.conf";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One overlong value drops out alone: the names on the lines before and after it are still read.
TEST(HostileSettings, AMegabyteTitleCountsAsAbsent) {
    SettingsStore store;
    WriteSettingsFile(store,
                      "Name1=Первый\nTitle=" + std::string(1 << 20, 'T') + "\nName2=Второй\n");
    Names experts;
    LoadExpertNames(experts);
    EXPECT_EQ(experts, (Names{"Первый", "Второй"}));
    EXPECT_EQ(ReadReportTitle(), "");
}

TEST(HostileSettings, ControlCharactersAreKeptAsText) {
    SettingsStore store;
    // The literal is broken before the b because a hex escape takes in all hex digits that follow
    // it, and b is one.
    WriteSettingsFile(store, std::string("Name1=a\x01\x02\x1b\x7f"
                                         "b\nTitle=\x7f\n",
                                         22));
    Names experts;
    LoadExpertNames(experts);
    EXPECT_EQ(experts, (Names{std::string("a\x01\x02\x1b\x7f"
                                          "b")}));
    EXPECT_EQ(ReadReportTitle(), "\x7f");
}

TEST(HostileSettings, BinaryJunkNeverBreaksTheReader) {
    // With a fixed seed mt19937 gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string junk(1 << 16, '\0');
    for (char& c : junk)
        c = static_cast<char>(rng());
    SettingsStore store;
    WriteSettingsFile(store, junk + "\nTitle=после мусора\n" + junk);
    Names experts;
    LoadExpertNames(experts);
    // The junk may or may not yield names. Any that come out keep to 259 characters, which at four
    // UTF-8 bytes each is 1036, below the 1040 allowed here.
    for (const std::string& name : experts)
        EXPECT_LT(name.size(), 260u * 4);
    EXPECT_EQ(ReadReportTitle(), "после мусора");
}

TEST(HostileSettings, AFileTooLargeToBeSettingsIsNoSettings) {
    SettingsStore store;
    // The two values are well formed and the 17 MiB after them are one comment line, so the size
    // alone makes the file count as none.
    WriteSettingsFile(store, "Name1=Первый\nTitle=Бюро\n" + std::string(17 << 20, '#'));
    Names experts = kBuiltIn;
    LoadExpertNames(experts);
    EXPECT_EQ(experts, kBuiltIn);
    EXPECT_EQ(ReadReportTitle(), "");
}

}  // namespace
#endif
