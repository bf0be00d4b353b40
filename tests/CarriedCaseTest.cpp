/*
 * Checks how a case is stored as XMP metadata and read back, the XML reader, and the comparison of
 * a stored case with fresh results. For the round trip a filled-in sample is written as an RDF
 * description, wrapped in a packet beside foreign metadata and parsed again. Reading gives either
 * a record or a problem with a detail text, so the tests make sure of the record before they look
 * into it. The XML tests feed documents straight to the reader and expect a root element or an
 * error.
 */
#include <gtest/gtest.h>

#include <string>

#include "case/CarriedCase.h"
#include "case/CaseDifferences.h"
#include "case/XmlTree.h"

using namespace vertebra;

namespace {

// Fields are filled in so that one lost on the way shows, and the texts run from 40.5 to 55.5, so
// a changed order shows too. In the tallies index 2 is НП, which agrees with sixteen grades of НП.
// The optional grades need emplace before the loop can go through them.
CarriedCase Sample() {
    CarriedCase c;
    for (int i = 0; i < CaseMeasurementCount; ++i)
        c.texts[i] = std::to_string(40 + i) + ".5";
    c.appendixNumber = "12";
    c.conclusionNumber = "345/2026";
    c.expert = "Иванов И. И.";
    c.conclusion = "female";
    c.title = "Отделение";
    c.programVersion = "Vertebra 1.0.0";
    c.tableDigest = std::string(64, 'a');
    c.grades.emplace();
    for (auto& g : *c.grades)
        g = "      НП";
    c.tallies = {{0, 0, 16, 0, 0}};
    c.savedAt = "2026-12-14T09:30:00+03:00";
    return c;
}

// The case as the appendix's XMP packet carries it, beside other properties.
std::string Packet(const std::string& descriptions) {
    // The caller's descriptions rely on the rdf prefix declared here and must declare any other
    // prefix they use. A foreign description stands first, so the reader cannot simply take the
    // first one as the case.
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "   <dc:format>application/pdf</dc:format>\n"
           "  </rdf:Description>\n" +
           descriptions + " </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

std::string Written(const CarriedCase& c) {
    std::string xml, error;
    // ASSERT_TRUE would not compile here, since it needs a function that returns void.
    EXPECT_TRUE(WriteCaseXmp(c, &xml, &error)) << error;
    return Packet(xml);
}

}  // namespace

struct TextRow {
    const char* name;
    std::string text;
};

class CarriedTextTest : public testing::TestWithParam<TextRow> {};

// Every text comes back exactly as typed, whatever an XML reader would otherwise normalise.
TEST_P(CarriedTextTest, ComesBackExactly) {
    // The text goes into the first and last items of the list and into two single properties, as
    // both forms must keep it. The other fields are compared as well, so damage to a neighbour
    // shows.
    CarriedCase c = Sample();
    c.texts[0] = GetParam().text;
    c.texts[15] = GetParam().text;
    c.expert = GetParam().text;
    c.appendixNumber = GetParam().text;
    const CaseReadResult read = ReadCaseXmp(Written(c));
    ASSERT_TRUE(read.record) << read.detail;
    EXPECT_EQ(read.record->texts, c.texts);
    EXPECT_EQ(read.record->expert, c.expert);
    EXPECT_EQ(read.record->appendixNumber, c.appendixNumber);
    EXPECT_EQ(read.record->conclusionNumber, c.conclusionNumber);
    EXPECT_EQ(read.record->conclusion, c.conclusion);
    EXPECT_EQ(read.record->title, c.title);
    EXPECT_EQ(read.record->programVersion, c.programVersion);
    EXPECT_EQ(read.record->tableDigest, c.tableDigest);
    EXPECT_EQ(read.record->grades, c.grades);
    EXPECT_EQ(read.record->tallies, c.tallies);
    EXPECT_EQ(read.record->savedAt, c.savedAt);
}

// These texts are easily changed on the way: outer blanks trimmed, markup read as tags, or
// &amp;#10; unescaped twice into a line feed.
INSTANTIATE_TEST_SUITE_P(Texts, CarriedTextTest,
                         testing::Values(TextRow{"Empty", ""}, TextRow{"BlanksAround", "  55.6  "},
                                         TextRow{"OnlyBlanks", "   "},
                                         // XML turns CR LF into LF and a literal TAB stays: written
                                         // as references they come back as they were.
                                         TextRow{"LineBreaksAndTab", "5\r\n5\r6\n\t7"},
                                         TextRow{"MarkupCharacters", "<a> & \"b\" 'c' ]]>"},
                                         TextRow{"UnitsAndCyrillic", "70мм"},
                                         TextRow{"BeyondBmp", "5😀"},
                                         TextRow{"LooksLikeReference", "&amp;#10;"}),
                         [](const testing::TestParamInfo<TextRow>& info) {
                             return info.param.name;
                         });

// The first two texts are valid UTF-8 holding characters that XML 1.0 forbids; the other three are
// not UTF-8. C0 B5 spells the digit 5 in two bytes, where UTF-8 demands one. The text is at index
// 2, so the message names measurement 3, and a failed write must leave the output string as it
// was.
TEST(CarriedCase, RefusesWhatXmlCannotCarryAndNamesIt) {
    const struct {
        std::string text;
        const char* said;
    } rows[] = {
        {"5\x01", "размер 3: знак U+0001 нельзя сохранить в PDF"},
        {"5\xEF\xBF\xBE", "размер 3: знак U+FFFE нельзя сохранить в PDF"},
        {"5\xFF", "размер 3: текст не в кодировке UTF-8"},
        {"\xED\xA0\x80", "размер 3: текст не в кодировке UTF-8"},  // a lone surrogate
        {"\xC0\xB5", "размер 3: текст не в кодировке UTF-8"},      // an overlong form
    };
    for (const auto& row : rows) {
        CarriedCase c = Sample();
        c.texts[2] = row.text;
        std::string xml = "untouched", error;
        EXPECT_FALSE(WriteCaseXmp(c, &xml, &error));
        EXPECT_EQ(error, row.said);
        EXPECT_EQ(xml, "untouched");
    }
}

// What other XMP tools make of the packet when they rewrite it: other prefixes, simple
// properties as attributes, the description split in two.
TEST(CarriedCase, ReadsTheCaseAsOtherToolsRewriteIt) {
    // Two prefixes, c and k, stand for one URI, so names must be matched by namespace and the two
    // descriptions merged. Blanks around the version are ignored. The &#10; stays a line feed,
    // since attribute normalisation turns just literal line ends into blanks. Missing grades and
    // tallies come back as empty optionals, not as a failure.
    std::string seq = "<rdf:Seq>";
    for (int i = 0; i < 16; ++i)
        seq += "<rdf:li>" + std::to_string(i) + "</rdf:li>";
    seq += "</rdf:Seq>";
    const std::string rewritten = Packet(
        "<rdf:Description rdf:about='' xmlns:c='urn:vertebra:appendix-case/' c:FormatVersion=' 1 '"
        " c:Expert='Петров&#10;П.' c:AppendixNumber='7'/>\n"
        "<rdf:Description rdf:about='' xmlns:k='urn:vertebra:appendix-case/'>"
        "<k:Measurements>" +
        seq +
        "</k:Measurements>"
        "<k:Conclusion><![CDATA[male]]></k:Conclusion></rdf:Description>\n");
    const CaseReadResult read = ReadCaseXmp(rewritten);
    ASSERT_TRUE(read.record) << read.detail;
    EXPECT_EQ(read.record->texts[0], "0");
    EXPECT_EQ(read.record->texts[15], "15");
    EXPECT_EQ(read.record->expert, "Петров\nП.");
    EXPECT_EQ(read.record->appendixNumber, "7");
    EXPECT_EQ(read.record->conclusion, "male");
    EXPECT_FALSE(read.record->grades);
    EXPECT_FALSE(read.record->tallies);
}

TEST(CarriedCase, RefusesWhatIsNoCaseOfThisProgram) {
    auto seq = [](int items) {
        std::string xml = "<rdf:Seq>";
        for (int i = 0; i < items; ++i)
            xml += "<rdf:li/>";
        return xml + "</rdf:Seq>";
    };
    const std::string sixteen = seq(16);
    const std::string ours = "xmlns:vcase='urn:vertebra:appendix-case/'";
    // The newer and the versionless rows carry sixteen measurements, so the version alone decides
    // their result. Measurements given as an attribute hold no list and count as a wrong number,
    // like fifteen items.
    const struct {
        const char* name;
        std::string xmp;
        CaseProblem problem;
    } rows[] = {
        {"another program's metadata", Packet(""), CaseProblem::NoCase},
        {"not XML", "<x:xmpmeta", CaseProblem::NotXml},
        {"an entity declared", "<!DOCTYPE x [<!ENTITY e 'big'>]><x>&e;</x>", CaseProblem::NotXml},
        {"a newer format",
         Packet("<rdf:Description " + ours +
                "><vcase:FormatVersion>2</vcase:FormatVersion>"
                "<vcase:Measurements>" +
                sixteen + "</vcase:Measurements></rdf:Description>"),
         CaseProblem::NewerFormat},
        {"no version",
         Packet("<rdf:Description " + ours + "><vcase:Measurements>" + sixteen +
                "</vcase:Measurements></rdf:Description>"),
         CaseProblem::Malformed},
        {"fifteen measurements",
         Packet("<rdf:Description " + ours + " vcase:FormatVersion='1'><vcase:Measurements>" +
                seq(15) +
                "</vcase:Measurements>"
                "</rdf:Description>"),
         CaseProblem::WrongCount},
        {"measurements not a list",
         Packet("<rdf:Description " + ours + " vcase:FormatVersion='1' vcase:Measurements='5'/>"),
         CaseProblem::WrongCount},
    };
    for (const auto& row : rows) {
        const CaseReadResult read = ReadCaseXmp(row.xmp);
        EXPECT_FALSE(read.record) << row.name;
        EXPECT_EQ(read.problem, row.problem) << row.name << ": " << read.detail;
        EXPECT_FALSE(read.detail.empty()) << row.name;
    }
}

// In the fifth row p and q stand for the same URI, so p:x and q:x are one name; duplicates must be
// looked for after the prefixes are resolved.
TEST(XmlTree, RefusesMalformedDocumentsWithWhereAndWhy) {
    const struct {
        const char* document;
        const char* said;
    } rows[] = {
        {"<a><b></a>", "an end tag that does not match"},
        {"<a>", "the end tag of 'a' missing"},
        {"<p:a/>", "an undeclared prefix 'p'"},
        {"<a x='1' x='2'/>", "an attribute given twice"},
        {"<a xmlns:p='u' xmlns:q='u' p:x='1' q:x='2'/>", "an attribute given twice"},
        {"<a>&#1;</a>", "a reference to a character XML does not allow"},
        {"<a>&unknown;</a>", "a reference to an undeclared entity"},
        {"<a/><b/>", "content after the root element"},
        {"<a>\x01</a>", "a character XML does not allow"},
    };
    for (const auto& row : rows) {
        const XmlReadResult read = ReadXml(row.document);
        EXPECT_FALSE(read.root) << row.document;
        EXPECT_EQ(read.error.substr(0, read.error.find(" at byte")), row.said) << row.document;
    }
    // One start tag more than the limit and no end tags: the depth has to be refused on the way
    // down, before the missing end tags are noticed.
    std::string deep;
    for (int i = 0; i < MaxXmlDepth + 1; ++i)
        deep += "<a>";
    EXPECT_EQ(ReadXml(deep).error.substr(0, 25), "elements nested too deep ");
}

// A literal tab in an attribute becomes a blank, while one written as &#9; stays. Attribute a has
// no prefix and so no namespace, although element r takes the default urn:d. The text of p:c joins
// the pieces around the comment: t, <, A, then <&> from the CDATA section, and CR LF as one line
// feed.
TEST(XmlTree, ResolvesNamespacesAndNormalisesAsXmlSays) {
    const XmlReadResult read = ReadXml(
        "\xEF\xBB\xBF<?xml version='1.0'?><!-- c --><r xmlns='urn:d' xmlns:p='urn:p' a='x\ty'"
        " b='x&#9;y' xml:lang='ru'><p:c p:k='v'>t<!-- no -->&lt;&#x41;<![CDATA[<&>]]>\r\n"
        "</p:c><c xmlns='urn:other'/></r>");
    ASSERT_TRUE(read.root) << read.error;
    const XmlElement& r = *read.root;
    EXPECT_EQ(r.ns, "urn:d");
    EXPECT_EQ(r.Attribute("", "a"), "x y");
    EXPECT_EQ(r.Attribute("", "b"), "x\ty");
    EXPECT_EQ(r.Attribute(XmlNamespace, "lang"), "ru");
    ASSERT_EQ(r.children.size(), 2u);
    EXPECT_EQ(r.children[0].ns, "urn:p");
    EXPECT_EQ(r.children[0].Attribute("urn:p", "k"), "v");
    EXPECT_EQ(r.children[0].text, "t<A<&>\n");
    EXPECT_EQ(r.children[1].ns, "urn:other");
}

// A long namespace over many elements: each name refers to the one URI, so reading stays linear
// (copying the URI into every element took minutes and gigabytes).
TEST(XmlTree, ALongNamespaceOverManyElementsIsReadOnce) {
    // Copied into each of the 100,000 elements, a URI of 200,000 bytes would take 20 GB.
    std::string document = "<a xmlns='" + std::string(200'000, 'u') + "'>";
    for (int i = 0; i < 100'000; ++i)
        document += "<b/>";
    document += "</a>";
    const XmlReadResult read = ReadXml(document);
    ASSERT_TRUE(read.root) << read.error;
    EXPECT_EQ(read.root->children.size(), 100'000u);
    EXPECT_EQ(read.root->children.back().ns.size(), 200'000u);
}

// XML normalises line ends before it looks at markup, so a CDATA section does not protect them: CR
// LF and a lone CR each become one LF.
TEST(XmlTree, CdataLineEndsAreReadAsXmlReadsThem) {
    const XmlReadResult read = ReadXml("<a><![CDATA[x\r\ny\rz]]></a>");
    ASSERT_TRUE(read.root) << read.error;
    EXPECT_EQ(read.root->text, "x\ny\nz");
}

// The order is fixed: the table of bounds, then measurements, then tallies. Grades are shown
// without their six leading blanks, and equal ones are left out.
TEST(CaseDifferences, NamesEachDifferenceAndNothingNotCarried) {
    CarriedCase carried = Sample();
    std::array<std::string, CaseMeasurementCount> grades;
    grades.fill("      НП");
    grades[2] = "      ВМ";
    std::array<long, CaseTallyCount> tallies{{0, 1, 15, 0, 0}};
    EXPECT_EQ(CaseDifferences(carried, grades, tallies, std::string(64, 'b')),
              (std::vector<std::string>{
                  "таблица границ другая", "размер 3: в файле «НП», сейчас «ВМ»",
                  "итог ВМ: в файле 0, сейчас 1", "итог НП: в файле 16, сейчас 15"}));
    grades[2] = "";
    EXPECT_EQ(CaseDifferences(carried, grades, tallies, "")[0],
              "размер 3: в файле «НП», сейчас «—»");
    // The grades and tallies passed in still differ from the sample's, so the empty list comes
    // from their absence in the carried case: what it does not hold is not compared.
    carried.grades.reset();
    carried.tallies.reset();
    EXPECT_TRUE(CaseDifferences(carried, grades, tallies, carried.tableDigest).empty());
}
