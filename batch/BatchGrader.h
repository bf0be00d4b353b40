#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "case/CarriedCase.h"
#include "core/MeasurementCatalogue.h"

namespace vertebra {

// A line of the batch input split into its fields: separated by tabs when the line holds a tab,
// otherwise by semicolons (a comma is a decimal mark to the people who write these files). A field
// may be quoted with double quotes, a quote inside written twice. On a malformed line `error`
// says why and `fields` is unspecified.
struct SplitLine {
    std::vector<std::string> fields;
    std::string error;
};
SplitLine SplitFields(std::string_view line);

// A measurement text as a spreadsheet with Russian settings writes it, made into one the window's
// conversion reads whole: a comma that comes straight after the digits of a number without a
// point or an exponent, and before a digit, becomes a full stop. Only that first comma; any other
// text comes back as it is.
//
//   "88,4" -> "88.4"    "-0,5" -> "-0.5"    "1,5e3" -> "1.5e3"    " 62,9 мм" -> " 62.9 мм"
//   "1,234,5" -> "1.234,5"    "62," -> "62,"    ",5" -> ",5"    "62 ,9" -> "62 ,9"
//   "1.5,3" -> "1.5,3"        "1e3,5" -> "1e3,5"               "55.6" -> "55.6"
std::string WithDecimalPoint(std::string_view text);

// The lines of a batch text that are not blank (blanks being spaces and tabs), each without its
// line end (LF, or CR LF) and with its number: from 1, blank lines counted, as an editor numbers
// them. A UTF-8 byte-order mark before the first line is left out. The text must outlive it.
// The numbers are 64-bit on every system: a file of blank lines may have more than 2^31.
class CaseLines {
public:
    explicit CaseLines(std::string_view text);
    bool Next();  // to the next line that is not blank; false at the end of the text
    long long Number() const { return m_number; }
    std::string_view Text() const { return m_line; }

private:
    std::string_view m_rest;
    std::string_view m_line;
    long long m_number = 0;
};

// A field without the blanks (spaces and tabs) around it: "  м\t" -> "м", " \t" -> "".
std::string_view WithoutBlanks(std::string_view field);

// Whether a first line split into `fields` is the column names: 16 or 17 fields, none of whose
// measurement fields (the last 16) reads as a number, and not all of them blank.
bool AreColumnNames(const std::vector<std::string>& fields);

// The measurement fields of a case, fields[first] to fields[first + 15], made into the texts the
// grading reads: through WithDecimalPoint when `decimalComma`. Every field graded by a part of
// its text is named on `errors` as "line N, measurement M: "TEXT" graded as NUMBER" and why,
// after `prefix`; the number of such fields is returned.
long MeasurementTextsOf(const std::vector<std::string>& fields, std::size_t first, long long line,
                        bool decimalComma, std::ostream& errors, std::string_view prefix,
                        std::array<std::string, MeasurementCount>& texts);

struct BatchOptions {
    bool withValues = false;    // the columns v1 to v16
    bool decimalComma = false;  // texts are read through WithDecimalPoint
    bool csv = false;           // the table for spreadsheets instead of tab-separated
};

struct BatchSummary {
    bool allGraded = true;      // false when some case could not be graded
    long differing = 0;         // appendices whose carried grades differ (GradeAppendices)
    long partlyGraded = 0;      // measurement fields graded by a part of their text
    long long columnNames = 0;  // the line taken as the column names, or 0
};

// Grades every case of `text` (UTF-8, a case a line, LF or CRLF, a byte-order mark and blank
// lines skipped; 16 fields, or 17 with a case id first) into a table on `out`.
//
// - The first line that is not blank is the column names, not a case, when it splits into 16 or
//   17 fields, none of its measurement fields reads as a number and some are not blank
//   ("id;v1;…;v16", "№;Длина тела;…"). It is said once on `errors`: "line N: column names, not
//   graded".
// - A case that cannot be graded is still written, with its message in the last column, and
//   reported on `errors` as "line N: message".
// - Every measurement field graded by a part of its text (see PartGraded) is named on `errors`,
//   before its line's message: "line N, measurement M: "TEXT" graded as NUMBER" and why. The
//   count is returned, not written.
//
// The table is tab-separated, a line ending in LF, tabs and line ends inside a cell written as
// blanks, numbers with the full stop; with `csv`, a UTF-8 byte-order mark first, semicolons,
// lines ending in CR LF, cells quoted when they hold a semicolon, a quote or a line end, and the
// values v1 to v16 written with a decimal comma. The numbers graded never depend on `csv`.
//
// It never stops at a bad line, never reads the C locale or the streams' locales, and throws
// only what the streams or the allocator throw.
BatchSummary GradeBatch(std::string_view text, std::ostream& out, std::ostream& errors,
                        const BatchOptions& options);

// A case read back from a saved appendix, with the name of its file.
struct Appendix {
    std::string name;
    CarriedCase carried;
};

// Grades each appendix's sixteen texts again, as GradeBatch grades a line, into the same table
// (header, columns, --values, csv): the id is the conclusion's number, or `name` when the case
// has none. On `errors`, each after "NAME: ": every field graded by a part of its text
// ("measurement M: ..."), a case that cannot be graded, and every way in which what the case
// carried differs from what is computed now, against `tableDigest` (CaseDifferences). A case
// that differs, or cannot be graded, makes allGraded false; `differing` counts the former.
BatchSummary GradeAppendices(const std::vector<Appendix>& appendices, std::string_view tableDigest,
                             std::ostream& out, std::ostream& errors, const BatchOptions& options);

}  // namespace vertebra
