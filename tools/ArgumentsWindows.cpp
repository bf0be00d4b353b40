/*
 * Makes a path of a command-line argument by converting it from the ANSI code page to UTF-16.
 */
#include <windows.h>

#include <string>

#include "tools/Arguments.h"

namespace vertebra {

std::filesystem::path PathOfArgument(const char* argument) {
    const int length = MultiByteToWideChar(CP_ACP, 0, argument, -1, nullptr, 0);
    if (length <= 0) return argument;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, argument, -1, wide.data(), length);
    // Passing -1 made the length count the terminating zero, which must not stay in the path.
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

}  // namespace vertebra
