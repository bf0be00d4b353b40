/*
 * Answers the installation check's questions from /proc, the os-release files and the C library.
 * The functions share no state, and a failed lookup gives an empty path, false or a fallback text
 * rather than an exception.
 */
#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "installation/HostSystem.h"

namespace vertebra {

std::filesystem::path RunningProgram() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program;
}

bool IsStandardOutput(const std::filesystem::path& file) {
    struct stat output {};
    struct stat other {};
    // Device and inode together identify a file, so another spelling, a link or a hard link still
    // matches. A pipe or terminal as output never does.
    return fstat(1, &output) == 0 && S_ISREG(output.st_mode) && stat(file.c_str(), &other) == 0 &&
           output.st_dev == other.st_dev && output.st_ino == other.st_ino;
}

std::string SystemDescription() {
    std::string description;
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("PRETTY_NAME=")) continue;
            description = line.substr(12);
            if (description.size() >= 2 && description.front() == '"' && description.back() == '"')
                description = description.substr(1, description.size() - 2);
            break;
        }
        // The second file is tried when the first is absent or gives no name.
        if (!description.empty()) break;
    }
    utsname names;
    if (uname(&names) == 0) {
        if (!description.empty()) description += "; ";
        description += std::string(names.sysname) + ' ' + names.release + ' ' + names.machine;
    }
    return description.empty() ? "неизвестна" : description;
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    // Seconds east of UTC become minutes: 10800 gives 180, printed +03:00. The sign is printed
    // apart, or -30 minutes would lose it in the zero hours.
    const long offset = local.tm_gmtoff / 60;
    char zone[32];
    std::snprintf(zone, sizeof zone, " (UTC%c%02ld:%02ld)", offset < 0 ? '-' : '+',
                  (offset < 0 ? -offset : offset) / 60, (offset < 0 ? -offset : offset) % 60);
    return std::string(text) + zone;
}

}  // namespace vertebra
