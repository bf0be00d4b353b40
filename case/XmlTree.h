#pragma once

// A small reader of XML 1.0 documents such as XMP packets, with namespaces: enough to take a
// case back out of metadata that other programs may have rewritten (other prefixes, other
// spacing, attributes for elements), and nothing that can be made to read outside its input.
//
//   "<a xmlns='urn:x'><b k=\"1\">t&amp;u</b></a>"
//       -> root {urn:x, a} holding {urn:x, b} with attribute {"", k} = "1" and text "t&u"
//
// - Input is UTF-8 (a byte-order mark is skipped); invalid UTF-8, a character XML 1.0 forbids
//   (also as a character reference), a DOCTYPE (no entities are ever expanded), an undeclared
//   prefix, a mismatched or missing end tag, anything but blanks, comments and processing
//   instructions outside the root, or nesting deeper than MaxXmlDepth is refused.
// - The five predefined entities and character references are replaced; CDATA is text.
//   Attribute values are normalised as XML says: a literal TAB, CR or LF becomes a space, while
//   written as a reference each is kept.
// - A text is the element's character data, all its pieces joined, comments left out.
// - Namespace declarations are not attributes of the tree; xml:lang and the like are, under
//   the XML namespace.
// It never throws for any input, reads nothing but its input, and takes time linear in it.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertebra {

inline constexpr int MaxXmlDepth = 64;
inline constexpr std::string_view XmlNamespace = "http://www.w3.org/XML/1998/namespace";

// Namespace URIs are views of one copy each, kept by the XmlReadResult the tree came from: a
// tree is used only while its result lives.
struct XmlAttribute {
    std::string_view ns;  // the namespace URI; empty for an attribute without a prefix
    std::string name;
    std::string value;
};

struct XmlElement {
    std::string_view ns;  // the namespace URI; empty when none is in scope
    std::string name;
    std::vector<XmlAttribute> attributes;
    std::vector<XmlElement> children;
    std::string text;

    // The first child of that namespace and name, or nullptr.
    const XmlElement* Child(std::string_view ns, std::string_view name) const;
    // The attribute's value, or nothing.
    std::optional<std::string> Attribute(std::string_view ns, std::string_view name) const;
};

struct XmlReadResult {
    std::optional<XmlElement> root;  // nothing when the input is refused
    std::string error;               // why it was refused, in English, with the byte offset
    std::shared_ptr<const std::deque<std::string>> namespaces;  // what the tree's views see
};

XmlReadResult ReadXml(std::string_view document);

}  // namespace vertebra
