/*
 * Passes the calls straight to the reader's functions, linked into the program, through the same
 * type of table that the module exports on Linux. There is no load that could fail, so no refusal
 * is made up here.
 */
#include "shell/AppendixReader.h"
#include "shell/AppendixReaderCalls.h"

vertebra::AppendixReadResult ReadSavedAppendix(const QString& path) {
    return AppendixReaderCalls.read(path.toStdU16String());
}

std::string ThisTableDigest() {
    return AppendixReaderCalls.tableDigest();
}

vertebra::SignatureCheck CheckSavedSignature(const std::filesystem::path& file,
                                             const std::filesystem::path& signature) {
    return AppendixReaderCalls.checkSignature(file, signature);
}

vertebra::SignOutcome SignSavedFile(const std::filesystem::path& file,
                                    const std::filesystem::path& signature,
                                    vertebra::SigningKey& key) {
    return AppendixReaderCalls.signFile(file, signature, key);
}

void PrepareAppendixReader() {
    // Linked in: nothing to load.
}
