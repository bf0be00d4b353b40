#pragma once

// What a measurement cell tells the expert about the number it was graded by, when the text is
// not a plain number in full:
//
//   "62,9"  -> "Принято к оценке: 62 (запятая завершает число; десятичный разделитель — точка)"
//   "70мм"  -> "Принято к оценке: 70"
//   "мм"    -> "Принято к оценке: 0 (в тексте нет числа)"
//   "55.6", " 55.6 ", "5.56e1", "" -> no note (the empty text)
//
// The number is written with the full stop, as the expert is to type it.

#include <QString>
#include <string_view>

QString GradedNumberNote(std::string_view utf8Text);
