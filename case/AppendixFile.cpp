#include "case/AppendixFile.h"

#include <qpdf/qpdf-c.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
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

// Inflates zlib data into `out`, refusing what is damaged or longer than MaxMetadataBytes.
bool Inflate(std::string_view in, std::string* out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, &inflateEnd);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    char buffer[1 << 14];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return false;
        out->append(buffer, sizeof buffer - z.avail_out);
        if (out->size() > MaxMetadataBytes) return false;
        if (status == Z_STREAM_END) return true;
        if (z.avail_in == 0 && z.avail_out != 0) return false;  // the data ends too soon
    }
}

}  // namespace

AppendixReadResult ReadAppendixBytes(std::string_view bytes) {
    if (bytes.size() > MaxAppendixBytes) return Refused(AppendixProblem::TooLarge, "too large");
    if (bytes.substr(0, 1024).find("%PDF-") == std::string_view::npos)
        return Refused(AppendixProblem::NotPdf, "no PDF header");

    // qpdf's C interface: it holds every exception inside the library, and its header builds
    // with every compiler this project uses.
    std::unique_ptr<_qpdf_data, void (*)(qpdf_data)> pdf(qpdf_init(),
                                                         [](qpdf_data q) { qpdf_cleanup(&q); });
    qpdf_data q = pdf.get();
    qpdf_silence_errors(q);
    qpdf_set_suppress_warnings(q, QPDF_TRUE);
    // A file that needs repairing is not taken: what a repair reads back is a guess.
    qpdf_set_attempt_recovery(q, QPDF_FALSE);
    // A file that asks for a password is whole: it is named as such, not as damaged.
    auto damaged = [q] {
        const qpdf_error error = qpdf_get_error(q);
        const char* text = error ? qpdf_get_error_full_text(q, error) : nullptr;
        const bool password = error && qpdf_get_error_code(q, error) == qpdf_e_password;
        return Refused(password ? AppendixProblem::Encrypted : AppendixProblem::Damaged,
                       text ? text : "qpdf warned");
    };
    if (qpdf_read_memory(q, "appendix", bytes.data(), bytes.size(), "") & QPDF_ERRORS)
        return damaged();
    const qpdf_oh metadata = qpdf_oh_get_key(q, qpdf_get_root(q), "/Metadata");
    if (qpdf_has_error(q)) return damaged();
    if (!qpdf_oh_is_stream(q, metadata))
        return Refused(AppendixProblem::NoCase, "no metadata stream");
    // The stream as stored, decoded here with a limit: a small compressed stream may stand for
    // gigabytes, and the library would decode it whole.
    unsigned char* data = nullptr;
    std::size_t length = 0;
    const QPDF_ERROR_CODE read =
        qpdf_oh_get_stream_data(q, metadata, qpdf_dl_none, nullptr, &data, &length);
    const std::unique_ptr<unsigned char, void (*)(void*)> owned(data, &std::free);
    if ((read & QPDF_ERRORS) || qpdf_has_error(q) || qpdf_more_warnings(q)) return damaged();
    const std::string_view raw(reinterpret_cast<const char*>(data), length);
    const qpdf_oh dictionary = qpdf_oh_get_dict(q, metadata);
    qpdf_oh filter = qpdf_oh_get_key(q, dictionary, "/Filter");
    if (qpdf_oh_is_array(q, filter) && qpdf_oh_get_array_n_items(q, filter) == 1)
        filter = qpdf_oh_get_array_item(q, filter, 0);
    std::string xmp;
    if (qpdf_oh_is_null(q, filter)) {
        if (raw.size() > MaxMetadataBytes)
            return Refused(AppendixProblem::Damaged, "metadata too large");
        xmp.assign(raw);
    } else if (qpdf_oh_is_name(q, filter) &&
               std::string_view(qpdf_oh_get_name(q, filter)) == "/FlateDecode" &&
               qpdf_oh_is_null(q, qpdf_oh_get_key(q, dictionary, "/DecodeParms"))) {
        if (!Inflate(raw, &xmp)) return Refused(AppendixProblem::Damaged, "metadata not inflated");
    } else {
        return Refused(AppendixProblem::Damaged, "metadata in an encoding not read");
    }

    CaseReadResult carried = ReadCaseXmp(xmp);
    AppendixReadResult result;
    if (!carried.record) {
        result.problem = carried.problem == CaseProblem::NoCase ? AppendixProblem::NoCase
                                                                : AppendixProblem::Case;
        result.caseProblem = carried.problem;
        result.detail = std::move(carried.detail);
        return result;
    }
    result.record = std::move(carried.record);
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
