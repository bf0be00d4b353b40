#pragma once

// What the window needs of a saved file: reading the case out of a saved appendix
// (case/AppendixFile.h), and a saved file's detached signature, checked or made
// (signature/DetachedSignature.h). They need large libraries that starting the window does not:
// qpdf and its own for reading, the system's cryptography for signatures. On Linux each lives in
// a module of its own, loaded at its first use, beside the study report's: opening an unsigned
// appendix loads no cryptography. On Windows, where they are linked in statically and cost
// nothing to start, they are called directly. One implementation each.

#include <QString>
#include <filesystem>

#include "case/AppendixFile.h"
#include "signature/DetachedSignature.h"

// The case in the saved appendix at `path`; a module that cannot be loaded gives NoReader, the
// module and the system's reason in the detail.
vertebra::AppendixReadResult ReadSavedAppendix(const QString& path);

// CheckSignature against the system's roots, and SignFile; a module that cannot be loaded gives
// NothingToCheck or no signature, the module and the system's reason in the problem or error.
vertebra::SignatureCheck CheckSavedSignature(const std::filesystem::path& file,
                                             const std::filesystem::path& signature);
vertebra::SignOutcome SignSavedFile(const std::filesystem::path& file,
                                    const std::filesystem::path& signature,
                                    vertebra::SigningKey& key);

// Begins loading what reading needs on a thread of its own, while the window is being built,
// for a program started to open an appendix; the first reading then waits for it only as long
// as it still runs. Calling it again does nothing.
void PrepareAppendixReader();
