#pragma once

#include <filesystem>

namespace vertebra {

// A file named on the command line as a path: its bytes on Linux; on Windows, where the
// arguments come in the ANSI code page, that code page's characters ("отчёт.pdf" included).
std::filesystem::path PathOfArgument(const char* argument);

}  // namespace vertebra
