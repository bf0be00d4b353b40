/*
 * Turns command-line arguments into wide paths, and loads the report DLL from the program's own
 * folder, looks up its entry point and calls it with the completed request. A step that fails ends
 * the call with its reason as text.
 */
#include <windows.h>

#include "installation/HostSystem.h"
#include "tools/StudyReportModule.h"

namespace vertebra {

namespace {

// Goes through UTF-8 because path::string() on Windows converts to the ANSI code page, which
// cannot hold every file name.
std::string Shown(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::filesystem::path PathOfArgument(const char* argument) {
    // With -1 the length counts the closing null: "a.pdf" gives 6, and the resize below cuts the
    // text back to 5.
    const int length = MultiByteToWideChar(CP_ACP, 0, argument, -1, nullptr, 0);
    if (length <= 0) return argument;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, argument, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

std::string WriteStudyReport(StudyReportRequest request) {
    const std::filesystem::path program = RunningProgram();
    if (program.empty()) return "the system does not tell where this program is";
    const std::filesystem::path module = program.parent_path() / "vertebra-study-report.dll";
    // Qt's libraries are found beside the module, not on the search path.
    HMODULE handle =
        LoadLibraryExW(module.c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (handle == nullptr) {
        return "the report's module " + Shown(module) + " cannot be loaded: Windows error " +
               std::to_string(GetLastError());
    }
    const auto write = reinterpret_cast<WriteStudyReportFunction>(
        reinterpret_cast<void*>(GetProcAddress(handle, WriteStudyReportSymbol)));
    if (write == nullptr) return "the report's module " + Shown(module) + " is not this program's";
    // Windows always has a desktop to draw on, a server's too.
    request.qtPlatform = "windows";
    // Both fields are set here, over whatever the caller left in them.
    request.programFolder = program.parent_path();
    std::string error;
    write(request, error);
    return error;
}

}  // namespace vertebra
