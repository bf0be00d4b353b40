// The Windows installer as a bureau's administrator uses it: silently, per machine, with the
// installation settings on msiexec's command line; then upgraded in place and removed. Each test
// starts from a machine without the program and without settings.

#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>
#include <string>
#include <vector>

#include "PageWords.h"
#include "PrivateSpooler.h"
#include "QStringPrinter.h"
#include "SettingsStore.h"
#include "settings/Settings.h"

namespace {

const QString ProgramFolder = QStringLiteral("C:/Program Files/Vertebra");
const wchar_t* const WindowTitle = L"Установление половой принадлежности I поясничного позвонка";
const wchar_t* const ShortcutName = L"Установление пола по I поясничному позвонку.lnk";
const wchar_t* const GuideShortcutName = L"Руководство пользователя.lnk";

QString Environment(const char* name) {
    return QDir::fromNativeSeparators(qEnvironmentVariable(name));
}

// Runs a command line as given, as an administrator types it; its exit status.
DWORD Run(std::wstring line) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "cannot run the command, error " << GetLastError();
        return ~DWORD(0);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

std::wstring Msi(const char* variable) {
    return QDir::toNativeSeparators(Environment(variable)).toStdWString();
}

// msiexec /i PACKAGE /qn PROPERTIES, the properties written as msiexec reads them.
DWORD Install(const std::wstring& package, const std::wstring& properties = {}) {
    return Run(L"msiexec /i \"" + package + L"\" /qn" +
               (properties.empty() ? L"" : L" " + properties));
}

DWORD Uninstall(const std::wstring& package) {
    return Run(L"msiexec /x \"" + package + L"\" /qn");
}

// The installed programs' entries named Vertebra: their versions.
std::vector<std::wstring> InstalledVersions() {
    std::vector<std::wstring> versions;
    HKEY uninstall = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                      KEY_READ | KEY_WOW64_64KEY, &uninstall) != ERROR_SUCCESS) {
        return versions;
    }
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(uninstall, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        wchar_t text[256] = {};
        DWORD size = sizeof text;
        if (RegGetValueW(uninstall, name, L"DisplayName", RRF_RT_REG_SZ, nullptr, text, &size) !=
                ERROR_SUCCESS ||
            std::wstring(text) != L"Vertebra") {
            continue;
        }
        wchar_t publisher[256] = {};
        size = sizeof publisher;
        RegGetValueW(uninstall, name, L"Publisher", RRF_RT_REG_SZ, nullptr, publisher, &size);
        EXPECT_EQ(std::wstring(publisher), L"Vertebra");
        size = sizeof text;
        if (RegGetValueW(uninstall, name, L"DisplayVersion", RRF_RT_REG_SZ, nullptr, text, &size) ==
            ERROR_SUCCESS) {
            versions.push_back(text);
        }
    }
    RegCloseKey(uninstall);
    return versions;
}

// The per-machine Start menu's programs; Wine's installer puts a per-machine shortcut into the
// user's own, so there under Wine.
QString StartMenuShortcut(const wchar_t* name = ShortcutName) {
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, wine ? CSIDL_PROGRAMS : CSIDL_COMMON_PROGRAMS, nullptr,
                     SHGFP_TYPE_CURRENT, folder);
    return QDir::fromNativeSeparators(QString::fromWCharArray(folder)) + QLatin1Char('/') +
           QString::fromWCharArray(name);
}

// The files of a folder with their sizes, by their places in it.
QStringList Files(const QString& folder) {
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo file(it.next());
        files << QDir(folder).relativeFilePath(file.filePath()) + QLatin1Char(' ') +
                     QString::number(file.size());
    }
    files.sort();
    return files;
}

std::vector<std::string> Experts() {
    std::vector<std::string> experts{"built in"};
    vertebra::LoadExpertNames(experts);
    return experts;
}

class Installer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_package.empty());
        Uninstall(Msi("VERTEBRA_TEST_NEWER_MSI"));
        Uninstall(m_package);
        ASSERT_TRUE(InstalledVersions().empty());
    }
    void TearDown() override {
        Uninstall(Msi("VERTEBRA_TEST_NEWER_MSI"));
        Uninstall(m_package);
    }

    const std::wstring m_package = Msi("VERTEBRA_TEST_MSI");
    SettingsStore m_settings;  // no settings before, none left after
};

TEST_F(Installer, SilentInstallPutsEveryFileTheShortcutAndTheEntryInPlace) {
    ASSERT_EQ(Install(m_package,
                      L"NAME1=\"Ровнягин К.С.\" NAME3=\"Тельчуков Д.Л.\" "
                      L"TITLE=\"Бюро СМЭ Ормелинской области\""),
              0u);
    EXPECT_EQ(Files(ProgramFolder), Files(Environment("VERTEBRA_TEST_FOLDER")));
    // The installation checks itself: every file as its list has it, every known answer.
    EXPECT_EQ(::Run(L"\"" + QDir::toNativeSeparators(ProgramFolder).toStdWString() +
                    L"\\vertebra-grade.exe\" --validate"),
              0u);
    EXPECT_TRUE(QFileInfo::exists(StartMenuShortcut())) << StartMenuShortcut().toStdString();
    EXPECT_TRUE(QFileInfo::exists(StartMenuShortcut(GuideShortcutName)))
        << StartMenuShortcut(GuideShortcutName).toStdString();
    EXPECT_EQ(InstalledVersions(),
              std::vector{Environment("VERTEBRA_TEST_VERSION").toStdWString()});
    // Written where the program looks first, and read by it as it reads them.
    EXPECT_EQ(Experts(), (std::vector<std::string>{"Ровнягин К.С.", "Тельчуков Д.Л."}));
    EXPECT_EQ(vertebra::ReadReportTitle(), "Бюро СМЭ Ормелинской области");
}

// The installed program, started as from its shortcut: its Print button prints the heading
// given and the first name given as the expert.
TEST_F(Installer, InstalledProgramPrintsTheSettingsGiven) {
    PrivateSpooler spooler;
    ASSERT_TRUE(spooler.Configured());
    ASSERT_TRUE(spooler.Restart());
    ASSERT_EQ(Install(m_package, L"NAME1=\"Сарминов И.П.\" TITLE=\"Бюро СМЭ Ормелинской области\""),
              0u);
    const std::wstring program = QDir::toNativeSeparators(ProgramFolder).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = L"\"" + program + L"\\vertebra.exe\"";
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               program.c_str(), &startup, &process));
    HWND window = nullptr;
    while (!(window = FindWindowW(nullptr, WindowTitle)) || !IsWindowVisible(window))
        QTest::qWait(50);
    QTest::qWait(200);  // its first paint, before the click reaches it

    // "Печать" stands at (424, 54) in the window, 97 by 24.
    POINT button{424 + 48, 54 + 12};
    ClientToScreen(window, &button);
    SetForegroundWindow(window);
    SetCursorPos(button.x, button.y);
    INPUT click[2] = {};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof(INPUT));

    const std::vector<PrintJob> jobs = spooler.WaitFor(1);
    ASSERT_EQ(jobs.size(), 1u);
    const std::vector<PdfWord> words = WordsOf(jobs[0].data);
    EXPECT_EQ(WordsIn(words, 80, 48, 800, 67),
              QStringList({"Бюро", "СМЭ", "Ормелинской", "области"}));
    EXPECT_EQ(WordsIn(words, 470, 760, 700, 780), QStringList({"Сарминов", "И.П."}));

    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    EXPECT_EQ(status, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

TEST_F(Installer, NewerVersionReplacesTheOlderInPlace) {
    ASSERT_EQ(Install(m_package, L"NAME1=\"Ровнягин К.С.\""), 0u);
    ASSERT_EQ(Install(Msi("VERTEBRA_TEST_NEWER_MSI")), 0u);
    // One entry, the newer one, every file in place and no other.
    EXPECT_EQ(InstalledVersions(),
              std::vector{Environment("VERTEBRA_TEST_NEWER_VERSION").toStdWString()});
    EXPECT_EQ(Files(ProgramFolder), Files(Environment("VERTEBRA_TEST_FOLDER")));
    EXPECT_TRUE(QFileInfo::exists(StartMenuShortcut()));
    // Given nothing, the newer one keeps the bureau's settings.
    EXPECT_EQ(Experts(), std::vector<std::string>{"Ровнягин К.С."});
    // The older one refuses to go over it, and leaves it as it is.
    EXPECT_NE(Install(m_package), 0u);
    EXPECT_EQ(InstalledVersions(),
              std::vector{Environment("VERTEBRA_TEST_NEWER_VERSION").toStdWString()});
    EXPECT_EQ(Files(ProgramFolder), Files(Environment("VERTEBRA_TEST_FOLDER")));
    // Removing it leaves nothing of either.
    ASSERT_EQ(Uninstall(Msi("VERTEBRA_TEST_NEWER_MSI")), 0u);
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder));
    EXPECT_TRUE(InstalledVersions().empty());
}

// What an administrator set is the bureau's: installing without settings leaves it exactly as it
// is, and removing the program leaves it too.
TEST_F(Installer, SettingsFoundStayThroughInstallAndUninstall) {
    m_settings.UseView(SettingsStore::View::Bits32);
    m_settings.SetText("Name2", "Новиков А.А.");
    m_settings.SetText("Title", "Прежний заголовок");
    ASSERT_EQ(Install(m_package), 0u);
    EXPECT_EQ(Experts(), std::vector<std::string>{"Новиков А.А."});
    EXPECT_EQ(vertebra::ReadReportTitle(), "Прежний заголовок");
    ASSERT_EQ(Uninstall(m_package), 0u);
    EXPECT_EQ(Experts(), std::vector<std::string>{"Новиков А.А."});
    EXPECT_EQ(vertebra::ReadReportTitle(), "Прежний заголовок");
}

// Uninstalling removes every file, the folder, the shortcut and the entry; the settings it wrote
// stay for a later installation, beside those it found.
TEST_F(Installer, UninstallingRemovesTheProgramAndKeepsTheSettings) {
    m_settings.UseView(SettingsStore::View::Bits32);
    m_settings.SetText("Name2", "Новиков А.А.");
    ASSERT_EQ(Install(m_package, L"NAME1=\"Ровнягин К.С.\""), 0u);
    EXPECT_EQ(Experts(), (std::vector<std::string>{"Ровнягин К.С.", "Новиков А.А."}));
    ASSERT_EQ(Uninstall(m_package), 0u);
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder));
    EXPECT_FALSE(QFileInfo::exists(StartMenuShortcut()));
    EXPECT_FALSE(QFileInfo::exists(StartMenuShortcut(GuideShortcutName)));
    EXPECT_TRUE(InstalledVersions().empty());
    EXPECT_EQ(Experts(), (std::vector<std::string>{"Ровнягин К.С.", "Новиков А.А."}));
}

// Values as msiexec's command line takes them (Cyrillic, an apostrophe; a double quote is written
// twice inside a quoted value on Windows, which Wine's msiexec does not read); a value the program
// cannot read (260 characters and more) is written but ignored, as any such value is.
TEST_F(Installer, PropertyValuesAsTheProgramReadsThem) {
    const std::wstring longest(259, L'Щ'), tooLong(260, L'Щ');
    ASSERT_EQ(Install(m_package, L"NAME1=\"" + longest + L"\" NAME2=\"" + tooLong +
                                     L"\" NAME3=\"О'Брайен Ю.Ю.\" TITLE=\"Бюро «СМЭ» N°1\""),
              0u);
    const std::string expertLongest = QString::fromStdWString(longest).toStdString();
    EXPECT_EQ(Experts(), (std::vector<std::string>{expertLongest, "О'Брайен Ю.Ю."}));
    EXPECT_EQ(vertebra::ReadReportTitle(), "Бюро «СМЭ» N°1");
}

}  // namespace
