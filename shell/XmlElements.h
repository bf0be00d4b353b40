#pragma once

// Reads an XML document element by element, for the window's layout description. It knows
// nothing of what the elements mean.
//
// What it reads: UTF-8 text (a byte-order mark first is skipped), the XML declaration, start,
// end and empty-element tags with attributes quoted by " or ', text inside an element with the
// five named entities (&lt; &gt; &amp; &quot; &apos;) and character references (&#N; &#xH;),
// comments, and blanks between elements.
//
// What it refuses: text that is not UTF-8, a DOCTYPE, CDATA, processing instructions after the
// declaration, text standing between elements, an element inside one whose text is asked for,
// an end tag that closes no open element or an element that does not end, an attribute without
// a quoted value, an entity or reference that is no character (zero, above U+10FFFF, a
// surrogate), and anything but blanks and comments after the root element.
//
// How it fails: with XmlElements::Error, whose text says what is wrong; once the text is decoded,
// it ends with " at line N", N counting from 1 the line where reading stopped. Control
// characters quoted from the document stand in it as U+FFFD. It never reads past
// the text, and takes time linear in the document's length for each element asked for.
//
//   XmlElements xml(u8"<ui><class>Form</class><widget name=\"w\"/></ui>");
//   xml.NextChild()         -> true, Name() "ui"
//   xml.NextChild()         -> true, Name() "class";  xml.Text() -> "Form"
//   xml.NextChild()         -> true, Name() "widget", Attribute("name") -> "w"
//   xml.NextChild()         -> false (widget has no children)
//   xml.NextChild()         -> false (the end of ui);  xml.Finish() -> nothing left

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <stdexcept>
#include <utility>

class XmlElements {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Reads the declaration, if any; throws Error when the content is not UTF-8.
    explicit XmlElements(const QByteArray& content);
    XmlElements(const XmlElements&) = delete;  // what it has read points into its own text
    XmlElements& operator=(const XmlElements&) = delete;

    // Moves to the next child element of the current one (at the start, to the root element);
    // false at the end of the current one, which is then closed.
    bool NextChild();

    // The current element's name, and below, only while there is a current element: after
    // NextChild() returned true and before that element is closed. The current element's name and
    // the value of one of its attributes (empty when it has none of that name). Valid until the
    // next move.
    QStringView Name() const { return m_open.last(); }
    QString Attribute(QLatin1String name) const;

    // The text of the current element, entities replaced, and closes it.
    QString Text();

    // Passes over the current element and all it holds, and closes it.
    void Skip();

    // After the root element, nothing but blanks and comments.
    void Finish();

    // The line reading has reached, from 1.
    int Line() const;

    // Throws Error with `what` and the line.
    [[noreturn]] void Malformed(const QString& what) const;

private:
    bool Ahead(QStringView text) const;
    QStringView ReadName();
    void SkipBlanks();
    void SkipComment();
    void SkipBlanksAndComments();
    void StartTag();
    void EndTag();
    QString Unescaped(QStringView text) const;

    QString m_text;
    qsizetype m_at = 0;
    QList<QStringView> m_open;                            // the elements open, the current one last
    QList<std::pair<QStringView, QString>> m_attributes;  // of the current element
    bool m_empty = false;                                 // the current element ended with "/>"
};
