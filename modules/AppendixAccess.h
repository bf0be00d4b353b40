#pragma once

// What the programs need of a saved file besides their own work: reading the case out of a saved
// appendix (case/AppendixFile.h), and a file's detached signature checked against the system's
// trusted roots or made (signature/DetachedSignature.h). They need large libraries that starting
// a program does not: qpdf and what it loads for reading, the system's cryptography for
// signatures. On Linux each lives in a module of its own, loaded at its first use
// (ModuleLoader.h): the window opening an unsigned appendix loads no cryptography, and
// vertebra-grade grading a text file loads no PDF library. On Windows, where they are linked in
// statically and cost nothing to start, they are called directly. One implementation each.
//
// A module that cannot be loaded gives, for reading, NoReader with the module and the system's
// reason in the detail; for checking, NothingToCheck with it as the problem; for signing, no
// signature with it as the error (the key's password wiped all the same). Never throws.

#include <filesystem>

#include "case/AppendixFile.h"
#include "signature/DetachedSignature.h"

namespace vertebra {

AppendixReadResult ReadSavedAppendix(const std::filesystem::path& path);

SignatureCheck CheckSavedSignature(const std::filesystem::path& file,
                                   const std::filesystem::path& signature);
SignOutcome SignSavedFile(const std::filesystem::path& file, const std::filesystem::path& signature,
                          SigningKey& key);

// Begins loading what reading needs on a thread of its own, for a program started to open an
// appendix, while it builds its window; the first reading then waits for it only as long as it
// still runs. Calling it again does nothing.
void PrepareAppendixReader();

}  // namespace vertebra
