#include "case/AppendixFile.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <fstream>
#include <memory>
#include <system_error>

namespace vertebra {

namespace {

AppendixReadResult Refused(AppendixProblem problem, std::string detail) {
    AppendixReadResult result;
    result.problem = problem;
    result.detail = std::move(detail);
    return result;
}

}  // namespace

AppendixReadResult ReadAppendixBytes(std::string_view bytes) {
    if (bytes.size() > MaxAppendixBytes) return Refused(AppendixProblem::TooLarge, "too large");
    if (bytes.substr(0, 1024).find("%PDF-") == std::string_view::npos)
        return Refused(AppendixProblem::NotPdf, "no PDF header");

    std::string xmp;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A file that needs repairing is not taken: what a repair reads back is a guess.
        pdf.setAttemptRecovery(false);
        pdf.processMemoryFile("appendix", bytes.data(), bytes.size());
        QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
        if (!metadata.isStream()) return Refused(AppendixProblem::NoCase, "no metadata stream");
        const std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_generalized);
        xmp.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        if (pdf.anyWarnings()) return Refused(AppendixProblem::Damaged, "qpdf warned");
    } catch (const std::bad_alloc&) {
        return Refused(AppendixProblem::TooLarge, "out of memory");
    } catch (const std::exception& e) {
        return Refused(AppendixProblem::Damaged, e.what());
    }

    CaseReadResult read = ReadCaseXmp(xmp);
    AppendixReadResult result;
    if (!read.record) {
        result.problem =
            read.problem == CaseProblem::NoCase ? AppendixProblem::NoCase : AppendixProblem::Case;
        result.caseProblem = read.problem;
        result.detail = std::move(read.detail);
        return result;
    }
    result.record = std::move(read.record);
    return result;
}

AppendixReadResult ReadAppendixFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return Refused(AppendixProblem::Unreadable, "not a readable file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return Refused(AppendixProblem::Unreadable, error.message());
    if (size > MaxAppendixBytes) return Refused(AppendixProblem::TooLarge, "too large");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refused(AppendixProblem::Unreadable, "cannot be opened");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that grew meanwhile is read only as far as it was measured.
    if (in.gcount() != static_cast<std::streamsize>(size))
        return Refused(AppendixProblem::Unreadable, "read short");
    return ReadAppendixBytes(bytes);
}

}  // namespace vertebra
