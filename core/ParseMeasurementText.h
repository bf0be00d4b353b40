#pragma once

#include <cstddef>
#include <string_view>

namespace vertebra {

// Converts a measurement text, as typed, to a number. Any text is accepted; what is not a number
// gives zero, and the number ends at the first character that does not fit:
//
//   "55.6"   -> 55.6        "55,6"  -> 55          "70мм"   -> 70         "7 0"   -> 7
//   " \t5"   -> 5           ".5"    -> 0.5         "5."     -> 5          "5e"    -> 5
//   "5.56e1" -> 55.6        "1e3"   -> 1000        "-0"     -> -0         "-70"   -> -70
//   ""       -> 0           "мм70"  -> 0           "0x50"   -> 0          "inf"   -> 0
//   "+INF"   -> +infinity   "-INF"  -> -infinity   "+NAN"   -> NaN        "NAN"   -> 0
//   "1e400"  -> +infinity   "1e4933"-> +infinity   "0e4933" -> 0          "1e-4933" -> 0
//
// - White space before the number is the characters 9 to 13 and 32, nothing else.
// - The decimal point is the full stop; a comma, a second point or any byte from 128 up (every
//   byte of a multi-byte UTF-8 character) ends the number.
// - "INF" and "NAN", in capitals, count only straight after an explicit sign.
// - An exponent letter without digits is exponent 0.
// - The first 19 significant digits form an integer M; further digits are dropped, not rounded.
//   M is multiplied or divided once by the power of ten the point and the exponent call for, in
//   arithmetic with a 64-bit significand rounding half to even (the power itself rounded once,
//   exact up to 10^27), and the result is rounded to the nearest double. Any number written
//   with at most three decimals in (0, 1000] gives the double nearest to it.
// - A written exponent above 4932 gives an infinity of the sign (zero stays zero), one below
//   -4932 gives zero; values beyond the double range give an infinity, below it zero.
//
// It never throws, never allocates, never reads the C locale, and takes time linear in the
// text's length whatever that length is.
double ParseMeasurementText(std::string_view text) noexcept;

// How a text reads: the value ParseMeasurementText gives it, and the part of the text that makes
// the number, from after the white space before it up to where it ends; the rest of the text
// plays no part. When nothing makes a number, numberEnd is numberBegin and the value is 0.
//
//   "55.6"  -> 55.6, [0, 4)     "62,9"  -> 62, [0, 2)     " 70мм" -> 70, [1, 3)
//   "5e"    -> 5, [0, 2)        "мм70"  -> 0, [0, 0)      "+INF"  -> +infinity, [0, 4)
//
// Like ParseMeasurementText it never throws, never allocates and never reads the C locale.
struct MeasurementReading {
    double value;
    std::size_t numberBegin;
    std::size_t numberEnd;
};
MeasurementReading ReadMeasurementText(std::string_view text) noexcept;

// Whether a text is graded by the whole of it or by a part, given `reading`, which is
// ReadMeasurementText(text). Blanks (characters 9 to 13 and 32) around the number play no part.
//
//   "55.6", " 55.6 ", "5.56e1", "1e400", ""  -> WholeText (the empty text is no value at all)
//   "62,9"                                  -> UpToComma, graded as 62
//   "70мм", "82.9.1", "7 0", "+INF мм"       -> UpToOther, graded as 70, 82.9, 7, +infinity
//   "мм70", "   ", "+"                      -> NoNumber, graded as 0
//
// The window and the batch tool both tell the expert about every text that is not WholeText.
// It never throws, never allocates and reads nothing but the text.
enum class GradedPart { WholeText, UpToComma, UpToOther, NoNumber };
GradedPart PartGraded(std::string_view text, const MeasurementReading& reading) noexcept;

}  // namespace vertebra
