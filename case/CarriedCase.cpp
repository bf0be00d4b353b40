/*
 * Turns a case into the XMP text an appendix carries and takes such text apart again. Writing
 * joins strings: every value from the record passes through Escaped, which throws Invalid for one
 * that cannot be written, and WriteCaseXmp catches it. Reading goes through a tree: ReadXml
 * parses, Collect gathers the rdf:Description elements, and Property looks each name up among
 * them. ReadCaseXmp checks presence, version, measurement count and then the rest, so the first
 * failure decides the CaseProblem. A property added or renamed has to change in the Properties
 * table, the writer and the reader together.
 */
#include "case/CarriedCase.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "case/XmlTree.h"

namespace vertebra {

namespace {

constexpr std::string_view Rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// The function Property further down hides this type's name, so from there on the type can only be
// written as struct Property.
struct Property {
    const char* name;
    const char* valueType;
    const char* description;
};

// Every property the case may have, as the extension schema declares it.
constexpr Property Properties[] = {
    {"FormatVersion", "Integer", "Version of this case's format"},
    {"Measurements", "seq Text", "The sixteen measurements as typed, in order"},
    {"AppendixNumber", "Text", "Number of the appendix"},
    {"ConclusionNumber", "Text", "Number of the expert's conclusion (act)"},
    {"Expert", "Text", "Name of the expert"},
    {"Conclusion", "Text", "Conclusion marked: male, female, undetermined"},
    {"Title", "Text", "Title line of the appendix"},
    {"ProgramVersion", "Text", "Program that graded and saved the case"},
    {"TableDigest", "Text", "SHA-256 of the table of bounds the case was graded by"},
    {"Grades", "seq Text", "The sixteen grade codes as shown"},
    {"Tallies", "seq Integer", "The five tallies as shown"},
    {"SavedAt", "Date", "Time the appendix was saved"},
};

struct Invalid {
    std::string why;
};

// `text` escaped for XML content; throws Invalid naming `field` for what XML cannot carry.
std::string Escaped(std::string_view text, const std::string& field) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, 0 for a stray continuation byte (0x80 to 0xBF).
        // The Cyrillic letter D0 9F has length 2, so c starts as 0x10 and ends as 0x10 << 6 | 0x1F
        // = 0x41F.
        std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        // This must come before the loop below, which reads text[i + k]: a sequence cut off by the
        // end of the text stops here. Lead bytes C0 and C1 could only start overlong forms, and
        // those above F4 only values beyond U+10FFFF.
        if (length == 0 || b > 0xF4 || (length == 2 && b < 0xC2) || i + length > text.size())
            throw Invalid{field + ": текст не в кодировке UTF-8"};
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) throw Invalid{field + ": текст не в кодировке UTF-8"};
            c = (c << 6) | (next & 0x3F);
        }
        // Smallest code point that needs each length, indexed by length. E0 80 80 decodes to 0,
        // below 0x800, so it is refused as an overlong form; surrogates are not valid in UTF-8
        // either.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            throw Invalid{field + ": текст не в кодировке UTF-8"};
        const bool allowed =
            c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
        if (!allowed) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            throw Invalid{field + ": знак " + code + " нельзя сохранить в PDF"};
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

// The name goes into the tags as it is and must be a valid XML name; only the value is escaped.
// The field is the Russian label an error message begins with.
std::string Simple(const char* name, std::string_view value, const std::string& field) {
    return std::string("   <vcase:") + name + '>' + Escaped(value, field) + "</vcase:" + name +
           ">\n";
}

template <class Items>
std::string Sequence(const char* name, const Items& items, const std::string& field) {
    std::string xml = std::string("   <vcase:") + name + ">\n    <rdf:Seq>\n";
    int n = 0;
    for (const auto& item : items) {
        ++n;
        // The label counts from 1, so an error in the third measurement begins with "размер 3". An
        // empty item still gets its rdf:li, which keeps the positions of those after it.
        xml += "     <rdf:li>" + Escaped(item, field + ' ' + std::to_string(n)) + "</rdf:li>\n";
    }
    return xml + "    </rdf:Seq>\n   </vcase:" + name + ">\n";
}

// The rdf prefix is not declared here, nor in the case's own element: the packet around them has
// to declare it. Names and descriptions from the table are inserted unescaped, so they must hold
// no '&' or '<'.
std::string ExtensionSchema() {
    std::string xml =
        "  <rdf:Description rdf:about=\"\"\n"
        "    xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
        "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
        "    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
        "   <pdfaExtension:schemas>\n"
        "    <rdf:Bag>\n"
        "     <rdf:li rdf:parseType=\"Resource\">\n"
        "      <pdfaSchema:schema>Vertebra appendix case</pdfaSchema:schema>\n"
        "      <pdfaSchema:namespaceURI>" +
        std::string(CaseNamespace) +
        "</pdfaSchema:namespaceURI>\n"
        "      <pdfaSchema:prefix>vcase</pdfaSchema:prefix>\n"
        "      <pdfaSchema:property>\n"
        "       <rdf:Seq>\n";
    for (const Property& p : Properties) {
        xml += std::string("        <rdf:li rdf:parseType=\"Resource\">\n") +
               "         <pdfaProperty:name>" + p.name + "</pdfaProperty:name>\n" +
               "         <pdfaProperty:valueType>" + p.valueType + "</pdfaProperty:valueType>\n" +
               "         <pdfaProperty:category>internal</pdfaProperty:category>\n" +
               "         <pdfaProperty:description>" + p.description +
               "</pdfaProperty:description>\n"
               "        </rdf:li>\n";
    }
    return xml +
           "       </rdf:Seq>\n"
           "      </pdfaSchema:property>\n"
           "     </rdf:li>\n"
           "    </rdf:Bag>\n"
           "   </pdfaExtension:schemas>\n"
           "  </rdf:Description>\n";
}

// --- reading -----------------------------------------------------------------------------------

struct Found {
    std::optional<std::string> text;                // a simple value
    std::optional<std::vector<std::string>> items;  // an rdf:Seq, rdf:Bag or rdf:Alt
};

// Appends in document order and descends into a Description as well. The pointers refer into the
// tree, so the XmlReadResult must outlive them. Recursion is bounded because ReadXml refuses
// nesting beyond MaxXmlDepth.
void Collect(const XmlElement& element, std::vector<const XmlElement*>& descriptions) {
    if (element.ns == Rdf && element.name == "Description") descriptions.push_back(&element);
    for (const XmlElement& child : element.children)
        Collect(child, descriptions);
}

// The first Description that has the property decides, an attribute before an element; later
// duplicates are not looked at. At most one member of the result is set. Both stay empty when the
// property is absent or its element holds child elements but no list.
Found Property(const std::vector<const XmlElement*>& descriptions, std::string_view name) {
    Found found;
    for (const XmlElement* d : descriptions) {
        if (auto attribute = d->Attribute(CaseNamespace, name)) {
            found.text = std::move(attribute);
            return found;
        }
        if (const XmlElement* element = d->Child(CaseNamespace, name)) {
            for (const char* container : {"Seq", "Bag", "Alt"}) {
                if (const XmlElement* list = element->Child(Rdf, container)) {
                    found.items.emplace();
                    for (const XmlElement& li : list->children) {
                        if (li.ns == Rdf && li.name == "li") found.items->push_back(li.text);
                    }
                    return found;
                }
            }
            if (element->children.empty()) found.text = element->text;
            return found;
        }
    }
    return found;
}

// Blanks around the digits are trimmed because from_chars does not skip them and another tool may
// have added them: " 12 " gives 12. Text that is blank, does not fit a long or has anything left
// over, such as "1.0", gives no number.
std::optional<long> Number(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\n\r");
    const std::size_t end = text.find_last_not_of(" \t\n\r");
    if (begin == std::string::npos) return std::nullopt;
    long value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    const auto [stop, error] = std::from_chars(first, last, value);
    if (error != std::errc() || stop != last) return std::nullopt;
    return value;
}

// Tells another program's metadata (NoCase) from a case of ours with parts missing (Malformed). A
// single property under CaseNamespace is enough, whatever its name.
bool AnyOfOurs(const std::vector<const XmlElement*>& descriptions) {
    for (const XmlElement* d : descriptions) {
        for (const XmlAttribute& a : d->attributes) {
            if (a.ns == CaseNamespace) return true;
        }
        for (const XmlElement& child : d->children) {
            if (child.ns == CaseNamespace) return true;
        }
    }
    return false;
}

}  // namespace

// The text grows in a local string and is assigned at the end, so a refusal leaves xml as it was.
// xml must not be null; error may be.
bool WriteCaseXmp(const CarriedCase& record, std::string* xml, std::string* error) {
    try {
        std::string out = "  <rdf:Description rdf:about=\"\"\n    xmlns:vcase=\"" +
                          std::string(CaseNamespace) + "\">\n   <vcase:FormatVersion>" +
                          std::to_string(CaseFormatVersion) + "</vcase:FormatVersion>\n";
        out += Sequence("Measurements", record.texts, "размер");
        out += Simple("AppendixNumber", record.appendixNumber, "номер приложения");
        out += Simple("ConclusionNumber", record.conclusionNumber, "номер заключения");
        out += Simple("Expert", record.expert, "эксперт");
        out += Simple("Conclusion", record.conclusion, "вывод");
        out += Simple("Title", record.title, "заголовок");
        out += Simple("ProgramVersion", record.programVersion, "версия программы");
        out += Simple("TableDigest", record.tableDigest, "отпечаток таблицы");
        if (record.grades) out += Sequence("Grades", *record.grades, "показатель");
        if (record.tallies) {
            std::vector<std::string> tallies;
            for (long t : *record.tallies)
                tallies.push_back(std::to_string(t));
            out += Sequence("Tallies", tallies, "итог");
        }
        out += Simple("SavedAt", record.savedAt, "время сохранения");
        out += "  </rdf:Description>\n";
        *xml = out + ExtensionSchema();
        return true;
    } catch (const Invalid& invalid) {
        if (error) *error = invalid.why;
        return false;
    }
}

CaseReadResult ReadCaseXmp(std::string_view xmp) {
    CaseReadResult result;
    auto refuse = [&result](CaseProblem problem, std::string detail) {
        result.problem = problem;
        result.detail = std::move(detail);
        return result;
    };
    const XmlReadResult xml = ReadXml(xmp);
    if (!xml.root) return refuse(CaseProblem::NotXml, xml.error);
    std::vector<const XmlElement*> descriptions;
    Collect(*xml.root, descriptions);
    if (!AnyOfOurs(descriptions)) return refuse(CaseProblem::NoCase, "no case in the metadata");

    const Found version = Property(descriptions, "FormatVersion");
    const std::optional<long> number = version.text ? Number(*version.text) : std::nullopt;
    if (!number || *number < 1) return refuse(CaseProblem::Malformed, "no format version");
    // Checked before the measurements, whose form another version may have changed: version 2
    // gives NewerFormat with detail "2", whatever else the packet holds.
    if (*number > CaseFormatVersion) {
        return refuse(CaseProblem::NewerFormat, std::to_string(*number));
    }

    const Found texts = Property(descriptions, "Measurements");
    if (!texts.items || texts.items->size() != CaseMeasurementCount) {
        return refuse(CaseProblem::WrongCount,
                      std::to_string(texts.items ? texts.items->size() : 0));
    }
    CarriedCase record;
    for (int i = 0; i < CaseMeasurementCount; ++i)
        record.texts[i] = (*texts.items)[i];

    struct Simple {
        const char* name;
        std::string* into;
    };
    // The pointers lead into record, so it may be moved only after this loop. A missing property
    // leaves its field empty and is no error; one in list form is refused.
    for (const Simple& s :
         {Simple{"AppendixNumber", &record.appendixNumber},
          Simple{"ConclusionNumber", &record.conclusionNumber}, Simple{"Expert", &record.expert},
          Simple{"Conclusion", &record.conclusion}, Simple{"Title", &record.title},
          Simple{"ProgramVersion", &record.programVersion},
          Simple{"TableDigest", &record.tableDigest}, Simple{"SavedAt", &record.savedAt}}) {
        const Found found = Property(descriptions, s.name);
        if (found.items) return refuse(CaseProblem::Malformed, std::string(s.name) + " is a list");
        if (found.text) *s.into = *found.text;
    }

    const Found grades = Property(descriptions, "Grades");
    if (grades.items && grades.items->size() == CaseMeasurementCount) {
        record.grades.emplace();
        for (int i = 0; i < CaseMeasurementCount; ++i)
            (*record.grades)[i] = (*grades.items)[i];
    }
    const Found tallies = Property(descriptions, "Tallies");
    if (tallies.items && tallies.items->size() == CaseTallyCount) {
        std::array<long, CaseTallyCount> values{};
        bool numbers = true;
        // All five or none: one item that is no number leaves tallies empty, since a 0 put in its
        // place would look like a value the file carried.
        for (int i = 0; i < CaseTallyCount; ++i) {
            const std::optional<long> value = Number((*tallies.items)[i]);
            numbers = numbers && value;
            if (value) values[i] = *value;
        }
        if (numbers) record.tallies = values;
    }
    result.record = std::move(record);
    return result;
}

}  // namespace vertebra
