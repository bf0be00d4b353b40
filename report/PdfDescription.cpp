/*
 * Describes a report page once and writes that description in two forms: an XMP packet, and an
 * information dictionary put into a finished PDF in place of the old one. DescribeAppendix gathers
 * the fields; PdfXmp and ReplacePdfInformation both pass the texts through Carried, so both drop
 * the same characters and leave out the same empty texts. They agree only when given the same
 * description. The replacement checks the file's layout first and builds the new bytes apart, so a
 * refusal leaves the caller's PDF as it was.
 */
#include "report/PdfDescription.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

#include "report/ReportPage.h"

namespace {

QString LabelText(const ReportPage& page, QStringView name) {
    const ReportElement* label = page.Find(name);
    return label ? label->text : QString();
}

// The text without what XML 1.0 cannot hold (most control characters, lone surrogates,
// U+FFFE and U+FFFF), so that the information dictionary and the XMP say the same.
QString Carried(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A proper pair is copied whole and both halves are stepped over, so a surrogate that
        // reaches the test below is a lone one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0
        // allows.
        const bool control = u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
        if (control || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) continue;
        kept += c;
    }
    return kept;
}

QString Offset(int seconds, QLatin1String separator, QLatin1String end) {
    if (seconds == 0) return QStringLiteral("Z");
    // The sign is taken from the seconds, not from the hours, so offsets under an hour keep it:
    // -1800 gives 30 minutes, hours 00 and "-00:30" with a colon as separator.
    const int minutes = std::abs(seconds) / 60;
    return (seconds < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1").arg(minutes / 60, 2, 10, QLatin1Char('0')) + separator +
           QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0')) + end;
}

QByteArray InformationDate(const QDateTime& time) {
    return "D:" + (time.toString(QStringLiteral("yyyyMMddHHmmss")) +
                   Offset(time.offsetFromUtc(), QLatin1String("'"), QLatin1String("'")))
                      .toLatin1();
}

// A PDF text string that any reader takes as Unicode: UTF-16BE after a byte-order mark, in hex.
QByteArray HexText(const QString& text) {
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// The texts need no escaping, because hex strings hold no parentheses or backslashes. The date is
// written as a literal string and is present even when every text is empty.
QByteArray InformationDictionary(const PdfDescription& d) {
    QByteArray dictionary = "<<\n";
    auto add = [&](const char* key, const QString& text) {
        const QString carried = Carried(text);
        if (!carried.isEmpty()) dictionary += '/' + QByteArray(key) + ' ' + HexText(carried) + '\n';
    };
    add("Title", d.title);
    add("Author", d.author);
    add("Creator", d.creator);
    add("Producer", d.producer);
    dictionary += "/CreationDate (" + InformationDate(d.created) + ")\n>>";
    return dictionary;
}

// The byte at `at`, or NUL past the end.
char At(const QByteArray& bytes, qsizetype at) {
    // The scanners below rely on this at the end of the file: NUL is no blank, digit or line end,
    // so their loops stop there.
    return at >= 0 && at < bytes.size() ? bytes[at] : '\0';
}

bool IsEol(char c) {
    return c == '\n' || c == '\r';
}

qsizetype SkipBlanks(const QByteArray& bytes, qsizetype at) {
    while (At(bytes, at) == ' ' || IsEol(At(bytes, at)))
        ++at;
    return at;
}

// The whole number of at most 10 digits at `at`, and where it ends; -1 when there is none.
qint64 NumberAt(const QByteArray& bytes, qsizetype at, qsizetype* end) {
    // Up to 11 digits are read, so that a longer number is refused rather than cut to its first
    // ten. On failure `end` keeps its old value.
    qsizetype e = at;
    while (e - at <= 10 && At(bytes, e) >= '0' && At(bytes, e) <= '9')
        ++e;
    if (e == at || e - at > 10) return -1;
    *end = e;
    return bytes.mid(at, e - at).toLongLong();
}

// One entry of a cross-reference table: ten digits of offset, five of generation, n or f, and a
// two-byte end of line.
struct Entry {
    qint64 offset;
    bool inUse;
};

bool ReadEntry(const QByteArray& bytes, qsizetype at, Entry* entry) {
    static const QRegularExpression form(
        QStringLiteral("^\\d{10} \\d{5} [nf](?: \\r| \\n|\\r\\n)$"));
    // Near the end of the file this gives fewer than 20 bytes, which the pattern refuses. In a
    // match, position 17 (10 digits, a space, 5 digits, a space) holds the n or f.
    const QByteArray text = bytes.mid(at, 20);
    if (!form.match(QString::fromLatin1(text)).hasMatch()) return false;
    *entry = {text.left(10).toLongLong(), text[17] == 'n'};
    return true;
}

}  // namespace

QString XmpDate(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           Offset(time.offsetFromUtc(), QLatin1String(":"), QLatin1String());
}

PdfDescription DescribeAppendix(const ReportPage& page, const QDateTime& created) {
    PdfDescription d;
    // simplified() also removes the joining space when one of the labels is missing or empty.
    d.title =
        QString(LabelText(page, u"QRLabel2") + QLatin1Char(' ') + LabelText(page, u"QRLabel3"))
            .simplified();
    d.author = LabelText(page, u"QRLabel127").simplified();
    d.creator = QStringLiteral("Vertebra " VERTEBRA_VERSION);
    d.producer = QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
    // Cuts the fraction: 08:46:49.730 becomes 08:46:49. The next line then fixes the offset in
    // force at that moment, so both date formats print the same one.
    const QDateTime seconds = created.addMSecs(-created.time().msec());
    d.created = seconds.toOffsetFromUtc(seconds.offsetFromUtc());
    return d;
}

QByteArray PdfXmp(const PdfDescription& d) {
    // Carried comes before escaping, so a text made only of dropped characters counts as empty and
    // its element is left out, tags included.
    auto element = [](const char* open, const QString& text, const char* close) -> QString {
        const QString carried = Carried(text);
        if (carried.isEmpty()) return QString();
        return QStringLiteral("   ") + QLatin1String(open) + carried.toHtmlEscaped() +
               QLatin1String(close) + QLatin1Char('\n');
    };
    const QString xmp =
        QStringLiteral(
            "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "  <rdf:Description rdf:about=\"\"\n"
            "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
            "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
            "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
            "   <dc:format>application/pdf</dc:format>\n") +
        element("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">", d.title,
                "</rdf:li></rdf:Alt></dc:title>") +
        element("<dc:creator><rdf:Seq><rdf:li>", d.author, "</rdf:li></rdf:Seq></dc:creator>") +
        element("<xmp:CreatorTool>", d.creator, "</xmp:CreatorTool>") +
        element("<xmp:CreateDate>", XmpDate(d.created), "</xmp:CreateDate>") +
        element("<pdf:Producer>", d.producer, "</pdf:Producer>") +
        QStringLiteral(
            "   <pdfaid:part>1</pdfaid:part>\n"
            "   <pdfaid:conformance>B</pdfaid:conformance>\n"
            "  </rdf:Description>\n") +
        QString::fromUtf8(d.moreXmp) +
        QStringLiteral(
            " </rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end=\"w\"?>");
    return xmp.toUtf8();
}

bool ReplacePdfInformation(QByteArray& pdf, const PdfDescription& description, QString* error) {
    auto refuse = [error](const char* why) {
        if (error) *error = QString::fromLatin1(why);
        return false;
    };
    if (!pdf.startsWith("%PDF-")) return refuse("not a PDF file");

    // The last startxref is the one in force; an updated PDF can hold earlier ones.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0) return refuse("the file has no startxref");
    const qsizetype xrefDigits = SkipBlanks(pdf, startxref + 9);
    qsizetype xrefDigitsEnd = 0;
    const qint64 xref = NumberAt(pdf, xrefDigits, &xrefDigitsEnd);
    if (xref < 0 || xref >= startxref) return refuse("startxref gives no place in the file");
    // A cross-reference stream would begin with an object number here, not with the word xref.
    if (pdf.mid(xref, 4) != "xref" || !IsEol(At(pdf, xref + 4)))
        return refuse("the cross-reference is not a classic table");

    // The table: "0 N" and N entries of 20 bytes, the trailer right after them.
    const qsizetype subsection = SkipBlanks(pdf, xref + 4);
    qsizetype firstEnd = 0, countEnd = 0;
    const qint64 first = NumberAt(pdf, subsection, &firstEnd);
    // Exactly one space must separate the two numbers; otherwise the count is -1 and is refused
    // below.
    const qint64 count =
        At(pdf, firstEnd) == ' ' ? NumberAt(pdf, firstEnd + 1, &countEnd) : qint64(-1);
    if (first != 0 || count < 1) return refuse("the table is not one subsection from object 0");
    qsizetype entries = countEnd;
    // Trailing spaces and a single line end (CR LF, CR or LF) are passed over. Entries are found
    // by multiplying by 20, so this start must be exact to the byte.
    while (At(pdf, entries) == ' ')
        ++entries;
    if (At(pdf, entries) == '\r' && At(pdf, entries + 1) == '\n')
        entries += 2;
    else if (IsEol(At(pdf, entries)))
        ++entries;
    else
        return refuse("the table is not one subsection from object 0");
    const qsizetype tableEnd = entries + 20 * count;
    if (tableEnd > startxref || pdf.mid(tableEnd, 7) != "trailer")
        return refuse("the table is not one subsection of 20-byte entries before its trailer");

    const QString trailer = QString::fromLatin1(pdf.mid(tableEnd, startxref - tableEnd));
    // Either key leads to further cross-reference data, whose offsets would not be moved here.
    if (trailer.contains(QLatin1String("/Prev")) || trailer.contains(QLatin1String("/XRefStm")))
        return refuse("the file has an earlier revision");
    // Only generation 0 is accepted, as the object headers are looked for as "N 0 obj".
    static const QRegularExpression infoReference(QStringLiteral("/Info\\s+(\\d{1,10})\\s+0\\s+R"));
    const QRegularExpressionMatch info = infoReference.match(trailer);
    if (!info.hasMatch()) return refuse("the trailer names no information dictionary");
    const qint64 infoNumber = info.captured(1).toLongLong();

    // The count is already known to fit between the table's start and startxref, so it cannot ask
    // for more entries than the file holds.
    QList<Entry> table(count);
    qint64 firstObject = xref;
    for (qint64 i = 0; i < count; ++i) {
        if (!ReadEntry(pdf, entries + 20 * i, &table[i]))
            return refuse("the table has an entry of another form");
        // A free entry's number is the next free object, not a place in the file, so it is neither
        // checked here nor moved later.
        if (!table[i].inUse) continue;
        const QByteArray header = QByteArray::number(i) + " 0 obj";
        if (table[i].offset >= xref || pdf.mid(table[i].offset, header.size()) != header)
            return refuse("an entry of the table does not point at its object");
        firstObject = std::min(firstObject, table[i].offset);
    }
    if (infoNumber >= count || !table[infoNumber].inUse)
        return refuse("the information dictionary is not in the table");
    const qint64 infoStart = table[infoNumber].offset;
    // With the dictionary first, every other object in use lies after it and moves by the same
    // amount, as does the table.
    if (infoStart != firstObject)
        return refuse("the information dictionary is not the first object");
    // The nearest object after the dictionary, or the table itself when there is none, bounds the
    // search for endobj.
    qint64 nextObject = xref;
    for (const Entry& e : table) {
        if (e.inUse && e.offset > infoStart) nextObject = std::min(nextObject, e.offset);
    }
    const QByteArray header = QByteArray::number(infoNumber) + " 0 obj";
    const qsizetype body = SkipBlanks(pdf, infoStart + header.size());
    const qsizetype endobj = pdf.indexOf("endobj", infoStart);
    if (pdf.mid(body, 2) != "<<") return refuse("the information object is not a dictionary");
    // The 6 is the length of "endobj". An end found past the next object belongs to another one,
    // and cutting there would remove that object.
    if (endobj < 0 || endobj + 6 > nextObject)
        return refuse("the information object does not end before the next object");

    const QByteArray object = header + '\n' + InformationDictionary(description) + "\nendobj";
    // The change in size, negative when the new object is shorter: 260 bytes in place of 200 give
    // 60, and an object at 500 moves to 560.
    const qint64 delta = object.size() - (endobj + 6 - infoStart);
    QByteArray moved;
    moved.reserve(20 * count);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 offset =
            table[i].offset + (table[i].inUse && table[i].offset > infoStart ? delta : 0);
        // An offset has ten digits in the table; an eleventh would break the 20-byte entries.
        if (offset >= 10'000'000'000) return refuse("the file is too large for its table");
        // Only the offset is rewritten. The other ten bytes (generation, letter, line end) are
        // copied, so the table keeps its length.
        moved +=
            QByteArray::number(offset).rightJustified(10, '0') + pdf.mid(entries + 20 * i + 10, 10);
    }

    // The pieces in file order: what precedes the dictionary, the new object, the other objects up
    // to the first entry, the moved entries, the trailer up to startxref's number, the new number
    // and the rest. The number moves by delta because the table lies after the dictionary.
    QByteArray rewritten;
    rewritten.reserve(pdf.size() + delta);
    rewritten += pdf.left(infoStart);
    rewritten += object;
    rewritten += pdf.mid(endobj + 6, entries - (endobj + 6));
    rewritten += moved;
    rewritten += pdf.mid(tableEnd, xrefDigits - tableEnd);
    rewritten += QByteArray::number(xref + delta);
    rewritten += pdf.mid(xrefDigitsEnd);
    // The caller's PDF is changed only here, after the last possible refusal.
    pdf = std::move(rewritten);
    return true;
}
