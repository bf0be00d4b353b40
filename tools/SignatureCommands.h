#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// vertebra-grade's --sign and --verify: the arguments as given, the library's answers written
// for a person and a script.
namespace vertebra {

struct SignArguments {
    std::filesystem::path file;
    std::filesystem::path pkcs12;
    std::optional<std::filesystem::path> passwordFile;  // none: asked on the terminal
    std::string thumbprint;                             // Windows: the user's store instead
};

// Writes FILE.sig; 0 when it is written whole, 2 with the reason on ERR otherwise.
int SignCommand(const SignArguments& arguments, std::ostream& out, std::ostream& err);

// Checks SIGNATURE (FILE.sig when not given) against FILE and writes what was found, one fact a
// line; 0 valid and trusted, 1 not valid or not trusted (each reason named), 2 nothing to check.
int VerifyCommand(const std::filesystem::path& file,
                  const std::optional<std::filesystem::path>& signature,
                  const std::vector<std::filesystem::path>& caFiles, std::ostream& out,
                  std::ostream& err);

}  // namespace vertebra
