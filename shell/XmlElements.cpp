/*
 * Walks the decoded text once, front to back, with one position, m_at, and a stack of the open
 * elements' names, m_open. NextChild opens a child or closes the current element, while Text and
 * Skip take the current element through to its end. An empty element has no end tag to read:
 * StartTag leaves m_empty set, and whichever of the three is called next closes it. The names are
 * views into m_text, so that string must not change once the constructor has filled it.
 */
#include "shell/XmlElements.h"

#include <QStringDecoder>

// Qt's stream reader would take longer over the window's description than building the whole
// window takes; this reads only what such a description holds.

namespace {

// Looser than XML's own rule: a digit, a hyphen or a full stop may also begin a name.
bool NameCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
           c == QLatin1Char('.') || c == QLatin1Char(':');
}

}  // namespace

XmlElements::XmlElements(const QByteArray& content) {
    // Stateless, so that a character cut off at the end of the content counts as an error instead
    // of waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    m_text = utf8(content);
    if (utf8.hasError()) throw Error("it is not UTF-8");
    if (m_text.startsWith(QChar(0xFEFF))) m_at = 1;
    SkipBlanksAndComments();
    if (Ahead(u"<?xml")) {
        const qsizetype end = m_text.indexOf(QLatin1String("?>"), m_at);
        if (end < 0) Malformed(QStringLiteral("the XML declaration does not end"));
        m_at = end + 2;
    }
}

bool XmlElements::NextChild() {
    if (m_empty) {  // <name ... /> has no children
        m_empty = false;
        m_open.removeLast();
        return false;
    }
    SkipBlanksAndComments();
    // The end of the text is a proper end only when nothing is open, as after the root element.
    if (m_at >= m_text.size()) {
        if (!m_open.isEmpty()) Malformed(QStringLiteral("<%1> does not end").arg(m_open.last()));
        return false;
    }
    if (Ahead(u"</")) {
        EndTag();
        return false;
    }
    if (m_text[m_at] != QLatin1Char('<')) {
        Malformed(QStringLiteral("text stands where elements belong"));
    }
    StartTag();
    return true;
}

// Only the latest start tag's attributes are kept: once a child has been opened, its parent's are
// gone, so they must be read first. Of two with the same name the first is returned.
QString XmlElements::Attribute(QLatin1String name) const {
    for (const auto& [key, value] : m_attributes) {
        if (key == name) return value;
    }
    return {};
}

QString XmlElements::Text() {
    QString text;
    if (m_empty) {
        m_empty = false;
        m_open.removeLast();
        return text;
    }
    // A comment splits the text without ending it: "a<!-- x -->b" gives "ab". Blanks are kept as
    // they stand.
    for (;;) {
        const qsizetype tag = m_text.indexOf(QLatin1Char('<'), m_at);
        if (tag < 0) Malformed(QStringLiteral("<%1> does not end").arg(m_open.last()));
        text += Unescaped(QStringView(m_text).mid(m_at, tag - m_at));
        m_at = tag;
        if (Ahead(u"<!--")) {
            SkipComment();
        } else if (Ahead(u"</")) {
            EndTag();
            return text;
        } else {
            Malformed(
                QStringLiteral("<%1> holds an element where a value belongs").arg(m_open.last()));
        }
    }
}

void XmlElements::Skip() {
    // The depth counts the element itself, so the loop ends once that one is closed. For
    // <w><a/></w> at depth 2: <a/> makes it 3, closing it 2, </w> 1. Text in between is passed
    // over unchecked, but tags are still parsed in full, since a quoted value may hold ">".
    const qsizetype depth = m_open.size();
    while (m_open.size() >= depth) {
        if (m_empty) {
            m_empty = false;
            m_open.removeLast();
            continue;
        }
        const qsizetype tag = m_text.indexOf(QLatin1Char('<'), m_at);
        if (tag < 0) Malformed(QStringLiteral("<%1> does not end").arg(m_open.last()));
        m_at = tag;
        if (Ahead(u"<!--")) {
            SkipComment();
        } else if (Ahead(u"</")) {
            EndTag();
        } else {
            StartTag();
        }
    }
}

// NextChild would open a second root element; this call is what refuses it.
void XmlElements::Finish() {
    SkipBlanksAndComments();
    if (m_at < m_text.size()) Malformed(QStringLiteral("text follows the root element"));
}

// Counted afresh from the start of the text at each call, so it suits messages rather than every
// step of reading.
int XmlElements::Line() const {
    return int(QStringView(m_text).left(m_at).count(QLatin1Char('\n'))) + 1;
}

void XmlElements::Malformed(const QString& what) const {
    // The text quoted from the document may hold control characters; a zero would cut the
    // message short before its line.
    QString shown = what;
    for (QChar& c : shown) {
        if (c.unicode() < 0x20) c = QChar::ReplacementCharacter;
    }
    throw Error(QStringLiteral("%1 at line %2").arg(shown, QString::number(Line())).toStdString());
}

bool XmlElements::Ahead(QStringView text) const {
    return QStringView(m_text).mid(m_at).startsWith(text);
}

QStringView XmlElements::ReadName() {
    const qsizetype start = m_at;
    while (m_at < m_text.size() && NameCharacter(m_text[m_at]))
        ++m_at;
    if (m_at == start) Malformed(QStringLiteral("a name is missing"));
    return QStringView(m_text).mid(start, m_at - start);
}

void XmlElements::SkipBlanks() {
    while (m_at < m_text.size() && m_text[m_at].isSpace())
        ++m_at;
}

void XmlElements::SkipComment() {
    // The search starts after the four characters of "<!--", so that its own dashes cannot serve
    // as the comment's end.
    const qsizetype end = m_text.indexOf(QLatin1String("-->"), m_at + 4);
    if (end < 0) Malformed(QStringLiteral("a comment does not end"));
    m_at = end + 3;
}

void XmlElements::SkipBlanksAndComments() {
    for (;;) {
        SkipBlanks();
        if (!Ahead(u"<!--")) return;
        SkipComment();
    }
}

void XmlElements::StartTag() {
    ++m_at;  // <
    // Comments are taken before this is called, so "<!" here is a DOCTYPE or CDATA.
    if (m_at < m_text.size() &&
        (m_text[m_at] == QLatin1Char('!') || m_text[m_at] == QLatin1Char('?'))) {
        Malformed(QStringLiteral("it has a declaration the program does not read"));
    }
    m_open.append(ReadName());
    m_attributes.clear();
    for (;;) {
        SkipBlanks();
        if (Ahead(u"/>")) {
            m_at += 2;
            m_empty = true;
            return;
        }
        if (Ahead(u">")) {
            ++m_at;
            return;
        }
        const QStringView key = ReadName();
        SkipBlanks();
        if (!Ahead(u"=")) Malformed(QStringLiteral("the attribute %1 has no value").arg(key));
        ++m_at;
        SkipBlanks();
        // At the end of the text this is the null character, which the next test refuses as no
        // quote.
        const QChar quote = m_at < m_text.size() ? m_text[m_at] : QChar();
        if (quote != QLatin1Char('"') && quote != QLatin1Char('\'')) {
            Malformed(QStringLiteral("the value of %1 is not quoted").arg(key));
        }
        const qsizetype end = m_text.indexOf(quote, m_at + 1);
        if (end < 0) Malformed(QStringLiteral("the value of %1 does not end").arg(key));
        m_attributes.append({key, Unescaped(QStringView(m_text).mid(m_at + 1, end - m_at - 1))});
        m_at = end + 1;
    }
}

void XmlElements::EndTag() {
    m_at += 2;  // </
    const QStringView name = ReadName();
    SkipBlanks();
    if (!Ahead(u">")) Malformed(QStringLiteral("</%1 does not end").arg(name));
    ++m_at;
    // Only the innermost element may be closed, so overlapping ones such as <a><b></a> are
    // refused.
    if (m_open.isEmpty() || name != m_open.last()) {
        Malformed(QStringLiteral("</%1> ends no open <%1>").arg(name));
    }
    m_open.removeLast();
}

// m_at still stands at the start of the value or piece of text while this runs, so an error names
// the line where that begins.
QString XmlElements::Unescaped(QStringView text) const {
    if (!text.contains(QLatin1Char('&'))) return text.toString();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char(';'), i);
        // Without a semicolon the entity is left empty, matches no case below and is refused.
        const QStringView entity = end < 0 ? QStringView() : text.mid(i + 1, end - i - 1);
        // "#x" has to be tried before "#", or the x would be read as a decimal digit and fail.
        // "&#x41;" gives 41 in base 16, which is 65, "A".
        char32_t code = 0;
        bool ok = true;
        if (entity == u"lt")
            code = '<';
        else if (entity == u"gt")
            code = '>';
        else if (entity == u"amp")
            code = '&';
        else if (entity == u"quot")
            code = '"';
        else if (entity == u"apos")
            code = '\'';
        else if (entity.startsWith(u"#x"))
            code = entity.mid(2).toUInt(&ok, 16);
        else if (entity.startsWith(u"#"))
            code = entity.mid(1).toUInt(&ok, 10);
        else
            ok = false;
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            Malformed(QStringLiteral("&%1; is not a character").arg(entity));
        }
        out += QString::fromUcs4(&code, 1);
        // Goes on after the semicolon, so what was put in is not read again: "&amp;lt;" becomes
        // "&lt;", not "<".
        i = end;
    }
    return out;
}
