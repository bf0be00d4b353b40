/*
 * Reads one line from the console with echo switched off and returns it as UTF-8. The console's
 * mode is saved before the prompt and put back right after the read, whether or not it succeeded,
 * and both text buffers are wiped before returning.
 */
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/PasswordPrompt.h"

namespace vertebra {

std::optional<Secret> AskPassword(std::string_view prompt) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD shown = 0;
    // GetConsoleMode fails for a file or a pipe, so it also serves as the test for a console.
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &shown)) return std::nullopt;
    std::cerr << prompt << std::flush;
    SetConsoleMode(input, shown & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::vector<wchar_t> typed(256, L'\0');
    DWORD got = 0;
    const BOOL read = ReadConsoleW(input, typed.data(), 255, &got, nullptr);
    SetConsoleMode(input, shown);
    std::cerr << '\n';
    std::optional<Secret> password;
    std::size_t length = got;
    while (length > 0 && (typed[length - 1] == L'\n' || typed[length - 1] == L'\r'))
        --length;
    // A shorter length means a line end was read. A line that fills all 255 units without one is
    // refused, not cut; an empty line gives an empty password.
    if (read && length < got) {
        // The key's password as UTF-8, which is how a PKCS#12 file's password is taken.
        const int size = WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(length),
                                             nullptr, 0, nullptr, nullptr);
        std::vector<char> bytes(static_cast<std::size_t>(size > 0 ? size : 0));
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(length), bytes.data(),
                                size, nullptr, nullptr);
        password.emplace(std::string_view(bytes.data(), bytes.size()));
        WipeMemory(bytes.data(), bytes.size());
    }
    WipeMemory(reinterpret_cast<char*>(typed.data()), typed.size() * sizeof(wchar_t));
    return password;
}

}  // namespace vertebra
