/*
 * Parses a whole XML document into a tree of elements. ReadXml runs a Reader: CheckEncoding first
 * goes over all the bytes, then Element and Content call each other, moving the shared position
 * m_at forward. Namespace declarations sit on the stacks in m_scopes while their element is open,
 * and Resolve turns prefixes into URIs. Refuse throws from any depth and ReadXml turns that into
 * an error text, so a caller gets a complete tree or none. Namespaces in the tree are views of
 * strings in m_names, which the result has to keep alive.
 */
#include "case/XmlTree.h"

#include <set>
#include <unordered_map>
#include <utility>

#include "core/Utf8.h"

namespace vertebra {

// Looks at direct children only and returns the first match; the pointer refers into this
// element's children.
const XmlElement* XmlElement::Child(std::string_view childNs, std::string_view childName) const {
    for (const XmlElement& child : children) {
        if (child.ns == childNs && child.name == childName) return &child;
    }
    return nullptr;
}

// An attribute written without a prefix is found under the empty namespace, even where a default
// namespace is declared.
std::optional<std::string> XmlElement::Attribute(std::string_view attributeNs,
                                                 std::string_view attributeName) const {
    for (const XmlAttribute& a : attributes) {
        if (a.ns == attributeNs && a.name == attributeName) return a.value;
    }
    return std::nullopt;
}

namespace {

struct Refused {
    std::string why;
};

// Used for raw characters and for references alike, so "&#0;" is refused just as a NUL byte is.
bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Names are taken loosely: any run of bytes that cannot end a name. What matters here is that
// equal names compare equal, not that a stranger's odd name is refused.
bool EndsName(char c) {
    return IsBlank(c) || c == '=' || c == '/' || c == '>' || c == '<' || c == '"' || c == '\'' ||
           c == '&' || c == ';';
}

// Parsing methods start at m_at and leave it just past what they took. m_at never exceeds the
// input's size, which Ahead relies on, since substr throws beyond the end. A Reader serves one
// document.
class Reader {
public:
    explicit Reader(std::string_view input) : m_in(input) {}

    XmlElement Document() {
        if (m_in.substr(0, 3) == "\xEF\xBB\xBF") m_at = 3;
        // The input must be UTF-8: an encoding named in the XML declaration is skipped by Misc and
        // not consulted. The check comes first because the methods after it copy bytes without
        // looking at them again.
        CheckEncoding();
        Misc();
        if (!Ahead("<")) Refuse("no root element");
        XmlElement root = Element(1);
        Misc();
        // An XMP packet ends in padding blanks and a closing instruction, which Misc has taken by
        // now.
        if (m_at != m_in.size()) Refuse("content after the root element");
        return root;
    }

private:
    [[noreturn]] void Refuse(const std::string& why) const {
        throw Refused{why + " at byte " + std::to_string(m_at)};
    }

    bool Ahead(std::string_view text) const { return m_in.substr(m_at, text.size()) == text; }

    // Every byte of the input once, up front: what follows may take any byte as it comes.
    void CheckEncoding() {
        std::size_t i = m_at;
        while (i < m_in.size()) {
            const unsigned char b = static_cast<unsigned char>(m_in[i]);
            char32_t c = 0;
            std::size_t length = 1;
            if (b < 0x80) {
                c = b;
            } else if (b >= 0xC2 && b <= 0xDF) {
                c = b & 0x1F, length = 2;
            } else if (b >= 0xE0 && b <= 0xEF) {
                c = b & 0x0F, length = 3;
            } else if (b >= 0xF0 && b <= 0xF4) {
                c = b & 0x07, length = 4;
            } else {
                m_at = i;
                Refuse("invalid UTF-8");
            }
            if (i + length > m_in.size()) {
                m_at = i;
                Refuse("invalid UTF-8");
            }
            for (std::size_t k = 1; k < length; ++k) {
                const unsigned char next = static_cast<unsigned char>(m_in[i + k]);
                if ((next & 0xC0) != 0x80) {
                    m_at = i;
                    Refuse("invalid UTF-8");
                }
                c = (c << 6) | (next & 0x3F);
            }
            const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            // An overlong form such as F0 80 80 AF decodes to 0x2F, below the 0x10000 a four-byte
            // form needs, and is refused. IsXmlChar stops surrogates and values above 0x10FFFF.
            if (c < least[length] || !IsXmlChar(c)) {
                m_at = i;
                Refuse("a character XML does not allow");
            }
            i += length;
        }
    }

    void SkipBlanks() {
        while (m_at < m_in.size() && IsBlank(m_in[m_at]))
            ++m_at;
    }

    void SkipPast(std::string_view end, const char* what) {
        const std::size_t found = m_in.find(end, m_at);
        if (found == std::string_view::npos) Refuse(std::string("an unfinished ") + what);
        m_at = found + end.size();
    }

    // Blanks, comments and processing instructions (the XML declaration and xpacket among them).
    void Misc() {
        for (;;) {
            SkipBlanks();
            if (Ahead("<?")) {
                SkipPast("?>", "processing instruction");
            } else if (Ahead("<!--")) {
                // Past the opening first: otherwise the "-->" inside "<!-->" would count as the
                // end of the comment.
                m_at += 4;
                SkipPast("-->", "comment");
            } else if (Ahead("<!")) {
                // With no document type there are no declared entities, so the five names
                // Reference knows are enough and no text can expand into more.
                Refuse("a document type declaration");
            } else {
                return;
            }
        }
    }

    std::string_view Name() {
        const std::size_t begin = m_at;
        while (m_at < m_in.size() && !EndsName(m_in[m_at]))
            ++m_at;
        if (m_at == begin) Refuse("a name expected");
        return m_in.substr(begin, m_at - begin);
    }

    void Expect(char c) {
        if (m_at >= m_in.size() || m_in[m_at] != c) Refuse(std::string("'") + c + "' expected");
        ++m_at;
    }

    // After '&': the reference's character(s), appended to `out`.
    void Reference(std::string& out) {
        // The longest reference is "#x10FFFF": looking no further keeps reading linear.
        const std::size_t semicolon = m_in.substr(m_at, 12).find(';');
        if (semicolon == std::string_view::npos) Refuse("an unfinished reference");
        const std::size_t end = m_at + semicolon;
        const std::string_view name = m_in.substr(m_at, semicolon);
        if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "amp") {
            out += '&';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name.size() >= 2 && name[0] == '#') {
            // XML allows only a small 'x': "&#X41;" is read as decimal and fails at 'X'.
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty()) Refuse("an empty character reference");
            char32_t c = 0;
            for (const char d : digits) {
                int value = -1;
                if (d >= '0' && d <= '9') value = d - '0';
                if (hex && d >= 'a' && d <= 'f') value = d - 'a' + 10;
                if (hex && d >= 'A' && d <= 'F') value = d - 'A' + 10;
                if (value < 0) Refuse("a malformed character reference");
                c = c * (hex ? 16 : 10) + static_cast<char32_t>(value);
                // Checked after each digit, so c stays small enough that the next multiplication
                // cannot overflow. "#x41F" goes 4, 0x41, 0x41F.
                if (c > 0x10FFFF) Refuse("a character reference out of range");
            }
            if (!IsXmlChar(c)) Refuse("a reference to a character XML does not allow");
            AppendUtf8(out, c);
        } else {
            Refuse("a reference to an undeclared entity");
        }
        m_at = end + 1;
    }

    std::string AttributeValue() {
        if (m_at >= m_in.size() || (m_in[m_at] != '"' && m_in[m_at] != '\'')) {
            Refuse("a quoted attribute value expected");
        }
        const char quote = m_in[m_at++];
        std::string value;
        for (;;) {
            if (m_at >= m_in.size()) Refuse("an unfinished attribute value");
            const char c = m_in[m_at];
            if (c == quote) break;
            if (c == '<') Refuse("'<' in an attribute value");
            ++m_at;
            if (c == '&') {
                // Appended as it is: a referenced LF stays LF, while a raw one becomes a blank
                // below, as XML's attribute normalisation asks.
                Reference(value);
            } else if (c == '\r' && m_at < m_in.size() && m_in[m_at] == '\n') {
                ++m_at;
                value += ' ';
            } else {
                value += IsBlank(c) ? ' ' : c;
            }
        }
        ++m_at;
        return value;
    }

    // Attributes are kept unresolved until the tag ends, because a prefix may be used before the
    // xmlns attribute that declares it.
    struct RawAttribute {
        std::string_view name;
        std::string value;
    };

    std::string_view Resolve(std::string_view prefix) const {
        if (prefix == "xml") return XmlNamespace;
        const auto found = m_scopes.find(std::string(prefix));
        // An empty stack is left when the declaring element has closed. Without a default
        // namespace an unprefixed name has no namespace; xmlns="" has the same effect by pushing
        // an empty URI.
        if (found == m_scopes.end() || found->second.empty()) {
            if (prefix.empty()) return std::string_view();
            Refuse("an undeclared prefix '" + std::string(prefix) + "'");
        }
        return found->second.back();
    }

    static std::pair<std::string_view, std::string_view> Split(std::string_view qualified) {
        const std::size_t colon = qualified.find(':');
        if (colon == std::string_view::npos) return {std::string_view(), qualified};
        return {qualified.substr(0, colon), qualified.substr(colon + 1)};
    }

    XmlElement Element(int depth) {
        // Element and Content recurse into each other, so this limit keeps the call stack bounded;
        // the root has depth 1.
        if (depth > MaxXmlDepth) Refuse("elements nested too deep");
        Expect('<');
        const std::string_view qualified = Name();
        std::vector<RawAttribute> raw;
        bool empty = false;
        for (;;) {
            const std::size_t before = m_at;
            SkipBlanks();
            if (Ahead("/>")) {
                m_at += 2;
                empty = true;
                break;
            }
            if (Ahead(">")) {
                ++m_at;
                break;
            }
            // The end of the tag needs no blank before it, an attribute does: a="1"b="2" is
            // refused.
            if (m_at == before) Refuse("a blank expected before an attribute");
            const std::string_view name = Name();
            SkipBlanks();
            Expect('=');
            SkipBlanks();
            raw.push_back({name, AttributeValue()});
        }

        // This element's declarations are in scope for its own name and attributes.
        std::vector<std::string> declared;
        std::set<std::string_view> seen;
        for (const RawAttribute& a : raw) {
            if (!seen.insert(a.name).second) Refuse("an attribute given twice");
            std::string prefix;
            if (a.name == "xmlns") {
                prefix = "";
            } else if (a.name.substr(0, 6) == "xmlns:") {
                prefix = std::string(a.name.substr(6));
                // xmlns="" is allowed and cancels the default namespace; a prefix cannot be
                // cancelled this way.
                if (prefix.empty() || a.value.empty()) Refuse("a malformed namespace declaration");
            } else {
                continue;
            }
            // One copy of each declaration's URI: every name in its scope is a view of it.
            m_names->push_back(std::move(a.value));
            m_scopes[prefix].push_back(m_names->back());
            declared.push_back(std::move(prefix));
        }

        XmlElement element;
        const auto [prefix, local] = Split(qualified);
        if (local.empty()) Refuse("an element without a name");
        element.ns = Resolve(prefix);
        element.name = std::string(local);
        std::set<std::pair<std::string_view, std::string_view>> expanded;
        for (RawAttribute& a : raw) {
            // The values of declarations were moved into m_names above, so they must not be used
            // here.
            if (a.name == "xmlns" || a.name.substr(0, 6) == "xmlns:") continue;
            const auto [attributePrefix, attributeLocal] = Split(a.name);
            if (attributeLocal.empty()) Refuse("an attribute without a name");
            XmlAttribute attribute{
                attributePrefix.empty() ? std::string_view() : Resolve(attributePrefix),
                std::string(attributeLocal), std::move(a.value)};
            // Catches what the check by written name misses: p:x and q:x with both prefixes bound
            // to one URI. Without a colon find gives npos, and npos + 1 is 0, so the whole name is
            // taken.
            if (!expanded.insert({attribute.ns, a.name.substr(a.name.find(':') + 1)}).second) {
                Refuse("an attribute given twice");
            }
            element.attributes.push_back(std::move(attribute));
        }

        if (!empty) Content(element, qualified, depth);
        // Only after Content, since the children use these declarations. A refusal skips this, and
        // the Reader is discarded with it.
        for (const std::string& p : declared)
            m_scopes[p].pop_back();
        return element;
    }

    // Takes everything up to and including the end tag. Text on either side of children or
    // comments is joined into one string: "ab<!--x-->cd" gives "abcd".
    void Content(XmlElement& element, std::string_view qualified, int depth) {
        for (;;) {
            if (m_at >= m_in.size())
                Refuse("the end tag of '" + std::string(qualified) + "' missing");
            const char c = m_in[m_at];
            if (c == '<') {
                if (Ahead("</")) {
                    m_at += 2;
                    // Compared as written, prefix included, not by namespace.
                    if (Name() != qualified) Refuse("an end tag that does not match");
                    SkipBlanks();
                    Expect('>');
                    return;
                }
                if (Ahead("<!--")) {
                    m_at += 4;
                    SkipPast("-->", "comment");
                } else if (Ahead("<![CDATA[")) {
                    m_at += 9;
                    const std::size_t end = m_in.find("]]>", m_at);
                    if (end == std::string_view::npos) Refuse("an unfinished CDATA section");
                    // Line ends are read as one LF in CDATA too.
                    for (std::size_t i = m_at; i < end; ++i) {
                        // A CR is dropped when an LF follows inside the section, as that LF is
                        // copied in its turn; a lone CR becomes LF.
                        if (m_in[i] != '\r') {
                            element.text += m_in[i];
                        } else if (i + 1 >= end || m_in[i + 1] != '\n') {
                            element.text += '\n';
                        }
                    }
                    m_at = end + 3;
                } else if (Ahead("<?")) {
                    SkipPast("?>", "processing instruction");
                } else if (Ahead("<!")) {
                    Refuse("a declaration inside an element");
                } else {
                    element.children.push_back(Element(depth + 1));
                }
            } else if (c == '&') {
                ++m_at;
                Reference(element.text);
            } else if (c == '\r') {
                // XML reads every line break as one LF.
                ++m_at;
                if (m_at < m_in.size() && m_in[m_at] == '\n') ++m_at;
                element.text += '\n';
            } else {
                element.text += c;
                ++m_at;
            }
        }
    }

public:
    // A deque, because push_back on it does not move the strings already there, and the views
    // point at them. Shared, so that the result keeps them alive after the Reader is gone.
    std::shared_ptr<std::deque<std::string>> m_names = std::make_shared<std::deque<std::string>>();

private:
    std::string_view m_in;
    std::size_t m_at = 0;
    // For each prefix its URIs in scope, the innermost last.
    std::unordered_map<std::string, std::vector<std::string_view>> m_scopes;
};

}  // namespace

XmlReadResult ReadXml(std::string_view document) {
    XmlReadResult result;
    try {
        Reader reader(document);
        result.root = reader.Document();
        result.namespaces = reader.m_names;
    } catch (const Refused& refused) {
        // root was not assigned when Document threw, so an empty root marks the failure;
        // ReadCaseXmp tests just that.
        result.error = refused.why;
    } catch (const std::bad_alloc&) {
        result.error = "the document is too large to read";
    }
    return result;
}

}  // namespace vertebra
