#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <vector>

#include "tools/PasswordPrompt.h"

namespace vertebra {
namespace {

// The terminal as it was, given back when the program is stopped at the prompt (Ctrl+C, a
// kill), so that the user's shell does not go on without echo.
termios g_shown{};

extern "C" void RestoreTerminalAndDie(int signal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_shown);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

std::optional<Secret> AskPassword(std::string_view prompt) {
    if (isatty(STDIN_FILENO) != 1) return std::nullopt;
    termios shown{};
    if (tcgetattr(STDIN_FILENO, &shown) != 0) return std::nullopt;
    termios hidden = shown;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    g_shown = shown;
    const int stops[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (int stop : stops)
        std::signal(stop, RestoreTerminalAndDie);
    std::cerr << prompt << std::flush;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) != 0) {
        for (int stop : stops)
            std::signal(stop, SIG_DFL);
        return std::nullopt;
    }
    // Read byte by byte into memory of our own, wiped after: no stdio buffer keeps the line.
    std::vector<char> typed;
    typed.reserve(256);
    char c = 0;
    bool ended = false;
    while (typed.size() < 255) {
        const ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got != 1) break;
        if (c == '\n' || c == '\r') {
            ended = true;
            break;
        }
        typed.push_back(c);
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
    for (int stop : stops)
        std::signal(stop, SIG_DFL);
    std::cerr << '\n';
    std::optional<Secret> password;
    if (ended) password.emplace(std::string_view(typed.data(), typed.size()));
    WipeMemory(typed.data(), typed.size());
    WipeMemory(&c, 1);
    return password;
}

}  // namespace vertebra
