#include "shell/AppendixReader.h"
#include "shell/AppendixReaderCalls.h"
#include "shell/SignatureCalls.h"

vertebra::AppendixReadResult ReadSavedAppendix(const QString& path) {
    return AppendixReaderCalls.read(path.toStdU16String());
}

vertebra::SignatureCheck CheckSavedSignature(const std::filesystem::path& file,
                                             const std::filesystem::path& signature) {
    return SignatureCalls.checkSignature(file, signature);
}

vertebra::SignOutcome SignSavedFile(const std::filesystem::path& file,
                                    const std::filesystem::path& signature,
                                    vertebra::SigningKey& key) {
    return SignatureCalls.signFile(file, signature, key);
}

void PrepareAppendixReader() {
    // Linked in: nothing to load.
}
