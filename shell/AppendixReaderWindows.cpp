#include "shell/AppendixReader.h"
#include "shell/AppendixReaderCalls.h"

vertebra::AppendixReadResult ReadSavedAppendix(const QString& path) {
    return AppendixReaderCalls.read(path.toStdU16String());
}

std::string ThisTableDigest() {
    return AppendixReaderCalls.tableDigest();
}

void PrepareAppendixReader() {
    // Linked in: nothing to load.
}
