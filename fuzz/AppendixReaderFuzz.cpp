// Fuzzing the reading of a saved appendix: any bytes as a whole file (qpdf, then the case in its
// metadata), and the same bytes as the metadata itself (the XML reader and the case's reader).
// Whatever the input, a refusal must say why and a case read must be whole.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "case/AppendixFile.h"
#include "case/CarriedCase.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const vertebra::AppendixReadResult file = vertebra::ReadAppendixBytes(bytes);
    if (file.record.has_value() == (file.problem != vertebra::AppendixProblem::None))
        Fail("a file read both with and without a case");
    if (!file.record && file.Reason().empty()) Fail("a file refused without a reason");

    const vertebra::CaseReadResult xmp = vertebra::ReadCaseXmp(bytes);
    if (xmp.record.has_value() == (xmp.problem != vertebra::CaseProblem::None))
        Fail("metadata read both with and without a case");
    if (xmp.record) {
        // What was read can be written again and reads back the same.
        std::string again, error;
        if (vertebra::WriteCaseXmp(*xmp.record, &again, &error)) {
            const vertebra::CaseReadResult twice = vertebra::ReadCaseXmp(
                "<x xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" + again + "</x>");
            if (!twice.record || twice.record->texts != xmp.record->texts)
                Fail("a case written again does not read back the same");
        }
    }
    return 0;
}
