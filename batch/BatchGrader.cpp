/*
 * Grades cases one at a time and writes a table row for each, with messages going to a separate
 * stream. Batch text passes through CaseLines, SplitFields and GradeFields to WriteRow; saved
 * appendices join at GradeFields and are then compared with what they carried. A Row keeps the
 * tallies and outcome of its case, but the codes and values are read straight from GradeCodes and
 * Measurements, so a case must be compared and written before the next one is graded. A case that
 * fails still gets a row of full width.
 */
#include "batch/BatchGrader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "case/CaseDifferences.h"
#include "core/AssessMeasurements.h"
#include "core/Grade.h"
#include "core/ParseMeasurementText.h"

namespace vertebra {

namespace {

// Gives the shortest text that reads back as the same double, such as 55.6 as "55.6", with a full
// stop whatever the locale. NaN is handled first because to_chars may add a sign or a suffix to
// it. The longest such text is 24 characters, so the buffer cannot run out.
std::string FormatValue(double v) {
    if (std::isnan(v)) return "nan";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// A display string is the code behind six spaces.
std::string_view CodeOf(std::string_view displayString) {
    const std::size_t start = displayString.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : displayString.substr(start);
}

bool IsBlank(std::string_view line) {
    return WithoutBlanks(line).empty();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Writes rows of cells in the chosen format.
class Table {
public:
    // The byte-order mark has to be the first thing in the output, so it is written on
    // construction, before any cell. The stream is held by reference and must outlive the table.
    Table(std::ostream& out, bool csv) : m_out(out), m_csv(csv) {
        if (m_csv) m_out << "\xEF\xBB\xBF";
    }

    void Cell(std::string_view text) {
        // The separator goes before every cell but the first of a row, so a row never ends in one.
        // An empty cell still counts, which keeps the later columns in place.
        if (m_cells++ > 0) m_out << (m_csv ? ';' : '\t');
        std::string cell;
        if (!m_csv) {
            // Keeps every row on one line with the right number of columns.
            cell = text;
            std::replace_if(
                cell.begin(), cell.end(),
                [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
        } else if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
            cell = text;
        } else {
            // Quotes the cell and doubles each quote inside it: a;"b becomes "a;""b". Text with
            // none of the four special characters is written bare by the branch above.
            cell = '"';
            for (const char c : text) {
                cell += c;
                if (c == '"') cell += c;
            }
            cell += '"';
        }
        m_out << cell;
    }
    // A spreadsheet with Russian settings reads "55.6" as a date or a text, "55,6" as the number.
    void Number(double value) {
        std::string text = FormatValue(value);
        // The swapped comma needs no quoting, since the CSV separator is the semicolon. Only the
        // written text changes, not the value.
        if (m_csv) std::replace(text.begin(), text.end(), '.', ',');
        Cell(text);
    }
    void EndRow() {
        m_out << (m_csv ? "\r\n" : "\n");
        // Without this reset the next row would begin with a separator.
        m_cells = 0;
    }

private:
    std::ostream& m_out;
    bool m_csv;
    int m_cells = 0;
};

// The columns must stay in step with WriteRow: the id, the codes, the tallies in TallyOrder, the
// values if asked for, and the error last.
void WriteHeader(Table& table, bool withValues) {
    table.Cell("id");
    for (int n = 1; n <= MeasurementCount; ++n)
        table.Cell(std::to_string(n));
    for (Grade g : TallyOrder)
        table.Cell(GradeCode(g));
    if (withValues) {
        for (int n = 1; n <= MeasurementCount; ++n)
            table.Cell("v" + std::to_string(n));
    }
    table.Cell("error");
    table.EndRow();
}

// A new Row stands for a case not graded. WriteRow then leaves its code and tally cells empty, so
// `counts` matters only once `graded` is set.
struct Row {
    std::string id;
    bool graded = false;     // codes and tallies known
    bool converted = false;  // values known
    GradeCounts counts;
    std::string error;
};

// Takes the codes from GradeCodes and the values from Measurements, not from `row`, so the row
// must belong to the case graded last.
void WriteRow(Table& table, const Row& row, bool withValues) {
    table.Cell(row.id);
    for (int i = 0; i < MeasurementCount; ++i)
        table.Cell(row.graded ? CodeOf(GradeCodes[i]) : std::string_view{});
    for (Grade g : TallyOrder)
        table.Cell(row.graded ? std::to_string(row.counts[g]) : std::string{});
    if (withValues) {
        for (int i = 0; i < MeasurementCount; ++i) {
            if (row.converted) {
                table.Number(Measurements[i]);
            } else {
                table.Cell({});
            }
        }
    }
    table.Cell(row.error);
    table.EndRow();
}

// Names a field graded by a part of its text; returns whether it was.
bool NoteField(std::ostream& errors, std::string_view prefix, long long line, int measurement,
               std::string_view written, std::string_view graded, bool decimalComma) {
    // Works on the text that was graded, while the message quotes the text as written. With "62,9"
    // and no decimal comma, the reading stops at the comma and the note says graded as 62, with
    // the hint about the option.
    const MeasurementReading reading = ReadMeasurementText(graded);
    const GradedPart part = PartGraded(graded, reading);
    if (part == GradedPart::WholeText) return false;
    // One write a line: standard error is unbuffered, and a file may name millions of fields.
    // A case of its own file (line 0) is named by the file alone.
    std::string note = std::string(prefix) +
                       (line > 0 ? "line " + std::to_string(line) + ", " : "") + "measurement " +
                       std::to_string(measurement) + ": \"" + std::string(written) +
                       "\" graded as " + FormatValue(reading.value);
    if (part == GradedPart::NoNumber) {
        note += " (no number in the text)";
    } else if (part == GradedPart::UpToComma && !decimalComma) {
        note += " (a comma ends the number; --decimal-comma reads it as the decimal separator)";
    }
    note += '\n';
    errors << note;
    return true;
}

}  // namespace

std::string_view WithoutBlanks(std::string_view field) {
    const std::size_t begin = field.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    // The first search found a character that is not a blank, so this backward search must find
    // one too and cannot return npos.
    return field.substr(begin, field.find_last_not_of(" \t") - begin + 1);
}

CaseLines::CaseLines(std::string_view text) : m_rest(text) {
    if (m_rest.starts_with("\xEF\xBB\xBF")) m_rest.remove_prefix(3);
}

bool CaseLines::Next() {
    while (!m_rest.empty()) {
        ++m_number;
        // A last line without a line feed makes find return npos; the two min calls turn that into
        // the rest of the text and keep remove_prefix within it.
        const std::size_t lineEnd = std::min(m_rest.find('\n'), m_rest.size());
        m_line = m_rest.substr(0, lineEnd);
        m_rest.remove_prefix(std::min(lineEnd + 1, m_rest.size()));
        // This must come before the blank test, because a carriage return is not counted as a
        // blank and an empty CR LF line would pass for a case.
        if (m_line.ends_with('\r')) m_line.remove_suffix(1);
        if (!IsBlank(m_line)) return true;
    }
    m_line = {};
    return false;
}

// The column names: measurement fields of which none reads as a number, not all blank.
bool AreColumnNames(const std::vector<std::string>& fields) {
    if (fields.size() != MeasurementCount && fields.size() != MeasurementCount + 1) return false;
    // This is 1 when an id comes first, and the id is then not examined, so a numeric id does not
    // stop a line from being column names.
    const std::size_t first = fields.size() - MeasurementCount;
    bool anyText = false;
    for (std::size_t i = first; i < fields.size(); ++i) {
        const MeasurementReading reading = ReadMeasurementText(fields[i]);
        if (reading.numberEnd != reading.numberBegin) return false;
        anyText = anyText || !IsBlank(fields[i]);
    }
    return anyText;
}

long MeasurementTextsOf(const std::vector<std::string>& fields, std::size_t first, long long line,
                        bool decimalComma, std::ostream& errors, std::string_view prefix,
                        std::array<std::string, MeasurementCount>& texts) {
    long partly = 0;
    for (int i = 0; i < MeasurementCount; ++i) {
        const std::string& written = fields[first + i];
        texts[i] = decimalComma ? WithDecimalPoint(written) : written;
        // Passes both forms of the field, since the reading is judged on the converted text but
        // the user has to recognise what was typed. Measurements are named from 1.
        if (NoteField(errors, prefix, line, i + 1, written, texts[i], decimalComma)) ++partly;
    }
    return partly;
}

// Walks the line once with `i`, which stands at the start of a field on each turn of the outer
// loop. A quote opens a quoted field only as the very first character; later in a bare field it is
// ordinary text.
SplitLine SplitFields(std::string_view line) {
    SplitLine result;
    // One tab anywhere in the line, even inside quotes, makes the tab the separator, and
    // semicolons are then plain text.
    const char separator = line.find('\t') != std::string_view::npos ? '\t' : ';';
    std::size_t i = 0;
    while (true) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Lines are cut before fields are, so a quoted field cannot continue on the next line
            // and ends here instead.
            if (!closed) {
                result.error =
                    "unterminated quoted field " + std::to_string(result.fields.size() + 1);
                return result;
            }
            if (i < line.size() && line[i] != separator) {
                result.error = "text after the closing quote of field " +
                               std::to_string(result.fields.size() + 1);
                return result;
            }
        } else {
            const std::size_t stop = std::min(line.find(separator, i), line.size());
            field.assign(line.substr(i, stop - i));
            i = stop;
        }
        result.fields.push_back(std::move(field));
        // The end is tested before the separator is skipped, so a trailing separator yields one
        // more empty field: "a;" gives "a" and "". An empty line gives a single empty field.
        if (i >= line.size()) break;
        ++i;  // the separator
    }
    return result;
}

std::string WithDecimalPoint(std::string_view text) {
    std::string result(text);
    const MeasurementReading reading = ReadMeasurementText(text);
    const std::size_t comma = reading.numberEnd;
    // The bounds test comes before the two look-ups, so a number at the very end, or followed by a
    // lone comma as in "62,", is returned untouched.
    if (reading.numberEnd == reading.numberBegin || comma + 1 >= text.size() ||
        text[comma] != ',' || !IsDigit(text[comma + 1])) {
        return result;
    }
    std::string_view number = text.substr(reading.numberBegin, comma - reading.numberBegin);
    if (number.front() == '+' || number.front() == '-') number.remove_prefix(1);
    // For "-0,5" the number read is "-0"; without its sign it is all digits, so the comma is
    // replaced. For "1e3,5" the "e" fails the test and the text stays.
    if (std::all_of(number.begin(), number.end(), IsDigit)) result[comma] = '.';
    return result;
}

// Grades the case whose measurements are fields[first] to fields[first + 15] into `row`,
// naming on `errors` each field graded by a part of its text; returns how many were.
long GradeFields(const std::vector<std::string>& fields, std::size_t first, long long line,
                 const BatchOptions& options, std::ostream& errors, std::string_view prefix,
                 Row& row) {
    std::array<std::string, MeasurementCount> graded;
    const long partly =
        MeasurementTextsOf(fields, first, line, options.decimalComma, errors, prefix, graded);
    MeasurementTexts texts;
    std::copy(graded.begin(), graded.end(), texts.begin());
    // A failure becomes the message of this row instead of ending the batch. `graded` is set only
    // after the call returns, so the tallies are not shown for a case that threw.
    try {
        row.counts = AssessMeasurements(texts);
        row.graded = true;
    } catch (const std::exception& e) {
        row.error = e.what();
    }
    row.converted = true;
    return partly;
}

BatchSummary GradeBatch(std::string_view text, std::ostream& out, std::ostream& errors,
                        const BatchOptions& options) {
    Table table(out, options.csv);
    WriteHeader(table, options.withValues);
    BatchSummary summary;
    bool firstLine = true;
    CaseLines lines(text);
    while (lines.Next()) {
        const long long number = lines.Number();
        const std::string_view line = lines.Text();
        Row row;
        row.id = std::to_string(number);
        SplitLine split = SplitFields(line);
        const std::size_t n = split.fields.size();
        // The fields are unspecified after a split error, so their count is judged only when there
        // was none; otherwise it would hide the real message.
        if (split.error.empty() && n != MeasurementCount && n != MeasurementCount + 1) {
            split.error = "expected 16 or 17 fields, found " + std::to_string(n);
        }
        if (firstLine) {
            // Cleared whatever the outcome, so column names are recognised only on the first line
            // that is not blank, even if that line is malformed.
            firstLine = false;
            if (split.error.empty() && AreColumnNames(split.fields)) {
                summary.columnNames = number;
                errors << "line " << number << ": column names, not graded\n";
                continue;
            }
        }
        if (split.error.empty()) {
            const std::size_t first = n - MeasurementCount;
            // With 17 fields `first` is 1 and the given id replaces the line number, even if it is
            // empty.
            if (first == 1) row.id = split.fields[0];
            summary.partlyGraded +=
                GradeFields(split.fields, first, number, options, errors, {}, row);
        } else {
            row.error = split.error;
        }
        WriteRow(table, row, options.withValues);
        if (!row.error.empty()) {
            summary.allGraded = false;
            errors << "line " << number << ": " << row.error << '\n';
        }
    }
    return summary;
}

BatchSummary GradeAppendices(const std::vector<Appendix>& appendices, std::string_view tableDigest,
                             std::ostream& out, std::ostream& errors, const BatchOptions& options) {
    Table table(out, options.csv);
    WriteHeader(table, options.withValues);
    BatchSummary summary;
    for (const Appendix& appendix : appendices) {
        const CarriedCase& carried = appendix.carried;
        const std::string prefix = appendix.name + ": ";
        Row row;
        row.id = carried.conclusionNumber.empty() ? appendix.name : carried.conclusionNumber;
        const std::vector<std::string> fields(carried.texts.begin(), carried.texts.end());
        summary.partlyGraded += GradeFields(fields, 0, 0, options, errors, prefix, row);
        // Only a graded case can be compared, so one appendix is never counted both as differing
        // and as failed. This runs before the next GradeFields call, while GradeCodes still
        // belongs to this case.
        if (row.graded) {
            std::array<std::string, MeasurementCount> shown;
            for (int i = 0; i < MeasurementCount; ++i)
                shown[i] = GradeCodes[i];
            std::array<long, CaseTallyCount> tallies{};
            // CaseDifferences receives the tallies in TallyOrder, the same order as the table's
            // columns.
            for (std::size_t k = 0; k < TallyOrder.size(); ++k)
                tallies[k] = row.counts[TallyOrder[k]];
            const std::vector<std::string> differences =
                CaseDifferences(carried, shown, tallies, tableDigest);
            for (const std::string& difference : differences)
                errors << prefix << difference << '\n';
            if (!differences.empty()) {
                ++summary.differing;
                summary.allGraded = false;
            }
        }
        WriteRow(table, row, options.withValues);
        if (!row.error.empty()) {
            summary.allGraded = false;
            errors << prefix << row.error << '\n';
        }
    }
    return summary;
}

}  // namespace vertebra
