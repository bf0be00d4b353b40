#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vertebra {

// The sex of a bone as the collection records it: known from the person, not graded.
enum class Sex { Male, Female };

// The known sex as a researcher writes it, in any case, blanks (spaces and tabs) around it
// ignored:
//   "м", "m", "муж", "мужской", "male"    -> Male      ("М", " Male ", "МУЖ" too)
//   "ж", "f", "жен", "женский", "female"  -> Female
//   "", "?", "мужчина", "w", "1"           -> nothing
// Case is folded for Latin and Russian letters (Ё included) only. Never throws.
std::optional<Sex> ReadSex(std::string_view text);

// The words ReadSex knows, a male one and its female one in turn, for messages:
// "м, ж, m, f, муж, жен, мужской, женский, male, female".
std::string KnownSexWords();

// Whether a column name names the known sex: "sex" or "пол", in any case, blanks around ignored.
bool IsSexColumnName(std::string_view name);

}  // namespace vertebra
