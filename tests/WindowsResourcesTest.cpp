// The Windows programs carry the icon MAINICON (one 32 x 32 image in 16 colours) and their
// version information, read back the way Explorer reads them.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The program of that file name among those the test is given, '|'-separated.
std::wstring Program(const std::wstring& fileName) {
    // An unset variable gives null, which is treated as an empty list and so ends in an empty
    // result.
    const wchar_t* given = _wgetenv(L"VERTEBRA_TEST_PROGRAMS");
    std::wstring list = given ? given : L"";
    // The match below accepts only a backslash before the file name, so forward slashes are
    // converted first.
    for (wchar_t& c : list) {
        if (c == L'/') c = L'\\';
    }
    std::size_t start = 0;
    while (start <= list.size()) {
        // After the last separator find gives npos, which min cuts to the list's size. For "a|b"
        // the items are 0..1 and 2..3; start then becomes 4, past the size of 3, and the loop
        // ends.
        const std::size_t end = std::min(list.find(L'|', start), list.size());
        const std::wstring path = list.substr(start, end - start);
        // The name must be the whole path or follow a backslash: "out\my-vertebra.exe" does not
        // match "vertebra.exe". The comparison is case-sensitive.
        if (path.size() >= fileName.size() &&
            path.compare(path.size() - fileName.size(), fileName.size(), fileName) == 0 &&
            (path.size() == fileName.size() || path[path.size() - fileName.size() - 1] == L'\\'))
            return path;
        start = end + 1;
    }
    return {};
}

struct ProgramCase {
    const char* name;
    const wchar_t* file;
    const wchar_t* description;
    bool window;  // built only with the GUI
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowsResources : public ::testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override {
        m_program = Program(GetParam().file);
        // Only the GUI program may be absent; a missing batch tool fails. Either way the test body
        // does not run, so the tests can rely on a non-empty path.
        if (m_program.empty() && GetParam().window) GTEST_SKIP() << "the window is not built";
        ASSERT_FALSE(m_program.empty()) << "VERTEBRA_TEST_PROGRAMS names no " << GetParam().name;
    }
    std::wstring m_program;
};

#pragma pack(push, 2)
// Packed to two bytes, an entry takes 14 bytes and the first one starts at offset 6, as in the
// resource. Default alignment would pad the entry to 16 and move it to offset 8.
struct IconDirectoryEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct IconDirectory {
    WORD reserved, type, count;
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

TEST_P(WindowsResources, MainIconIs32By32In16Colours) {
    // Loading as a data file gives access to the resources without running the program's code or
    // resolving its imports.
    HMODULE module = LoadLibraryExW(m_program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << GetLastError();
    HRSRC found = FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14));  // a group icon
    ASSERT_NE(found, nullptr);
    const auto* directory =
        static_cast<const IconDirectory*>(LockResource(LoadResource(module, found)));
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->type, 1);
    // Fatal, because the entry read next exists only if the count is at least one.
    ASSERT_EQ(directory->count, 1);
    EXPECT_EQ(directory->entries[0].width, 32);
    EXPECT_EQ(directory->entries[0].height, 32);
    EXPECT_EQ(directory->entries[0].colourCount, 16);
    EXPECT_EQ(directory->entries[0].bitCount, 4);
    FreeLibrary(module);
}

TEST_P(WindowsResources, VersionInformation) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(m_program.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(m_program.c_str(), 0, size, data.data()));
    // Looks in one language and code page block only. A missing string comes back empty, so the
    // expectation fails instead of reading a null pointer.
    auto value = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT length = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\041904E3\\") + name;
        if (!VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&text), &length))
            return std::wstring();
        return std::wstring(text);
    };
    EXPECT_EQ(value(L"ProductName"), L"Vertebra");
    EXPECT_EQ(value(L"ProductVersion"), L"1.0.0");
    EXPECT_EQ(value(L"OriginalFilename"), GetParam().file);
    EXPECT_EQ(value(L"FileDescription"), GetParam().description);
}

// A GUI program opens no console window; the batch tool is a console program.
TEST_P(WindowsResources, Subsystem) {
    HMODULE module = LoadLibraryExW(m_program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // A data file handle is the mapping address with a low bit set as a mark; clearing the two
    // lowest bits gives the base, as 0x10001 becomes 0x10000.
    const auto* base =
        reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(module) & ~ULONG_PTR(3));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    // Wrapped in a wstring to compare the characters, not the pointers.
    EXPECT_EQ(nt->OptionalHeader.Subsystem, std::wstring(GetParam().file) == L"vertebra.exe"
                                                ? IMAGE_SUBSYSTEM_WINDOWS_GUI
                                                : IMAGE_SUBSYSTEM_WINDOWS_CUI);
    FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WindowsResources,
    ::testing::Values(ProgramCase{"Window", L"vertebra.exe",
                                  L"Установление пола по I поясничному позвонку", true},
                      ProgramCase{"BatchTool", L"vertebra-grade.exe",
                                  L"Пакетная оценка размеров I поясничного позвонка", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
