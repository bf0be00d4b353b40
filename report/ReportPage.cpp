/*
 * Turns a JSON page description into a ReportPage and fits label boxes to their text. Load reads
 * the settings, then the fonts, then the elements, since a label takes a copy of the font it
 * names. The values pass through Fields, which checks presence and type, and the first thing wrong
 * ends the load with an exception, so a half-read page is never returned.
 */
#include "report/ReportPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <algorithm>
#include <stdexcept>

namespace {

// Does not return, so callers can use a value straight after the check that guards it.
[[noreturn]] void Fail(const QString& path, const QString& what) {
    throw std::runtime_error(
        QStringLiteral("The page description %1 cannot be used: %2").arg(path, what).toStdString());
}

// Reads the fields of one JSON object, naming the object and the field in every error.
class Fields {
public:
    Fields(const QString& path, const QJsonObject& object, QString where)
        : m_path(path), m_object(object), m_where(std::move(where)) {}

    // Only a missing key is undefined. A JSON null gets through here and is refused by the type
    // check of the calling reader.
    QJsonValue Get(const char* key) const {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            Fail(m_path, QStringLiteral("%1 has no \"%2\"").arg(m_where, QLatin1String(key)));
        return value;
    }
    QString String(const char* key) const {
        const QJsonValue v = Get(key);
        if (!v.isString()) Wrong(key, "a text");
        return v.toString();
    }
    int Int(const char* key) const {
        const QJsonValue v = Get(key);
        // The fallback is not compared, as isDouble() is tested first. A number with a fraction is
        // refused: 2.5 becomes 2, which differs from 2.5, while 10.0 passes as 10.
        const double d = v.toDouble(-1e300);
        if (!v.isDouble() || d != static_cast<int>(d)) Wrong(key, "a whole number");
        return static_cast<int>(d);
    }
    double Double(const char* key) const {
        const QJsonValue v = Get(key);
        if (!v.isDouble()) Wrong(key, "a number");
        return v.toDouble();
    }
    bool Bool(const char* key) const {
        const QJsonValue v = Get(key);
        if (!v.isBool()) Wrong(key, "true or false");
        return v.toBool();
    }
    QJsonObject Object(const char* key) const {
        const QJsonValue v = Get(key);
        if (!v.isObject()) Wrong(key, "an object");
        return v.toObject();
    }
    QJsonArray Array(const char* key) const {
        const QJsonValue v = Get(key);
        if (!v.isArray()) Wrong(key, "a list");
        return v.toArray();
    }

private:
    [[noreturn]] void Wrong(const char* key, const char* expected) const {
        Fail(m_path, QStringLiteral("\"%1\" of %2 is not %3")
                         .arg(QLatin1String(key), m_where, QLatin1String(expected)));
    }

    // A reference, so the path must outlive the reader; the object and its description are copies
    // and may come from temporaries.
    const QString& m_path;
    QJsonObject m_object;
    QString m_where;
};

ReportFont ReadFont(const QString& path, const QJsonObject& object, const QString& name) {
    const Fields f(path, object, QStringLiteral("font \"%1\"").arg(name));
    ReportFont font;
    font.family = f.String("family");
    font.pointSize = f.Int("pointSize");
    font.bold = f.Bool("bold");
    font.color = QColor(f.String("color"));
    font.advance = f.Int("advance");
    font.lineHeight = f.Int("lineHeight");
    // QColor turns a text it does not know into an invalid colour without complaint, so it is
    // checked here. Advance and line height must be positive because SetText multiplies by them to
    // size a box.
    if (!font.color.isValid() || font.pointSize <= 0 || font.advance <= 0 || font.lineHeight <= 0) {
        Fail(path, QStringLiteral("font \"%1\" has an impossible colour or size").arg(name));
    }
    return font;
}

// Every field read here must be present, even where ReportPageSettings has a default. An empty
// printer name is accepted, a missing one is not.
ReportPageSettings ReadSettings(const QString& path, const QJsonObject& object) {
    const Fields f(path, object, QStringLiteral("the page"));
    ReportPageSettings s;
    s.paper = f.String("paper");
    s.paperWidthMm = f.Double("paperWidthMm");
    s.paperHeightMm = f.Double("paperHeightMm");
    const QString orientation = f.String("orientation");
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape")) {
        Fail(path, QStringLiteral("the orientation \"%1\" is unknown").arg(orientation));
    }
    s.orientation =
        orientation == QLatin1String("portrait") ? QPageLayout::Portrait : QPageLayout::Landscape;
    // The margins and the column space sit in the nested "values" object, but the number of
    // columns is on the page itself.
    const Fields values(path, f.Object("values"), QStringLiteral("the page values"));
    s.topMargin = values.Int("topMargin");
    s.bottomMargin = values.Int("bottomMargin");
    s.leftMargin = values.Int("leftMargin");
    s.rightMargin = values.Int("rightMargin");
    s.columnSpace = values.Int("columnSpace");
    s.columns = f.Int("columns");
    s.printIfEmpty = f.Bool("printIfEmpty");
    s.reportTitle = f.String("reportTitle");
    s.showProgress = f.Bool("showProgress");
    const Fields printer(path, f.Object("printer"), QStringLiteral("the printer settings"));
    s.printer.printerName = printer.String("printerName");
    s.printer.copies = printer.Int("copies");
    s.printer.duplex = printer.Bool("duplex");
    s.printer.firstPage = printer.Int("firstPage");
    s.printer.lastPage = printer.Int("lastPage");
    s.printer.outputBin = printer.String("outputBin");
    return s;
}

// The spellings are matched exactly, including case. Load asks contains() first, because value()
// on an unknown key would return a zero Kind, which is Label.
const QMap<QString, ReportElement::Kind> kKinds = {
    {QStringLiteral("label"), ReportElement::Kind::Label},
    {QStringLiteral("rectangle"), ReportElement::Kind::Rectangle},
    {QStringLiteral("verticalLine"), ReportElement::Kind::VerticalLine},
    {QStringLiteral("horizontalLine"), ReportElement::Kind::HorizontalLine},
};

}  // namespace

// Width and height are those of the upright sheet; the orientation turns them, so 215.9 x 279.4 mm
// in landscape is 279.4 mm wide. With the fuzzy match, a size very close to a standard one becomes
// that standard size.
QPageLayout ReportPageSettings::PageLayout() const {
    return QPageLayout(QPageSize(QSizeF(paperWidthMm, paperHeightMm), QPageSize::Millimeter,
                                 QString(), QPageSize::FuzzyMatch),
                       orientation, QMarginsF());
}

// Dropping line feeds first makes "a\r\nb" two lines, "a" and "b". A line feed alone joins its
// neighbours, and an empty text still gives one empty line.
QStringList ReportElement::Lines() const {
    QString plain = text;
    plain.remove(QLatin1Char('\n'));
    return plain.split(QLatin1Char('\r'));
}

// With an advance of 8 and a line height of 16, "ab\rabcd" has a longest line of 4 cells and 2
// lines, so the width becomes 4 * 8 + 1 = 33 and the height at least 2 * 16 + 1 = 33.
void ReportElement::SetText(const QString& newText) {
    text = newText;
    const QStringList lines = Lines();
    qsizetype longest = 0;
    for (const QString& line : lines) {
        // Counts code points rather than UTF-16 units, so a character stored as a surrogate pair
        // takes one cell.
        longest = std::max(longest, static_cast<qsizetype>(line.toUcs4().size()));
    }
    // Widths beyond what a page could ever show are capped so that sums cannot overflow.
    constexpr qsizetype kMaxCells = 1 << 20;
    box.setWidth(static_cast<int>(std::min(longest, kMaxCells)) * font.advance + 1);
    const int height =
        static_cast<int>(std::min<qsizetype>(lines.size(), kMaxCells)) * font.lineHeight + 1;
    // The width always follows the text, but a box already taller than its text keeps its height.
    if (box.height() < height) box.setHeight(height);
}

// Returns null when no element has the name. The pointer goes into the vector, so adding or
// removing elements can invalidate it.
ReportElement* ReportPage::Find(QStringView name) {
    const auto it = std::find_if(elements.begin(), elements.end(),
                                 [name](const ReportElement& e) { return e.name == name; });
    return it == elements.end() ? nullptr : &*it;
}

// The cast is harmless because the other overload only searches, and the result is const again.
const ReportElement* ReportPage::Find(QStringView name) const {
    return const_cast<ReportPage*>(this)->Find(name);
}

ReportPage ReportPage::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fail(path, file.errorString());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        Fail(path, QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    }
    if (!document.isObject()) Fail(path, QStringLiteral("it is not an object"));

    const Fields root(path, document.object(), QStringLiteral("the description"));
    ReportPage page;
    page.className = root.String("class");
    page.settings = ReadSettings(path, root.Object("page"));

    QMap<QString, ReportFont> fonts;
    const QJsonObject fontObjects = root.Object("fonts");
    for (auto it = fontObjects.begin(); it != fontObjects.end(); ++it) {
        // A font that is not an object becomes an empty one through toObject(), so ReadFont fails
        // on its missing "family".
        fonts.insert(it.key(), ReadFont(path, it.value().toObject(), it.key()));
    }

    const QJsonArray elements = root.Array("elements");
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // Until the name is read, errors can give only the element's position, counted from 1.
        const Fields f(path, elements.at(i).toObject(), QStringLiteral("element %1").arg(i + 1));
        ReportElement e;
        e.name = f.String("name");
        // The same object again, so that later errors give the element's name.
        const Fields named(path, elements.at(i).toObject(),
                           QStringLiteral("element \"%1\"").arg(e.name));
        const QString kind = named.String("kind");
        if (!kKinds.contains(kind))
            Fail(path,
                 QStringLiteral("element \"%1\" is of unknown kind \"%2\"").arg(e.name, kind));
        e.kind = kKinds.value(kind);
        e.box = QRect(named.Int("left"), named.Int("top"), named.Int("width"), named.Int("height"));
        // The other kinds need none of these fields and keep the defaults of ReportElement.
        if (e.kind == ReportElement::Kind::Label) {
            e.text = named.String("text");
            const QString font = named.String("font");
            if (!fonts.contains(font))
                Fail(path, QStringLiteral("element \"%1\" uses the unknown font \"%2\"")
                               .arg(e.name, font));
            e.font = fonts.value(font);
            e.enabled = named.Bool("enabled");
        }
        // Must come before push_back, or each element would find itself. It keeps names unique, so
        // Find has at most one match after loading.
        if (page.Find(e.name))
            Fail(path, QStringLiteral("element \"%1\" is listed twice").arg(e.name));
        page.elements.push_back(std::move(e));
    }
    return page;
}
