/*
 * Compares a case read from a file with freshly computed grades, tallies and table digest, and
 * gathers one line per difference; grades and tallies are compared by position, so both sides must
 * be in the same order.
 */
#include "case/CaseDifferences.h"

#include "core/Grade.h"

namespace vertebra {

namespace {

// A grade as the message names it: its code without the cell's leading blanks; "—" for none.
std::string Named(const std::string& shown) {
    // An empty or all-blank cell gives the dash; trailing blanks are kept.
    const std::size_t first = shown.find_first_not_of(' ');
    return first == std::string::npos ? "—" : shown.substr(first);
}

}  // namespace

std::vector<std::string> CaseDifferences(
    const CarriedCase& carried, const std::array<std::string, CaseMeasurementCount>& grades,
    const std::array<long, CaseTallyCount>& tallies, std::string_view tableDigest) {
    std::vector<std::string> differences;
    // The digests are compared as text, so hex digits in another letter case count as another
    // table.
    if (!carried.tableDigest.empty() && !tableDigest.empty() && carried.tableDigest != tableDigest)
        differences.push_back("таблица границ другая");
    if (carried.grades) {
        for (int i = 0; i < CaseMeasurementCount; ++i) {
            if ((*carried.grades)[i] != grades[i]) {
                differences.push_back("размер " + std::to_string(i + 1) + ": в файле «" +
                                      Named((*carried.grades)[i]) + "», сейчас «" +
                                      Named(grades[i]) + "»");
            }
        }
    }
    if (carried.tallies) {
        for (int k = 0; k < CaseTallyCount; ++k) {
            if ((*carried.tallies)[k] != tallies[k]) {
                // TallyOrder names the tally at position k, so tallies must be given in that
                // order.
                differences.push_back("итог " + std::string(GradeCode(TallyOrder[k])) +
                                      ": в файле " + std::to_string((*carried.tallies)[k]) +
                                      ", сейчас " + std::to_string(tallies[k]));
            }
        }
    }
    return differences;
}

}  // namespace vertebra
