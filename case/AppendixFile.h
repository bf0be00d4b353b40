#pragma once

// Reading the case back out of a saved appendix (a PDF file): the document catalog's metadata
// stream, read with qpdf whatever the file's layout (re-saved, linearized, compressed by a
// document system), then the case in it (CarriedCase.h).
//
//   a PDF this program saved, or one rewritten by another tool    -> the case
//   a file that cannot be opened or read                          -> Unreadable
//   larger than MaxAppendixBytes                                  -> TooLarge, refused unread
//   no "%PDF-" in its first kilobyte                              -> NotPdf
//   a PDF that opens only with a password                         -> Encrypted
//   a PDF qpdf cannot read without repairing it (damaged,
//   truncated); metadata that decodes beyond MaxMetadataBytes or
//   in another encoding than Flate                                -> Damaged
//   a PDF without metadata, or whose metadata holds no case       -> NoCase
//   a case that cannot be taken (see CaseProblem)                 -> its CaseProblem
// Never writes, never throws, and never changes the file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "case/CarriedCase.h"

namespace vertebra {

// An appendix is a page of about a hundred kilobytes; nothing near this size is one.
inline constexpr std::uintmax_t MaxAppendixBytes = 32u << 20;
// Its metadata, decoded, holds sixteen texts of a line each; refused beyond this, however small
// the file that holds it compressed.
inline constexpr std::size_t MaxMetadataBytes = 8u << 20;

// NoReader: the program's part that reads PDFs could not be loaded (see modules/AppendixAccess.h).
enum class AppendixProblem {
    None,
    Unreadable,
    TooLarge,
    NotPdf,
    Damaged,
    NoCase,
    Case,
    NoReader,
    Encrypted
};

struct AppendixReadResult {
    std::optional<CarriedCase> record;
    AppendixProblem problem = AppendixProblem::None;
    CaseProblem caseProblem = CaseProblem::None;  // with AppendixProblem::Case
    std::string detail;                           // what the library or the reader said, in English

    // The reason for the user, in Russian, one sentence without a final full stop:
    // "файл не является PDF", "в PDF нет сохранённого случая этой программы", ...
    std::string Reason() const;
};

// Reason() and IsAppendixName are in the carried_case library; the reading, which needs qpdf,
// in appendix_file.
AppendixReadResult ReadAppendixBytes(std::string_view bytes);
AppendixReadResult ReadAppendixFile(const std::filesystem::path& path);

// Whether a command-line argument or a dropped file is to be taken as an appendix: its name
// ends in ".pdf" in any case.
bool IsAppendixName(const std::filesystem::path& path);

}  // namespace vertebra
