#pragma once

// What the window needs of a saved appendix and of the table's identity: reading the case out
// of a PDF (case/AppendixFile.h), the digest of this program's table of bounds, and a saved
// file's detached signature, checked or made (signature/DetachedSignature.h). They need large
// libraries (qpdf and its own, the system's cryptography) that starting the window does not: on
// Linux they live in a module loaded at the first use, beside the study report's; on Windows, where
// they are linked in statically and cost nothing to start, they are called directly. One
// implementation each.

#include <QString>
#include <filesystem>
#include <string>

#include "case/AppendixFile.h"
#include "shell/AppendixReaderModule.h"

// The case in the saved appendix at `path`; a module that cannot be loaded gives NoReader, the
// module and the system's reason in the detail.
vertebra::AppendixReadResult ReadSavedAppendix(const QString& path);

// ThresholdTableDigest, computed once; empty when it cannot be computed or the module cannot
// be loaded.
std::string ThisTableDigest();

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
