// Fuzzing the study's reading of a collection and of two measurings: whatever the file holds,
// every case is counted once under one sex or named as left out, the tables keep their shape,
// and every decimal is a number in its range or empty.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "study/Repeatability.h"
#include "study/Study.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A share, or an interval's end: empty, or 0 to 1 with four places.
void CheckShare(const std::string& cell, bool comma) {
    if (cell.empty()) return;
    if (cell.size() != 6 || cell[1] != (comma ? ',' : '.')) Fail("a share is not 0.dddd or 1.0000");
    const double value = std::strtod((cell.substr(0, 1) + "." + cell.substr(2)).c_str(), nullptr);
    if (value < 0 || value > 1) Fail("a share outside 0 to 1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool comma = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::ostringstream errors;
    const vertebra::StudyCounts counts = vertebra::CountStudy(text, comma, errors);
    if (counts.fatal.empty()) {
        if (counts.male.cases + counts.female.cases == 0) Fail("a study without a case");
        for (const vertebra::SexTallies* t : {&counts.male, &counts.female}) {
            long differences = 0;
            for (long d : t->differences)
                differences += d;
            if (differences != t->cases) Fail("a case without its one difference");
            for (const auto& grades : t->grades) {
                long sum = 0;
                for (long g : grades)
                    sum += g;
                if (sum != t->cases) Fail("a measurement's grades do not add up to the cases");
            }
        }
        const vertebra::StudyTables tables = vertebra::MakeStudyTables(counts, comma);
        if (tables.grades.size() != 33 || tables.errorRates.size() != 33 ||
            tables.differences.size() != 34)
            Fail("a table has other rows");
        for (std::size_t r = 1; r < tables.errorRates.size(); ++r) {
            const auto& row = tables.errorRates[r];
            if (row.size() != 15) Fail("a row of shares has other cells");
            for (int part = 0; part < 3; ++part) {
                for (int k = 1; k <= 3; ++k)
                    CheckShare(row[3 + 4 * part + k], comma);
                if (!row[5 + 4 * part].empty() && row[5 + 4 * part] > row[4 + 4 * part] &&
                    row[4 + 4 * part] != row[5 + 4 * part])
                    Fail("an interval starts above its share");
            }
        }
    }

    // The input's two halves as two measurings.
    const std::size_t half = text.size() / 2;
    std::ostringstream notes;
    const vertebra::RepeatabilityCounts pairs = vertebra::CountRepeatability(
        text.substr(0, half), "a", text.substr(half), "b", comma, notes);
    if (pairs.fatal.empty()) {
        const vertebra::TableRows table = vertebra::MakeRepeatabilityTable(pairs, comma);
        if (table.size() != 17) Fail("the repeatability table has other rows");
        for (std::size_t r = 1; r < table.size(); ++r) {
            if (table[r].size() != 7) Fail("a repeatability row has other cells");
            CheckShare(table[r][5], comma);
        }
    }
    return 0;
}
