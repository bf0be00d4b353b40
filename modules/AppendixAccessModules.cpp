/*
 * Sends each call through the function table of a module loaded at run time. Reader and Signature
 * load theirs on the first call and keep the outcome, table or error, until the program ends. The
 * entry points use the table when there is one and otherwise put the loader's error into a refusal
 * of their own result type. PrepareAppendixReader makes Reader's first call early, on another
 * thread, and later readings share its outcome.
 */
#include <future>

#include "modules/AppendixAccess.h"
#include "modules/ModuleExports.h"
#include "modules/ModuleLoader.h"

namespace vertebra {

namespace {

// When loading fails, functions is null and error says why; otherwise error is empty.
template <class Functions>
struct Loaded {
    const Functions* functions = nullptr;
    std::string error;
};

template <class Functions>
Loaded<Functions> Load(const char* fromProgram, const char* symbol) {
    // Bound as called: the reader's qpdf is large, and opening an appendix is timed by its user.
    const LoadedModule module = LoadModule(fromProgram, symbol, false);
    if (module.exported == nullptr) return {nullptr, module.error};
    using Export = const Functions* (*)();
    // The export is a function returning the table, not the table itself. The cast is unchecked,
    // so Functions must be the type that symbol's module returns.
    return {reinterpret_cast<Export>(module.exported)(), {}};
}

// Each loaded once, at its first use.
const Loaded<AppendixReaderFunctions>& Reader() {
    // The language runs a local static's initialisation once, and a second thread arriving
    // meanwhile waits for it. A failure is kept as well: the module is not tried again.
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

AppendixReadResult ReadSavedAppendix(const std::filesystem::path& path) {
    if (const AppendixReaderFunctions* f = Reader().functions) return f->read(path);
    AppendixReadResult refused;
    refused.problem = AppendixProblem::NoReader;
    refused.detail = Reader().error;
    return refused;
}

SignatureCheck CheckSavedSignature(const std::filesystem::path& file,
                                   const std::filesystem::path& signature) {
    if (const SignatureFunctions* f = Signature().functions)
        return f->checkSignature(file, signature);
    SignatureCheck unchecked;
    unchecked.problems.push_back(Signature().error);
    return unchecked;
}

SignOutcome SignSavedFile(const std::filesystem::path& file, const std::filesystem::path& signature,
                          SigningKey& key) {
    if (const SignatureFunctions* f = Signature().functions)
        return f->signFile(file, signature, key);
    key.password.Wipe();
    SignOutcome unsigned_;
    unsigned_.error = Signature().error;
    return unsigned_;
}

void PrepareAppendixReader() {
    // The future of std::async waits in its destructor, so a local one would block the caller
    // until the module is loaded. Being static, it waits at the program's end instead.
    static const std::future<void> loading = std::async(std::launch::async, [] { Reader(); });
}

}  // namespace vertebra
