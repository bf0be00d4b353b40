#pragma once

#include <optional>
#include <string_view>

#include "signature/DetachedSignature.h"

namespace vertebra {

// Asks for a password on the terminal, PROMPT on standard error, without showing what is
// typed, and gives back the line typed. Nothing when there is no terminal to ask on (standard
// input is a file or a pipe) or reading fails.
std::optional<Secret> AskPassword(std::string_view prompt);

}  // namespace vertebra
