// The layout description's XML reader on its own: what it reads, and what it refuses with the
// line where it stopped.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

#include "shell/XmlElements.h"

namespace {

// The current element as the reader walks it: "name[attributes]{children}"; one whose name starts
// with t is read as text ("t=text"), one whose name starts with s is passed over.
QString Element(XmlElements& xml) {
    // The name is kept as a QString of its own because it is still needed after Attribute, Text,
    // Skip or NextChild has been called on the reader.
    const QString name = xml.Name().toString();
    QString out = name;
    // Attributes are asked for by name in a fixed order, so the walk shows a before b however the
    // document orders them. An attribute of another name leaves no trace in the walk.
    for (const char* attribute : {"a", "b"}) {
        const QString value = xml.Attribute(QLatin1String(attribute));
        // An empty value adds nothing, so a="" and a missing attribute look the same in the walk.
        if (!value.isEmpty()) out += u'[' + QLatin1String(attribute) + u'=' + value + u']';
    }
    // Text, Skip and the NextChild loop are three ways to use up an element, and one of them has
    // to run before the caller asks for the next sibling. With text the attributes stay in front:
    // <t a="x"/> gives "t[a=x]=".
    if (name.startsWith(u't')) return out + u'=' + xml.Text();
    if (name.startsWith(u's')) {
        xml.Skip();
        return out;
    }
    QStringList children;
    // The recursive call reads the child to its end, so the next NextChild finds a sibling and not
    // a grandchild. In <r><p><q/></p><p/></r> the inner loop takes q, and the outer one then finds
    // the second p, giving r{p{q{}} p{}}.
    while (xml.NextChild())
        children.append(Element(xml));
    return out + u'{' + children.join(u' ') + u'}';
}

// The walk of the whole document, or the error that stopped it.
std::string Read(const QByteArray& document) {
    // The reader is built inside the try, so an error thrown while it is constructed becomes text
    // in the same way as one from the walk.
    try {
        XmlElements xml(document);
        // The first NextChild steps from the document to its root. A document of blanks and
        // comments alone has none, which is reported here without the "error: " prefix.
        if (!xml.NextChild()) return "no root element";
        const QString walked = Element(xml);
        // The walk stops at the root's end, so Finish is the call left to refuse what follows it,
        // as in the SecondRoot case. The walk is returned only after it, so a late refusal gives
        // the error alone.
        xml.Finish();
        return walked.toStdString();
    } catch (const XmlElements::Error& e) {
        return std::string("error: ") + e.what();
    }
}

// The document is a zero-terminated literal and QByteArray measures it up to the first zero byte,
// so a case cannot hold a zero byte of its own.
struct XmlCase {
    const char* name;
    const char* document;
    const char* read;  // the walk, or "error: " and the message
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages; without it
// the struct would be shown as raw bytes.
void PrintTo(const XmlCase& c, std::ostream* os) {
    *os << c.name;
}

// One empty fixture serves both suites below, so accepted and refused documents go through the
// same test body.
class Documents : public ::testing::TestWithParam<XmlCase> {};

TEST_P(Documents, ReadOrRefusedWithTheLine) {
    EXPECT_EQ(Read(QByteArray(GetParam().document)), GetParam().read);
}

// The case names become test names, so they must be unique and made of letters and digits. In
// EntitiesAndReferences, &#1055; is U+041F, the bytes D0 9F in UTF-8. The literal is split after
// \x9F because the A that follows would be taken as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Reads, Documents,
    ::testing::Values(
        XmlCase{
            "DeclarationMarkAndComments",
            "\xEF\xBB\xBF<!-- c --><?xml version=\"1.0\"?>\n<r><!-- c --><t>v</t></r>\n<!-- c -->",
            "r{t=v}"},
        XmlCase{"EntitiesAndReferences", "<r><t>&lt;&gt;&amp;&quot;&apos;&#1055;&#x41;</t></r>",
                "r{t=<>&\"'\xD0\x9F"
                "A}"},
        XmlCase{"CyrillicText", "<r><t>Печать</t></r>", "r{t=Печать}"},
        XmlCase{"AttributesInEitherQuotes", "<r a='1' b = \"&amp;2\"/>", "r[a=1][b=&2]{}"},
        XmlCase{"EmptyElementAsText", "<r><t a=\"x\"/><t></t></r>", "r{t[a=x]= t=}"},
        XmlCase{"CommentInsideText", "<r><t>a<!-- <b> -->b</t></r>", "r{t=ab}"},
        XmlCase{"PassedOverWithAllItHolds", "<r><s><x><y/>any text</x></s><t>v</t></r>",
                "r{s t=v}"},
        XmlCase{"NestedChildren", "<r><p><q/></p><p/></r>", "r{p{q{}} p{}}"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Refuses, Documents,
    ::testing::Values(
        XmlCase{"NotUtf8", "<r>\xFF</r>", "error: it is not UTF-8"},
        XmlCase{"DocumentType", "<!DOCTYPE r>\n<r/>",
                "error: it has a declaration the program does not read at line 1"},
        XmlCase{"DeclarationWithoutEnd", "<?xml version=\"1.0\"",
                "error: the XML declaration does not end at line 1"},
        XmlCase{"CharacterData", "<r><t><![CDATA[v]]></t></r>",
                "error: <t> holds an element where a value belongs at line 1"},
        XmlCase{"ElementWhereTextBelongs", "<r>\n<t>a<b/></t></r>",
                "error: <t> holds an element where a value belongs at line 2"},
        XmlCase{"TextBetweenElements", "<r>\n\n  v<t/></r>",
                "error: text stands where elements belong at line 3"},
        XmlCase{"EndTagOfAnotherElement", "<r><p></q></r>",
                "error: </q> ends no open <q> at line 1"},
        XmlCase{"RootWithoutEnd", "<r>\n<t>v</t>\n", "error: <r> does not end at line 3"},
        XmlCase{"TextWithoutEnd", "<r><t>v", "error: <t> does not end at line 1"},
        XmlCase{"CommentWithoutEnd", "<r><!-- c", "error: a comment does not end at line 1"},
        XmlCase{"UnquotedValue", "<r a=1/>", "error: the value of a is not quoted at line 1"},
        XmlCase{"ValueWithoutEnd", "<r a=\"1/>", "error: the value of a does not end at line 1"},
        XmlCase{"AttributeWithoutValue", "<r a/>", "error: the attribute a has no value at line 1"},
        XmlCase{"NoName", "<r>< t/></r>", "error: a name is missing at line 1"},
        XmlCase{"NamedEntityOfHtml", "<r><t>&nbsp;</t></r>",
                "error: &nbsp; is not a character at line 1"},
        XmlCase{"ReferenceToZero", "<r><t>&#0;</t></r>",
                "error: &#0; is not a character at line 1"},
        XmlCase{"ReferenceToSurrogate", "<r><t>&#xD800;</t></r>",
                "error: &#xD800; is not a character at line 1"},
        XmlCase{"ReferenceBeyondUnicode", "<r><t>&#x110000;</t></r>",
                "error: &#x110000; is not a character at line 1"},
        XmlCase{"ControlCharactersQuoted", "<r><t>&a\tb\x01;</t></r>",
                "error: &a\xEF\xBF\xBD"
                "b\xEF\xBF\xBD; is not a character at line 1"},
        XmlCase{"PercentSignsQuoted", "<r><t>&%1;</t></r>",
                "error: &%1; is not a character at line 1"},
        XmlCase{"AmpersandWithoutSemicolon", "<r><t>a & b</t></r>",
                "error: &; is not a character at line 1"},
        XmlCase{"Nothing", "  <!-- c -->\n", "no root element"},
        XmlCase{"SecondRoot", "<r/>\n<r/>", "error: text follows the root element at line 2"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
