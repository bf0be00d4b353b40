// Fuzzing the layout description's XML reader: any bytes, walked in the ways the window's builder
// walks a description (reading an element's text, passing over it, or reading its children), the
// input itself choosing the way at each element. Only the reader's own error may come out.

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "shell/XmlElements.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void Walk(XmlElements& xml, const std::uint8_t* data, std::size_t size, int lines) {
    std::size_t step = 0;
    int depth = 0;  // elements entered whose children are being read
    for (;;) {
        if (xml.Line() < 1 || xml.Line() > lines) Fail("the line is outside the text");
        if (!xml.NextChild()) {
            if (depth == 0) return;
            --depth;
            continue;
        }
        if (xml.Name().isEmpty()) Fail("an element without a name");
        (void)xml.Attribute(QLatin1String("name"));
        switch (size == 0 ? 2 : data[step++ % size] % 3) {
            case 0:
                (void)xml.Text();
                break;
            case 1:
                xml.Skip();
                break;
            default:
                ++depth;
        }
        if (depth == 0) {  // the root element is read: nothing may follow
            xml.Finish();
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const int lines = int(content.count('\n')) + 1;
    try {
        XmlElements xml(content);
        Walk(xml, data, size, lines);
    } catch (const XmlElements::Error& e) {
        const std::string_view what = e.what();
        if (what != "it is not UTF-8" && what.find(" at line ") == std::string_view::npos)
            Fail("an error that names no line");
    }
    return 0;
}
