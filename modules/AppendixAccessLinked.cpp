/*
 * Passes each call straight to the function tables of ModuleFunctions.h, bound when the program is
 * linked, so no call here can fail for want of a module: callers get just what the table's
 * function returns.
 */
#include "modules/AppendixAccess.h"
#include "modules/ModuleFunctions.h"

namespace vertebra {

AppendixReadResult ReadSavedAppendix(const std::filesystem::path& path) {
    return AppendixReaderCalls.read(path);
}

SignatureCheck CheckSavedSignature(const std::filesystem::path& file,
                                   const std::filesystem::path& signature) {
    return SignatureCalls.checkSignature(file, signature);
}

SignOutcome SignSavedFile(const std::filesystem::path& file, const std::filesystem::path& signature,
                          SigningKey& key) {
    return SignatureCalls.signFile(file, signature, key);
}

void PrepareAppendixReader() {
    // Linked in: nothing to load.
}

}  // namespace vertebra
