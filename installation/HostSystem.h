#pragma once

// What the installation check asks of the system it runs on; one implementation per platform.

#include <filesystem>
#include <string>

namespace vertebra {

// The running program's own file, links resolved; empty when the system cannot tell.
std::filesystem::path RunningProgram();

// Whether `file` is the very file standard output writes to (the record the caller asked for,
// which may lie in the installation's folder).
bool IsStandardOutput(const std::filesystem::path& file);

// The operating system, its version and the machine, for a record: "Debian GNU/Linux 12
// (bookworm); Linux 6.1.0-18-amd64 x86_64", "Windows 10.0.19045 x64".
std::string SystemDescription();

// The date and time now, local, with their offset from UTC: "13.12.2026 05:52:10 (UTC+03:00)".
std::string LocalTimeText();

}  // namespace vertebra
