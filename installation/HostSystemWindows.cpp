/*
 * Answers the installation check's questions through the Windows API, with functions that share no
 * state. Paths and files are handled through wide-character calls, and file identity is decided by
 * what the system reports about open handles, not by comparing names. The system description is
 * built up in pieces, so a piece that cannot be found is left out and the rest still stands.
 */
#include <windows.h>

#include <cstdio>
#include <string>

#include "installation/HostSystem.h"

namespace vertebra {

std::filesystem::path RunningProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return {};
        // A cut name returns the full buffer size, so only a strictly smaller length proves the
        // path complete; resizing then drops the unused zeros.
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path);
        }
        path.resize(path.size() * 2);  // a long path: the name was cut
    }
}

bool IsStandardOutput(const std::filesystem::path& file) {
    BY_HANDLE_FILE_INFORMATION output{};
    if (!GetFileInformationByHandle(GetStdHandle(STD_OUTPUT_HANDLE), &output)) return false;
    // Access 0 asks for the file's attributes without reading its data, and the wide sharing flags
    // let other users keep it open. The backup flag lets a directory be opened too.
    const HANDLE handle =
        CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION other{};
    const bool known = GetFileInformationByHandle(handle, &other);
    CloseHandle(handle);
    // The volume serial number and both halves of the file index must agree, since an index is
    // unique only within its volume.
    return known && output.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           output.nFileIndexHigh == other.nFileIndexHigh &&
           output.nFileIndexLow == other.nFileIndexLow;
}

std::string SystemDescription() {
    // GetVersionEx tells a program without a manifest an older Windows than it runs on;
    // ntdll's own call tells the truth.
    using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
    using WineVersionCall = const char*(CDECL*)();
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    std::string description = "Windows";
    OSVERSIONINFOW version{};
    // The call needs the structure's size filled in beforehand.
    version.dwOSVersionInfoSize = sizeof version;
    if (ntdll) {
        const auto rtlGetVersion = reinterpret_cast<RtlGetVersionCall>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
        if (rtlGetVersion && rtlGetVersion(&version) == 0) {
            description += ' ' + std::to_string(version.dwMajorVersion) + '.' +
                           std::to_string(version.dwMinorVersion) + '.' +
                           std::to_string(version.dwBuildNumber);
        }
    }
    SYSTEM_INFO system;
    // The native call reports the real machine even to a 32-bit program running on 64-bit Windows.
    GetNativeSystemInfo(&system);
    description += system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ? " x64" : "";
    // A record made under Wine says so: it is not a Windows the bureau validated on.
    if (ntdll) {
        // Wine's ntdll exports this name and Windows' own does not, so a null result means no note
        // is added.
        const auto wineVersion = reinterpret_cast<WineVersionCall>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
        if (wineVersion) description += std::string(" (Wine ") + wineVersion() + ')';
    }
    return description;
}

std::string LocalTimeText() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    TIME_ZONE_INFORMATION zone;
    const DWORD kind = GetTimeZoneInformation(&zone);
    long bias = zone.Bias;  // minutes to add to local time to get UTC
    if (kind == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
    if (kind == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
    // Bias runs opposite to the printed offset: a bias of 300 with a daylight bias of -60 gives
    // 240, hence -240 and UTC-04:00.
    const long offset = -bias;
    char text[64];
    std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u:%02u (UTC%c%02ld:%02ld)", local.wDay,
                  local.wMonth, local.wYear, local.wHour, local.wMinute, local.wSecond,
                  offset < 0 ? '-' : '+', (offset < 0 ? -offset : offset) / 60,
                  (offset < 0 ? -offset : offset) % 60);
    return text;
}

}  // namespace vertebra
