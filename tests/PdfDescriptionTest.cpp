// What a saved appendix says about itself: its XMP, its information dictionary put in place of
// Qt's in the bytes Qt wrote, files laid out otherwise refused, and the page itself where it was.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>

#include "PageWords.h"
#include "QStringPrinter.h"
#include "report/PagePainter.h"
#include "report/PdfDescription.h"
#include "report/PrForm.h"
#include "report/PreviewWindow.h"

namespace {

// A one-page PDF/A-1b with Russian text, as Qt writes it, its own information dictionary first.
QByteArray QtPdf() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block closes the document: the painter goes first, ending the drawing, then
        // the writer, which finishes the file. Read before the block ends, the buffer would hold
        // an incomplete PDF.
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setTitle("Проба");
        writer.setCreator("Проба");
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), "Проба пера");
        painter.drawRect(QRectF(50, 50, 400, 200));
    }
    return buffer.data();
}

// Where the table and startxref point; what does not hold, in words.
QStringList LayoutProblems(const QByteArray& pdf) {
    // Latin-1 turns each byte into one character, so binary streams survive the conversion. The
    // pattern is anchored at the end, so a startxref deeper in the file does not count.
    static const QRegularExpression tail(R"(startxref\s+(\d+)\s+%%EOF\s*$)");
    const QRegularExpressionMatch end = tail.match(QString::fromLatin1(pdf));
    if (!end.hasMatch()) return {"no startxref at the end"};
    const qsizetype xref = end.captured(1).toLongLong();
    if (pdf.mid(xref, 5) != "xref\n") return {"startxref does not point at xref"};
    // With xref at 1000 and the head "0 12", the newline is at 1009 and the entries start at 1010.
    // The head's length is then 1010 - 1000 - 6 = 4, leaving out the newline.
    const qsizetype entries = pdf.indexOf('\n', xref + 5) + 1;
    const QList<QByteArray> subsection = pdf.mid(xref + 5, entries - xref - 6).split(' ');
    // The subsection has to start at 0, because the loop below takes an entry's index for its
    // object number.
    if (subsection.size() != 2 || subsection[0] != "0") return {"not one subsection"};
    const int count = subsection[1].toInt();
    QStringList problems;
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = pdf.mid(entries + 20 * i, 20);
        // An entry is ten digits of offset, a blank, five of generation, a blank, the letter at 17
        // and a two-byte line end. Free entries, such as that of object 0, have no object to point
        // at and are skipped.
        if (entry.at(17) != 'n') continue;
        const QByteArray header = QByteArray::number(i) + " 0 obj";
        const qsizetype at = entry.left(10).toLongLong();
        if (pdf.mid(at, header.size()) != header)
            problems << QString("entry %1 points at \"%2\"")
                            .arg(i)
                            .arg(QString::fromLatin1(pdf.mid(at, 10)));
    }
    // The trailer must come straight after the counted entries, so a count too high or too low
    // shows up here even if the offsets checked above hold.
    if (pdf.mid(entries + 20 * count, 7) != "trailer") problems << "no trailer after the table";
    return problems;
}

// The object that the trailer names as the information dictionary, "N 0 obj" to "endobj".
QByteArray InformationObject(const QByteArray& pdf) {
    // [\s\S] crosses line breaks, which a dot would not.
    static const QRegularExpression info(R"(trailer[\s\S]*/Info (\d+) 0 R)");
    const QRegularExpressionMatch m = info.match(QString::fromLatin1(pdf));
    if (!m.hasMatch()) return {};
    const QByteArray header = m.captured(1).toLatin1() + " 0 obj\n";
    // The newline before the number keeps object 1 from being found inside "11 0 obj". Adding 1
    // steps over that newline, and the 6 below takes in the word endobj itself.
    const qsizetype start = pdf.indexOf("\n" + header) + 1;
    return pdf.mid(start, pdf.indexOf("endobj", start) + 6 - start);
}

// The offset is in seconds east of UTC: 3 * 3600 is +03:00, and a negative value lies to the west.
QDateTime At(int year, int month, int day, int hour, int minute, int second, int offset) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::OffsetFromUTC,
                     offset);
}

// One description with both of its expected forms. The two tests on Described take the same cases,
// so the dictionary and the XMP are held to the same values.
struct DescriptionCase {
    // Becomes the suffix of the test's name, so it must be unique in its suite and made of letters
    // and digits.
    const char* name;
    // Filled by position: title, author, creator, producer, time of creation, then a last member
    // left empty in these cases.
    PdfDescription description;
    // Compared byte for byte, with the order of the keys and the line breaks. Texts are UTF-16BE
    // in hex after the mark FEFF, so "T" is <FEFF0054>.
    QByteArray dictionary;  // as the information object holds it
    // Given without indentation; the test adds three blanks in front and wants the line whole.
    QStringList xmp;        // lines the XMP holds
    // Looked for as bare fragments anywhere in the XMP, so a tag's name is enough to rule the
    // element out.
    QStringList xmpLacks;   // and what it must not
};
// GoogleTest finds this overload by the argument's type and names the case in its messages;
// otherwise it would dump the bytes of the struct.
void PrintTo(const DescriptionCase& c, std::ostream* os) {
    *os << c.name;
}

class Described : public ::testing::TestWithParam<DescriptionCase> {};

// Replacing the object changes its length, so whatever follows moves by the difference, and the
// table and startxref must follow. The test checks the new object, the offsets, and that the bytes
// between are unchanged.
TEST_P(Described, InformationDictionaryReplacedAndEveryOffsetFollows) {
    const QByteArray original = QtPdf();
    // The starting file must itself pass the layout check, or a problem found after the
    // replacement would say nothing about the replacement.
    ASSERT_EQ(LayoutProblems(original), QStringList());
    QByteArray pdf = original;
    QString error;
    ASSERT_TRUE(ReplacePdfInformation(pdf, GetParam().description, &error)) << error.toStdString();
    EXPECT_EQ(error, "");
    EXPECT_EQ(QString::fromLatin1(InformationObject(pdf)),
              QString::fromLatin1("1 0 obj\n" + GetParam().dictionary + "\nendobj"));
    EXPECT_EQ(LayoutProblems(pdf), QStringList());
    // Everything between the information object and the table is as Qt wrote it.
    const QByteArray before = InformationObject(original), after = InformationObject(pdf);
    // The stretch compared runs from the end of the old object to the newline before xref. In the
    // new file the same number of bytes is taken from the end of the new object: if that is 40
    // bytes longer, the stretch starts 40 bytes later.
    const qsizetype from = original.indexOf(before) + before.size();
    const qsizetype to = original.lastIndexOf("\nxref\n");
    EXPECT_EQ(pdf.mid(pdf.indexOf(after) + after.size(), to - from), original.mid(from, to - from));
    // Table entries have a fixed width and take new offsets without growing, so the file grows by
    // the object's difference alone, as long as the number after startxref keeps its count of
    // digits.
    EXPECT_EQ(pdf.size() - original.size(), after.size() - before.size());
}

TEST_P(Described, XmpSaysTheSame) {
    const QByteArray xmp = PdfXmp(GetParam().description);
    QXmlStreamReader reader(xmp);
    // The reader reports its end after an error too, so the loop stops on malformed XML, and
    // hasError tells the two apart.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    const QString text = QString::fromUtf8(xmp);
    // The packet header carries the byte order mark U+FEFF, written here as its three UTF-8 bytes.
    // The end "w" marks the packet as writable.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("<?xpacket begin=\"\xEF\xBB\xBF\"")));
    EXPECT_TRUE(text.endsWith("<?xpacket end=\"w\"?>"));
    // Expected whatever the description: the file is written as PDF/A-1b, and part 1 with
    // conformance B is how the XMP declares it.
    const QStringList always = {"<dc:format>application/pdf</dc:format>",
                                "<pdfaid:part>1</pdfaid:part>",
                                "<pdfaid:conformance>B</pdfaid:conformance>"};
    // Matching from newline to newline means that a second value or a stray attribute on the same
    // line fails too.
    for (const QString& line : always + GetParam().xmp)
        EXPECT_TRUE(text.contains("\n   " + line + "\n")) << line.toStdString() << " in\n"
                                                          << text.toStdString();
    for (const QString& absent : GetParam().xmpLacks)
        EXPECT_FALSE(text.contains(absent)) << absent.toStdString() << " in\n"
                                            << text.toStdString();
}

// The cases turn on the conversions. U+1D504 becomes the surrogates D835 DD04 in the dictionary
// but stays one character in the XMP. An offset of -(3 * 3600 + 1800) = -12600 seconds gives
// -03'30' in one and -03:30 in the other. U+0001 and U+FFFF, which XML does not allow, are dropped
// from both, so the two still agree. An empty author leaves out the key and the element rather
// than writing an empty value.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, Described,
    ::testing::Values(
        DescriptionCase{"RussianEastOfUtc",
                        {"Я и Ё", "Ан", "V 1", "Qt", At(2026, 12, 13, 8, 46, 49, 3 * 3600), {}},
                        "<<\n/Title <FEFF042F0020043800200401>\n/Author <FEFF0410043D>\n"
                        "/Creator <FEFF005600200031>\n/Producer <FEFF00510074>\n"
                        "/CreationDate (D:20261213084649+03'00')\n>>",
                        {"<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Я и Ё</rdf:li>"
                         "</rdf:Alt></dc:title>",
                         "<dc:creator><rdf:Seq><rdf:li>Ан</rdf:li></rdf:Seq></dc:creator>",
                         "<xmp:CreatorTool>V 1</xmp:CreatorTool>",
                         "<xmp:CreateDate>2026-12-13T08:46:49+03:00</xmp:CreateDate>",
                         "<pdf:Producer>Qt</pdf:Producer>"},
                        {}},
        DescriptionCase{"UtcIsZ",
                        {"T", "A", "C", "P", At(2026, 1, 2, 3, 4, 5, 0), {}},
                        "<<\n/Title <FEFF0054>\n/Author <FEFF0041>\n/Creator <FEFF0043>\n"
                        "/Producer <FEFF0050>\n/CreationDate (D:20260102030405Z)\n>>",
                        {"<xmp:CreateDate>2026-01-02T03:04:05Z</xmp:CreateDate>"},
                        {}},
        DescriptionCase{"WestOfUtcByHalfHours",
                        {"T", "A", "C", "P", At(2027, 6, 30, 23, 59, 58, -(3 * 3600 + 1800)), {}},
                        "<<\n/Title <FEFF0054>\n/Author <FEFF0041>\n/Creator <FEFF0043>\n"
                        "/Producer <FEFF0050>\n/CreationDate (D:20270630235958-03'30')\n>>",
                        {"<xmp:CreateDate>2027-06-30T23:59:58-03:30</xmp:CreateDate>"},
                        {}},
        DescriptionCase{"NoAuthorLeftOutOfBoth",
                        {"T", "", "C", "P", At(2026, 12, 13, 8, 46, 49, 3 * 3600), {}},
                        "<<\n/Title <FEFF0054>\n/Creator <FEFF0043>\n/Producer <FEFF0050>\n"
                        "/CreationDate (D:20261213084649+03'00')\n>>",
                        {"<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li>"
                         "</rdf:Alt></dc:title>"},
                        {"dc:creator"}},
        DescriptionCase{"XmlMarksAndCharactersBeyondSixteenBits",
                        {"a<b & \"c\" \U0001D504",
                         "O'Neil",
                         "C",
                         "P",
                         At(2026, 12, 13, 8, 46, 49, 3 * 3600),
                         {}},
                        "<<\n/Title <FEFF0061003C00620020002600200022006300220020D835DD04>\n"
                        "/Author <FEFF004F0027004E00650069006C>\n/Creator <FEFF0043>\n"
                        "/Producer <FEFF0050>\n/CreationDate (D:20261213084649+03'00')\n>>",
                        {"<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">a&lt;b &amp; "
                         "&quot;c&quot; \U0001D504</rdf:li></rdf:Alt></dc:title>",
                         "<dc:creator><rdf:Seq><rdf:li>O'Neil</rdf:li></rdf:Seq></dc:creator>"},
                        {}},
        DescriptionCase{"ControlCharactersDroppedFromBoth",
                        {QString("A") + QChar(1) + "B" + QChar(0xFFFF),
                         "A",
                         "C",
                         "P",
                         At(2026, 12, 13, 8, 46, 49, 3 * 3600),
                         {}},
                        "<<\n/Title <FEFF00410042>\n/Author <FEFF0041>\n/Creator <FEFF0043>\n"
                        "/Producer <FEFF0050>\n/CreationDate (D:20261213084649+03'00')\n>>",
                        {"<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">AB</rdf:li>"
                         "</rdf:Alt></dc:title>"},
                        {}}),
    [](const auto& info) { return info.param.name; });

// Poppler, reading the file as any reader would, finds the description.
TEST(DescribedFile, ReadersFindTheDescription) {
    QByteArray pdf = QtPdf();
    QString error;
    // Parentheses delimit literal strings in PDF, so this title also shows that the hex form
    // carries them without escaping.
    const PdfDescription description{"ПОКАЗАТЕЛИ ( В ММ )",
                                     "Новиков А.А.",
                                     "Vertebra 1.0.0",
                                     "Qt 6.4.2",
                                     At(2026, 12, 13, 8, 46, 49, 3 * 3600),
                                     {}};
    ASSERT_TRUE(ReplacePdfInformation(pdf, description, &error)) << error.toStdString();
    QTemporaryDir dir;
    QFile file(dir.filePath("described.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing flushes what was written; the tools below open the file by its path and must find it
    // complete.
    file.close();
    const QString info = RunTool("pdfinfo", {"-isodates", file.fileName()});
    const QStringList expected = {
        "Title:           ПОКАЗАТЕЛИ ( В ММ )",    "Author:          Новиков А.А.",
        "Creator:         Vertebra 1.0.0",         "Producer:        Qt 6.4.2",
        "CreationDate:    2026-12-13T08:46:49+03", "Pages:           1"};
    // The newline added to each line ties the value to the end of its row, so a longer value with
    // the right beginning does not pass.
    for (const QString& line : expected)
        EXPECT_TRUE(info.contains(line + "\n")) << line.toStdString() << " in\n"
                                                << info.toStdString();
    // Getting the text out takes the page, its content and its font, objects reached through the
    // offsets that were moved.
    EXPECT_TRUE(RunTool("pdftotext", {file.fileName(), "-"}).contains("Проба пера"));
}

// One way to spoil a good file and the message it must bring. A case should break one thing, since
// the message is compared whole and an earlier check would answer with another.
struct RefusalCase {
    const char* name;
    // Takes the bytes by value, so a case may edit its argument and return it.
    std::function<QByteArray(QByteArray)> change;  // made of Qt's own file
    const char* error;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, FileNotLaidOutAsQtLaysItOut) {
    const QByteArray changed = GetParam().change(QtPdf());
    // The call works on a copy, and the spoilt bytes are kept for the last check: a refusal must
    // leave the caller's array as it was, not half rewritten.
    QByteArray pdf = changed;
    QString error;
    EXPECT_FALSE(ReplacePdfInformation(
        pdf, {"T", "A", "C", "P", At(2026, 12, 13, 8, 46, 49, 3 * 3600), {}}, &error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(pdf, changed);
}

// Where the table starts.
qsizetype Xref(const QByteArray& pdf) {
    // Searched from the end, since the table follows the objects and their streams might hold the
    // same bytes. Adding 1 steps from the newline to the x of xref, the place startxref gives.
    return pdf.lastIndexOf("\nxref\n") + 1;
}
QByteArray ReplacedOnce(QByteArray pdf, const QByteArray& from, const QByteArray& to) {
    const qsizetype at = pdf.lastIndexOf(from);
    // A pattern that is not there fails the test here, instead of leaving a case that spoils
    // nothing. It is an EXPECT because the ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_GE(at, 0) << from.toStdString();
    return at < 0 ? pdf : pdf.replace(at, from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Refused,
    ::testing::Values(
        RefusalCase{"Empty", [](QByteArray) { return QByteArray(); }, "not a PDF file"},
        RefusalCase{"PostScript", [](QByteArray pdf) { return pdf.replace(0, 5, "%!PS-"); },
                    "not a PDF file"},
        RefusalCase{"NoStartxref",
                    [](QByteArray pdf) { return ReplacedOnce(pdf, "startxref", "startxreF"); },
                    "the file has no startxref"},
        RefusalCase{"StartxrefPastTheEnd",
                    [](QByteArray pdf) {
                        // The real offset is part of the pattern, so the old number is replaced
                        // whole and none of its digits stay behind the new one.
                        return ReplacedOnce(pdf, "startxref\n" + QByteArray::number(Xref(pdf)),
                                            "startxref\n99999999");
                    },
                    "startxref gives no place in the file"},
        // Where a cross-reference stream is, startxref points at an object.
        RefusalCase{"CrossReferenceStream",
                    [](QByteArray pdf) {
                        // The newline in front keeps "12 0 obj" from matching, and adding 1 puts
                        // the offset on the object's number.
                        return ReplacedOnce(
                            pdf, "startxref\n" + QByteArray::number(Xref(pdf)),
                            "startxref\n" + QByteArray::number(pdf.indexOf("\n2 0 obj") + 1));
                    },
                    "the cross-reference is not a classic table"},
        RefusalCase{"TwoSubsections",
                    [](QByteArray pdf) {
                        // Five bytes past the start of "xref\n" is the head "0 N"; two more skip
                        // "0 " and leave the count.
                        const qsizetype head = Xref(pdf) + 5;
                        const qsizetype end = pdf.indexOf('\n', head);
                        const int count = pdf.mid(head + 2, end - head - 2).toInt();
                        // end + 21 is past the head's newline and the first 20-byte entry. With 12
                        // entries the table becomes "0 1", one entry, "1 11", eleven entries. The
                        // insertion comes before the head is rewritten, because "0 1" may be
                        // shorter than the old head and would shift this position.
                        pdf.insert(end + 21, "1 " + QByteArray::number(count - 1) + '\n');
                        return pdf.replace(head, end - head, "0 1");
                    },
                    "the table is not one subsection of 20-byte entries before its trailer"},
        RefusalCase{"FirstSubsectionNotFromZero",
                    [](QByteArray pdf) { return pdf.replace(Xref(pdf) + 5, 1, "1"); },
                    "the table is not one subsection from object 0"},
        RefusalCase{"EntriesOf19Bytes",
                    [](QByteArray pdf) {
                        const qsizetype xref = Xref(pdf);
                        // Dropping the blank before the newline makes entries of 19 bytes. The
                        // part before the table is left alone, so the offsets and startxref still
                        // hold and the width of the entries is what gets refused.
                        return pdf.left(xref) + pdf.mid(xref).replace(" \n", "\n");
                    },
                    "the table is not one subsection of 20-byte entries before its trailer"},
        RefusalCase{"CutInTheTable",
                    [](QByteArray pdf) {
                        const qsizetype xref = Xref(pdf);
                        // After a head such as "0 12", 60 bytes take in two entries and half of
                        // the third. A new startxref is added, so the file passes the earlier
                        // checks and fails in the table.
                        return pdf.left(xref + 60) + "\nstartxref\n" + QByteArray::number(xref) +
                               "\n%%EOF\n";
                    },
                    "the table is not one subsection of 20-byte entries before its trailer"},
        RefusalCase{"EntryNotOfDigits",
                    [](QByteArray pdf) {
                        // From the head's newline, 1 + 20 leads to entry 1, and 3 more to the
                        // fourth digit of its offset.
                        return pdf.replace(pdf.indexOf("\n", Xref(pdf) + 5) + 21 + 3, 1, "x");
                    },
                    "the table has an entry of another form"},
        RefusalCase{"EntryPointsBesideItsObject",
                    [](QByteArray pdf) {
                        // Entry 3 starts three times 20 bytes past the first. Its offset is raised
                        // by one, say 0000000731 to 0000000732, and padded back to ten digits, so
                        // the table keeps its form and just the target is wrong.
                        const qsizetype entry = pdf.indexOf("\n", Xref(pdf) + 5) + 1 + 3 * 20;
                        const qint64 offset = pdf.mid(entry, 10).toLongLong() + 1;
                        return pdf.replace(entry, 10,
                                           QByteArray::number(offset).rightJustified(10, '0'));
                    },
                    "an entry of the table does not point at its object"},
        RefusalCase{"NoInformationDictionary",
                    [](QByteArray pdf) { return ReplacedOnce(pdf, "/Info 1 0 R", ""); },
                    "the trailer names no information dictionary"},
        RefusalCase{
            "EarlierRevision",
            [](QByteArray pdf) { return ReplacedOnce(pdf, "/Info 1 0 R", "/Prev 9 /Info 1 0 R"); },
            "the file has an earlier revision"},
        RefusalCase{"InformationNotInTheTable",
                    [](QByteArray pdf) { return ReplacedOnce(pdf, "/Info 1 0 R", "/Info 99 0 R"); },
                    "the information dictionary is not in the table"},
        RefusalCase{"InformationNotTheFirstObject",
                    [](QByteArray pdf) { return ReplacedOnce(pdf, "/Info 1 0 R", "/Info 2 0 R"); },
                    "the information dictionary is not the first object"},
        RefusalCase{
            "InformationNotADictionary",
            [](QByteArray pdf) { return pdf.replace(pdf.indexOf("1 0 obj\n<<") + 8, 2, "[]"); },
            "the information object is not a dictionary"},
        RefusalCase{"InformationWithoutItsEnd",
                    [](QByteArray pdf) { return pdf.replace(pdf.indexOf("endobj"), 6, "endobx"); },
                    "the information object does not end before the next object"}),
    [](const auto& info) { return info.param.name; });

// A change to the form's page, and the title and author that must be read from it afterwards.
struct AppendixCase {
    const char* name;
    std::function<void(ReportPage&)> fill;
    const char* title;
    const char* author;
};
void PrintTo(const AppendixCase& c, std::ostream* os) {
    *os << c.name;
}

class Appendix : public ::testing::TestWithParam<AppendixCase> {};

// The ASSERT leaves this helper alone, not the test that called it: a missing label is recorded as
// a failure and not dereferenced, and the test goes on.
void SetText(ReportPage& page, QStringView name, const QString& text) {
    ReportElement* label = page.Find(name);
    ASSERT_NE(label, nullptr) << name.toString().toStdString();
    label->SetText(text);
}

TEST_P(Appendix, DescribedByItsHeadingAndItsExpert) {
    const TSculpForm form(nullptr);
    // The cases change this local page; the form stays as it was built.
    ReportPage page = form.Page();
    GetParam().fill(page);
    // The 789 milliseconds must be gone from the result, while the offset of 10800 seconds is kept
    // and not turned into UTC.
    const QDateTime moscow(QDate(2026, 12, 13), QTime(8, 46, 49, 789), Qt::OffsetFromUTC, 10800);
    const PdfDescription d = DescribeAppendix(page, moscow);
    EXPECT_EQ(d.title, QString::fromUtf8(GetParam().title));
    EXPECT_EQ(d.author, QString::fromUtf8(GetParam().author));
    // The two literals are joined at compile time, so VERTEBRA_VERSION has to be a string literal.
    EXPECT_EQ(d.creator, "Vertebra " VERTEBRA_VERSION);
    // qVersion gives the version of the Qt library loaded at run time, which may differ from the
    // one compiled against.
    EXPECT_EQ(d.producer, "Qt " + QString::fromLatin1(qVersion()));
    EXPECT_EQ(d.created.toString(Qt::ISODateWithMs), "2026-12-13T08:46:49.000+03:00");
    EXPECT_EQ(d.created.offsetFromUtc(), 10800);
}

// The title is the text of QRLabel2 and QRLabel3 joined by a blank, and the author is that of
// QRLabel127. Carriage returns count as blanks, runs shrink to one and the ends are trimmed, so a
// label of one blank gives an empty author.
INSTANTIATE_TEST_SUITE_P(
    Pages, Appendix,
    ::testing::Values(
        AppendixCase{"AsThePageHasIt", [](ReportPage&) {},
                     "ПОКАЗАТЕЛИ ДИАГНОСТИЧЕСКИХ РАЗМЕРОВ I ПОЗВОНКА ПРИ УСТАНОВЛЕНИИ ПОЛОВОЙ "
                     "ПРИНАДЛЕЖНОСТИ ( В ММ )",
                     "Fio"},
        AppendixCase{"ExpertWithBlanksAndLines",
                     [](ReportPage& page) { SetText(page, u"QRLabel127", "  Новиков\rА.А.  "); },
                     "ПОКАЗАТЕЛИ ДИАГНОСТИЧЕСКИХ РАЗМЕРОВ I ПОЗВОНКА ПРИ УСТАНОВЛЕНИИ ПОЛОВОЙ "
                     "ПРИНАДЛЕЖНОСТИ ( В ММ )",
                     "Новиков А.А."},
        AppendixCase{"NoExpert", [](ReportPage& page) { SetText(page, u"QRLabel127", " "); },
                     "ПОКАЗАТЕЛИ ДИАГНОСТИЧЕСКИХ РАЗМЕРОВ I ПОЗВОНКА ПРИ УСТАНОВЛЕНИИ ПОЛОВОЙ "
                     "ПРИНАДЛЕЖНОСТИ ( В ММ )",
                     ""},
        AppendixCase{"HeadingOfRunsOfBlanks",
                     [](ReportPage& page) {
                         // The blanks at the join collapse too: three inside, a return and a blank
                         // at the end, and two in front of the next label come out as single
                         // blanks.
                         SetText(page, u"QRLabel2", "ОДИН   ДВА\r ");
                         SetText(page, u"QRLabel3", "  ТРИ  ");
                     },
                     "ОДИН ДВА ТРИ", "Fio"},
        AppendixCase{"LabelsMissing",
                     [](ReportPage& page) {
                         // With these labels gone the description still comes back: the title is
                         // what QRLabel3 holds, without a leading blank, and the author is empty.
                         std::erase_if(page.elements, [](const ReportElement& e) {
                             return e.name == "QRLabel2" || e.name == "QRLabel127";
                         });
                     },
                     "ПРИНАДЛЕЖНОСТИ ( В ММ )", ""}),
    [](const auto& info) { return info.param.name; });

// The time of saving, as the program gives it: in the zone the machine is set to.
TEST(AppendixTime, LocalTimeInWholeSecondsAtItsOffset) {
    const TSculpForm form(nullptr);
    // No zone is given, so this is the machine's local time. With 999 milliseconds, cutting off
    // gives second 15, where rounding would give 16.
    const QDateTime local(QDate(2026, 7, 1), QTime(12, 30, 15, 999));
    const PdfDescription d = DescribeAppendix(form.Page(), local);
    EXPECT_EQ(d.created, local.addMSecs(-999));
    // Compared with the offset Qt finds for that July day, not with a fixed number, so the test
    // holds in whatever zone it runs.
    EXPECT_EQ(d.created.offsetFromUtc(), local.offsetFromUtc());
    EXPECT_EQ(d.created.time(), QTime(12, 30, 15));
}

// The page saved as it was before it described itself: one PDF, drawn as the preview draws it.
void SaveThePlainWay(const ReportPage& page, const QString& path) {
    QPdfWriter writer(path);
    // Resolution and layout are set before the painter starts on the writer, as the page it draws
    // on is laid out from them.
    writer.setResolution(1200);
    writer.setPageLayout(page.settings.PageLayout());
    QPainter painter(&writer);
    PaintPage(painter, page, QPointF(writer.resolution(), writer.resolution()));
}

TEST(SavedAppendix, EveryWordWhereItWas) {
    TSculpForm form(nullptr);
    form.Label(u"QRLabel68").SetText("55,6");
    form.Label(u"QRLabel93").SetText("      ДЖ");
    form.Label(u"QRLabel127").SetText("Новиков А.А.");
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.pdf"), saved = dir.filePath("saved.pdf");
    SaveThePlainWay(form.Page(), plain);
    const PreviewWindow preview(form.Page(), {}, {});
    QString error;
    ASSERT_TRUE(preview.SaveAsPdf(saved, &error)) << error.toStdString();

    const std::vector<PdfWord> before = WordsOf(plain), after = WordsOf(saved);
    // Guards against a comparison of two empty or nearly empty lists, which would pass without
    // showing anything.
    ASSERT_GT(before.size(), 100u);
    // An ASSERT, since the loop uses indexes of the first list in the second and would run past
    // its end if that were shorter.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].text, before[i].text);
        // Words are paired by their order in the two files, and half a unit of slack on each side
        // of the box allows for rounding.
        EXPECT_NEAR(after[i].xMin, before[i].xMin, 0.5) << before[i].text.toStdString();
        EXPECT_NEAR(after[i].yMin, before[i].yMin, 0.5) << before[i].text.toStdString();
        EXPECT_NEAR(after[i].xMax, before[i].xMax, 0.5) << before[i].text.toStdString();
        EXPECT_NEAR(after[i].yMax, before[i].yMax, 0.5) << before[i].text.toStdString();
    }
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_EQ(LayoutProblems(pdf), QStringList());
    // "Новиков А.А."
    EXPECT_TRUE(
        InformationObject(pdf).contains("/Author <FEFF041D043E04320438043A043E0432"
                                        "0020"
                                        "0410002E0410002E>"));
    // Hidden entries are listed as well, so a temporary file left beside the saved one would fail
    // the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"plain.pdf", "saved.pdf"}));
}

TEST(SavedAppendix, FolderThatIsNotThereGetsNoFile) {
    const TSculpForm form(nullptr);
    QTemporaryDir dir;
    // The folder "missing" is never created, so there is nowhere for the file to go.
    const QString path = dir.filePath("missing/appendix.pdf");
    const PreviewWindow preview(form.Page(), {}, {});
    QString error;
    EXPECT_FALSE(preview.SaveAsPdf(path, &error));
    EXPECT_FALSE(error.isEmpty());
    // Folders are listed along with files, so this also shows that the failed save did not make
    // the missing folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

}  // namespace
