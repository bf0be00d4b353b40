/*
 * Loads the appendix reader's module with dlopen at the first use and forwards calls to the
 * function table it exports. Module() makes the one attempt and keeps the table or the reason it
 * failed; the functions that answer the window turn that reason into a refusal of their own kind
 * instead of throwing. PrepareAppendixReader starts the same attempt on another thread, and a
 * caller arriving meanwhile waits for the static's initialisation to end.
 */
#include <dlfcn.h>

#include <filesystem>
#include <future>
#include <system_error>

#include "shell/AppendixReader.h"

namespace {

// A null `functions` marks a failed load, with the reason in `error`.
struct Loaded {
    const AppendixReaderFunctions* functions = nullptr;
    std::string error;
};

// Loaded once, at the first use; it stays until the program ends.
const Loaded& Module() {
    static const Loaded loaded = [] {
        Loaded result;
        // The program's own folder, known before Qt is: it may be asked from the loading thread
        // while the application object is still being made.
        std::error_code error;
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/self/exe", error);
        const std::string path =
            (program.parent_path() / VERTEBRA_READER_FROM_PROGRAM).lexically_normal().string();
        // RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded later.
        // The handle is not closed, so the pointers in the table stay valid.
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            result.error = "the module " + path +
                           " cannot be loaded: " + (why != nullptr ? why : "no reason given");
            return result;
        }
        using Export = const AppendixReaderFunctions* (*)();
        const auto table = reinterpret_cast<Export>(dlsym(handle, AppendixReaderSymbol));
        if (table == nullptr) {
            result.error = "the module " + path + " is not this program's";
            return result;
        }
        result.functions = table();
        return result;
    }();
    return loaded;
}

}  // namespace

vertebra::AppendixReadResult ReadSavedAppendix(const QString& path) {
    if (const AppendixReaderFunctions* f = Module().functions)
        return f->read(path.toStdU16String());
    vertebra::AppendixReadResult refused;
    refused.problem = vertebra::AppendixProblem::NoReader;
    refused.detail = Module().error;
    return refused;
}

std::string ThisTableDigest() {
    // A failed load is remembered as an empty digest and not tried again.
    static const std::string digest = [] {
        const AppendixReaderFunctions* f = Module().functions;
        return f ? f->tableDigest() : std::string();
    }();
    return digest;
}

vertebra::SignatureCheck CheckSavedSignature(const std::filesystem::path& file,
                                             const std::filesystem::path& signature) {
    if (const AppendixReaderFunctions* f = Module().functions)
        return f->checkSignature(file, signature);
    vertebra::SignatureCheck unchecked;
    unchecked.problems.push_back(Module().error);
    return unchecked;
}

vertebra::SignOutcome SignSavedFile(const std::filesystem::path& file,
                                    const std::filesystem::path& signature,
                                    vertebra::SigningKey& key) {
    if (const AppendixReaderFunctions* f = Module().functions)
        return f->signFile(file, signature, key);
    // The function that would take the key is not reached, so the password is wiped here.
    key.password.Wipe();
    vertebra::SignOutcome unsigned_;
    unsigned_.error = Module().error;
    return unsigned_;
}

void PrepareAppendixReader() {
    // A future from std::async waits for its thread when destroyed. Held as a static it does so at
    // the program's end, not in this call.
    static const std::future<void> loading =
        std::async(std::launch::async, [] { ThisTableDigest(); });
}
