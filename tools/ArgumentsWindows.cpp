#include <windows.h>

#include "tools/StudyReportModule.h"

namespace vertebra {

namespace {

std::string Shown(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::filesystem::path PathOfArgument(const char* argument) {
    const int length = MultiByteToWideChar(CP_ACP, 0, argument, -1, nullptr, 0);
    if (length <= 0) return argument;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, argument, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

ReportModule LoadReportModule(const std::filesystem::path& programFolder, std::string& error) {
    const std::filesystem::path module = programFolder / "vertebra-study-report.dll";
    // Qt's libraries are found beside the module, not on the search path.
    HMODULE handle =
        LoadLibraryExW(module.c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (handle == nullptr) {
        error = "the report's module " + Shown(module) + " cannot be loaded: Windows error " +
                std::to_string(GetLastError());
        return {};
    }
    const auto write = reinterpret_cast<WriteStudyReportFunction>(
        reinterpret_cast<void*>(GetProcAddress(handle, WriteStudyReportSymbol)));
    if (write == nullptr) {
        error = "the report's module " + Shown(module) + " is not this program's";
        return {};
    }
    // Windows always has a desktop to draw on, a server's too.
    return {write, "windows"};
}

}  // namespace vertebra
