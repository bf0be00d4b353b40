/*
 * Makes a path of a command-line argument without converting its bytes.
 */
#include "tools/Arguments.h"

namespace vertebra {

std::filesystem::path PathOfArgument(const char* argument) {
    return argument;
}

}  // namespace vertebra
