#pragma once

// Where a case read back from an appendix disagrees with what this program makes of it now: the
// grades and tallies the file carried against those computed again, and the table of bounds the
// case was graded by against this program's. The grades shown are always this program's; the
// differences are only told.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "case/CarriedCase.h"

namespace vertebra {

// One line in Russian per difference, in this order: the table ("таблица границ другая"), each
// measurement whose grade differs ("размер 3: в файле «ВМ», сейчас «НП»"), each tally that
// differs ("итог ДМ: в файле 3, сейчас 2"). Nothing is said of what the case did not carry (no
// grades, no digest), and nothing of the table when `tableDigest` is empty (this program could not
// compute its own).
std::vector<std::string> CaseDifferences(
    const CarriedCase& carried, const std::array<std::string, CaseMeasurementCount>& grades,
    const std::array<long, CaseTallyCount>& tallies, std::string_view tableDigest);

}  // namespace vertebra
