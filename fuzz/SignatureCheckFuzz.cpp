// Fuzzing the checking of a signature file: any bytes as the signature of a fixed file. Whatever
// the bytes, the check ends, names why a signature does not hold, and never takes them for a
// valid signature trusted by the system.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "signature/DetachedSignature.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const auto made = std::filesystem::temp_directory_path() /
                          ("vertebra-signature-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        // The file the seed signatures of the corpus were made over.
        std::ofstream(made / "signed.txt", std::ios::binary) << "a signed file\n";
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto signature = Folder() / "signed.txt.sig";
    {
        std::ofstream out(signature, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const vertebra::SignatureCheck check =
        vertebra::CheckSignature(Folder() / "signed.txt", signature, vertebra::TrustAnchors{});
    if (check.status == vertebra::SignatureCheck::Status::Valid)
        Fail("bytes taken for a signature trusted by the system");
    if (check.problems.empty()) Fail("a signature refused without a reason");
    if (check.matches && check.signer.subject.empty() && check.signer.serial.empty())
        Fail("a signature said to match without naming its signer");
    return 0;
}
