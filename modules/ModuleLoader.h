#pragma once

// Loads a module of this program: a library that carries what a program needs only for some of
// its work (the appendix reader, the signatures, the study's report), so that starting the
// program does not load what it pulls in. One loader for the window and vertebra-grade; a file
// per platform (dlopen, LoadLibraryEx).
//
//   fromProgram: the module's path relative to the running program's folder, in the build as in
//   the installation.
//     the module there, exporting `symbol`   -> that export
//     a module that cannot be loaded          -> nullptr; error "the module PATH cannot be
//                                                loaded: REASON" (the system's reason)
//     a module without `symbol`               -> nullptr; error "the module PATH is not this
//                                                program's"
// bindAtLoad: every function the module needs from its libraries found before this returns, so
// that a library too old for it refuses the loading instead of ending the program at a later
// call (Windows always does so); otherwise each is found at its first call, which loads a large
// module quicker. A module loaded stays until the program ends; loading it again finds it
// already there. Never throws. Safe to call from any thread.

#include <filesystem>
#include <string>

namespace vertebra {

struct LoadedModule {
    void* exported = nullptr;
    std::string error;  // in English, for a message that names the module's file
};

LoadedModule LoadModule(const std::filesystem::path& fromProgram, const char* symbol,
                        bool bindAtLoad);

}  // namespace vertebra
