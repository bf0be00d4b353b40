#pragma once

// The case an appendix carries in its PDF's XMP metadata, so that the saved appendix can be
// opened again, corrected and collected: what the expert typed and marked, and what the window
// showed for it. Plain C++: the window, the appendix and the batch tool all read and write it
// here and nowhere else.
//
// In the XMP the case is one rdf:Description under CaseNamespace (prefix "vcase"), every
// property in element form, beside a PDF/A extension schema declaring each property with its
// XMP value type, as PDF/A-1 requires of a schema of one's own:
//
//   vcase:FormatVersion     Integer      CaseFormatVersion
//   vcase:Measurements      seq Text     the sixteen texts as typed, in order (16 items)
//   vcase:AppendixNumber    Text         vcase:ConclusionNumber  Text
//   vcase:Expert            Text         vcase:Conclusion        Text  ("male", "female",
//                                                                      "undetermined" or "")
//   vcase:Title             Text         the appendix's title line
//   vcase:ProgramVersion    Text         vcase:TableDigest       Text  (SHA-256, hex)
//   vcase:Grades            seq Text     the sixteen grade codes as shown
//   vcase:Tallies           seq Integer  the five tallies as shown, in the window's order
//   vcase:SavedAt           Date         "2026-12-14T09:30:00+03:00"
//
// Every text is written as it is: blanks kept, CR, LF and TAB as character references, so that
// no reader's normalisation can change them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vertebra {

inline constexpr std::string_view CaseNamespace = "urn:vertebra:appendix-case/";
inline constexpr int CaseFormatVersion = 1;
inline constexpr int CaseMeasurementCount = 16;
inline constexpr int CaseTallyCount = 5;

struct CarriedCase {
    std::array<std::string, CaseMeasurementCount> texts;  // UTF-8, as typed
    std::string appendixNumber;
    std::string conclusionNumber;
    std::string expert;
    std::string conclusion;  // "male", "female", "undetermined", or empty when none is marked
    std::string title;
    std::string programVersion;
    std::string tableDigest;
    // What the window showed; a case read back has them only when its file carried them.
    std::optional<std::array<std::string, CaseMeasurementCount>> grades;
    std::optional<std::array<long, CaseTallyCount>> tallies;
    std::string savedAt;  // XMP date, with its offset from UTC
};

// The two rdf:Description elements (the case and its extension schema) to put inside an XMP
// packet's rdf:RDF, in UTF-8, each line indented by two spaces.
//   every text valid UTF-8 of characters XML 1.0 allows  -> true, `xml` set
//   otherwise  -> false, `error` says in Russian which field ("размер 3", "эксперт") holds which
//                 character (U+XXXX), or that its text is not UTF-8; nothing is ever dropped
bool WriteCaseXmp(const CarriedCase& record, std::string* xml, std::string* error);

// Why a document holds no case this program can take.
enum class CaseProblem {
    None,
    NotXml,       // the metadata is no well-formed XML (see ReadXml)
    NoCase,       // no property of CaseNamespace anywhere: another program's metadata
    NewerFormat,  // FormatVersion above CaseFormatVersion
    WrongCount,   // Measurements is not a sequence of exactly sixteen texts
    Malformed,    // FormatVersion missing or no number, a property of the wrong form
};

struct CaseReadResult {
    std::optional<CarriedCase> record;
    CaseProblem problem = CaseProblem::None;
    // For the message: NewerFormat and WrongCount give the number found (the version; the
    // measurements, 0 when they are no sequence), the others what is wrong, in English.
    std::string detail;
};

// The case in an XMP packet (or any XML holding rdf:Description elements), as WriteCaseXmp
// writes it or as another XMP tool may have rewritten it: properties as elements or as
// attributes of any rdf:Description, under any prefix. Grades and tallies are read when they are
// there in their form (sixteen, five); otherwise left empty. Never throws.
CaseReadResult ReadCaseXmp(std::string_view xmp);

}  // namespace vertebra
