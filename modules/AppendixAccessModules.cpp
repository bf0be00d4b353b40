#include <dlfcn.h>

#include <filesystem>
#include <future>
#include <system_error>

#include "shell/AppendixReader.h"
#include "shell/AppendixReaderModule.h"

namespace {

template <class Functions>
struct Loaded {
    const Functions* functions = nullptr;
    std::string error;
};

// The module at `fromProgram`, relative to the program's own folder, and the table its `symbol`
// gives. The folder is known before Qt is: a module may be asked for from the loading thread
// while the application object is still being made.
template <class Functions>
Loaded<Functions> Load(const char* fromProgram, const char* symbol) {
    Loaded<Functions> result;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string path = (program.parent_path() / fromProgram).lexically_normal().string();
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        result.error = "the module " + path +
                       " cannot be loaded: " + (why != nullptr ? why : "no reason given");
        return result;
    }
    using Export = const Functions* (*)();
    const auto table = reinterpret_cast<Export>(dlsym(handle, symbol));
    if (table == nullptr) {
        result.error = "the module " + path + " is not this program's";
        return result;
    }
    result.functions = table();
    return result;
}

// Each loaded once, at its first use; it stays until the program ends.
const Loaded<AppendixReaderFunctions>& Reader() {
    static const auto loaded =
        Load<AppendixReaderFunctions>(VERTEBRA_READER_FROM_PROGRAM, AppendixReaderSymbol);
    return loaded;
}

const Loaded<SignatureFunctions>& Signature() {
    static const auto loaded =
        Load<SignatureFunctions>(VERTEBRA_SIGNATURE_FROM_PROGRAM, SignatureSymbol);
    return loaded;
}

}  // namespace

vertebra::AppendixReadResult ReadSavedAppendix(const QString& path) {
    if (const AppendixReaderFunctions* f = Reader().functions)
        return f->read(path.toStdU16String());
    vertebra::AppendixReadResult refused;
    refused.problem = vertebra::AppendixProblem::NoReader;
    refused.detail = Reader().error;
    return refused;
}

vertebra::SignatureCheck CheckSavedSignature(const std::filesystem::path& file,
                                             const std::filesystem::path& signature) {
    if (const SignatureFunctions* f = Signature().functions)
        return f->checkSignature(file, signature);
    vertebra::SignatureCheck unchecked;
    unchecked.problems.push_back(Signature().error);
    return unchecked;
}

vertebra::SignOutcome SignSavedFile(const std::filesystem::path& file,
                                    const std::filesystem::path& signature,
                                    vertebra::SigningKey& key) {
    if (const SignatureFunctions* f = Signature().functions)
        return f->signFile(file, signature, key);
    key.password.Wipe();
    vertebra::SignOutcome unsigned_;
    unsigned_.error = Signature().error;
    return unsigned_;
}

void PrepareAppendixReader() {
    static const std::future<void> loading = std::async(std::launch::async, [] { Reader(); });
}
