// Fuzzing the batch tool's reading of researchers' files: the encoding guessed from the bytes,
// the lines split into fields, decimal commas, and the table written in either format.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "batch/BatchGrader.h"
#include "batch/InputEncoding.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool IsUtf8(const std::string& text) {
    // The decoder under test is also the judge here: text passes when DecodeInput reads it back as
    // UTF-8 rather than falling to another encoding.
    return vertebra::DecodeInput(text).encoding == vertebra::InputEncoding::Utf8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Byte 0 holds the options, so an empty input has none to read, and size - 1 below would wrap
    // round.
    if (size == 0) return 0;
    vertebra::BatchOptions options;
    // The low three bits choose the options independently: a first byte of 5 sets withValues and
    // csv but leaves decimalComma off.
    options.withValues = data[0] & 1;
    options.decimalComma = data[0] & 2;
    options.csv = data[0] & 4;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const vertebra::DecodedInput input = vertebra::DecodeInput(bytes);
    switch (input.encoding) {
        case vertebra::InputEncoding::Utf8:
            if (input.text != bytes || input.invalidLine != 0) Fail("UTF-8 was not taken as it is");
            break;
        case vertebra::InputEncoding::Windows1251:
            if (!IsUtf8(input.text)) Fail("Windows-1251 did not become UTF-8");
            // Lines count from 1 and a last line may lack its line feed, so "a\nb" allows 1 or 2.
            if (input.invalidLine < 1 ||
                input.invalidLine > std::size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1) {
                Fail("the line of the first byte that is not UTF-8 is not in the input");
            }
            break;
        case vertebra::InputEncoding::Utf16:
            if (!input.text.empty() ||
                !(bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")))
                Fail("UTF-16 taken without its byte-order mark");
            // No text was decoded, so there is nothing to convert or grade.
            return 0;
    }

    // A decimal comma made a point: one comma at most, nothing else touched.
    const std::string_view field = std::string_view(input.text).substr(0, 64);
    const std::string pointed = vertebra::WithDecimalPoint(field);
    // This must come before the loop, which indexes both texts by the field's length.
    if (pointed.size() != field.size()) Fail("the text changed its length");
    std::size_t changed = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == pointed[i]) continue;
        if (field[i] != ',' || pointed[i] != '.') Fail("a character other than a comma changed");
        ++changed;
    }
    if (changed > 1) Fail("more than one comma changed");

    std::ostringstream out, errors;
    // Grading takes the whole decoded text, not the 64-byte field tried above.
    vertebra::GradeBatch(input.text, out, errors, options);
    if (!IsUtf8(out.str())) Fail("the table is not UTF-8");
    if (!IsUtf8(errors.str())) Fail("the notes are not UTF-8");
    if (!options.csv) {
        // Every row has the header's number of cells, whatever the cases held.
        std::istringstream rows(out.str());
        std::string row;
        long cells = -1;
        while (std::getline(rows, row)) {
            // A row with three tabs has four cells. Comparing neighbours is enough, since the
            // first row sets the number and equality carries down. The tab count means nothing for
            // CSV, hence the condition above.
            const long n = std::count(row.begin(), row.end(), '\t') + 1;
            if (cells >= 0 && n != cells) Fail("a row has a different number of cells");
            cells = n;
        }
    }
    return 0;
}
