// The appendix page as described: every element, the page settings, and how a label fits its text.

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "PageWords.h"
#include "core/Grade.h"
#include "core/MeasurementCatalogue.h"
#include "report/PrForm.h"
#include "report/PrinterSettings.h"

namespace {

using Kind = ReportElement::Kind;

// Builds the whole expected page as a flat list in drawing order and compares the form's elements
// with it one by one, then checks margins, page settings, label fitting, load errors and the
// exchange of settings with a printer. The small builders below fill in what elements of one sort
// share, so a row of the list holds just what differs. Positions and sizes are in units of 1/96
// inch. A label's width follows from its text: characters times the font's advance, plus 1.
struct Expected {
    std::string name;
    Kind kind;
    std::string text;
    int left, top, width, height;
    int pointSize = 10;  // labels only
    bool bold = false;
    bool enabled = true;
};

// Leaves the font at 10 points, not bold, and the label enabled. The width is written out rather
// than computed, so "Приложение №" with 12 characters needs 12 * 8 + 1 = 97.
Expected Label(std::string name, std::string text, int left, int top, int width, int height = 17) {
    return {std::move(name), Kind::Label, std::move(text), left, top, width, height};
}
// For 12-point bold labels, whose advance is 10: the title's 65 characters give 65 * 10 + 1 = 651.
Expected Large(std::string name, std::string text, int left, int top, int width, bool enabled) {
    return {std::move(name), Kind::Label, std::move(text), left, top, width, 19, 12, true, enabled};
}
Expected Shape(std::string name, Kind kind, int left, int top, int width, int height) {
    return {std::move(name), kind, "", left, top, width, height};
}
std::string Name(int n) {
    return "QRLabel" + std::to_string(n);
}

// The page as the appendix must look, in drawing order: explicit numbers where the layout fixes
// them, the table rows from their rule, the names and legends from the grading core's own texts.
std::vector<Expected> ExpectedPage() {
    // The order matters as much as the values, because the list is compared with the page by
    // index.
    std::vector<Expected> page = {
        Large("QRLabel1", "Медико - криминалистическое отделение * Ормелинское Обл. Бюро СМЭ", 80,
              48, 651, true),
        Label("QRLabel2", "ПОКАЗАТЕЛИ ДИАГНОСТИЧЕСКИХ РАЗМЕРОВ I ПОЗВОНКА ПРИ УСТАНОВЛЕНИИ ПОЛОВОЙ",
              104, 72, 569, 19),
        Label("QRLabel3", "ПРИНАДЛЕЖНОСТИ ( В ММ )", 256, 96, 185),
        Label("QRLabel4", "Приложение №", 304, 120, 97),
        Label("QRLabel5", "к заключению эксперта ( к акту ) №", 256, 136, 273),
        Shape("QRShape1", Kind::Rectangle, 56, 168, 657, 440),
        Shape("QRShape2", Kind::Rectangle, 464, 168, 121, 440),
        Shape("QRShape3", Kind::VerticalLine, 96, 168, 9, 440),
        Label("QRLabel6", "№", 72, 176, 9),
        Label("QRLabel7", "п/п", 64, 192, 25),
        Shape("QRShape4", Kind::HorizontalLine, 56, 208, 657, 9),
        Label("QRLabel8", "Наименование", 112, 176, 97),
        Label("QRLabel9", "диагностических размеров", 112, 192, 193),
        Label("QRLabel10", "Размер", 496, 176, 49),
        Label("QRLabel11", "Показатель", 600, 176, 81),
    };
    for (int n = 1; n <= 16; ++n) {  // row numbers end at 89 units
        // Two characters take 2 * 8 + 1 = 17 units and three take 25, so 72 + 17 and 64 + 25 both
        // end at 89.
        const std::string number = std::to_string(n) + ".";
        page.push_back(Label(Name(11 + n), number, n < 10 ? 72 : 64, RowTop(n), n < 10 ? 17 : 25));
    }
    // Rows 11 to 16 have the names QRLabel37 to 42, rows 1 to 10 QRLabel52 to 61.
    auto nameLabel = [&](int n, int label) {
        const auto name = std::string(vertebra::CatalogueEntry(n).reportName);
        // Counted in a QString because the std::string holds UTF-8, where a Cyrillic letter takes
        // two bytes and would double the width.
        const int characters = static_cast<int>(QString::fromStdString(name).size());
        page.push_back(Label(Name(label), name, 112, RowTop(n), characters * 8 + 1));
    };
    // Rows 11 to 16 come before rows 1 to 10 because the page draws them in that order; sorting
    // the loops by row would break the comparison by index.
    for (int n = 11; n <= 16; ++n)
        nameLabel(n, 26 + n);
    for (int n = 1; n <= 10; ++n)
        nameLabel(n, 51 + n);
    auto legend = [&](int label, vertebra::Grade g, int left, int top) {
        // The fixed width of 217 holds for legends of 27 characters, 27 * 8 + 1. A legend of
        // another length needs its own width here, and its tally cell moves as well.
        page.push_back(Label(Name(label), std::string(vertebra::GradeLegend(g)), left, top, 217));
    };
    legend(62, vertebra::gdCertainlyMale, 64, 632);
    legend(63, vertebra::gdProbablyMale, 64, 656);
    legend(64, vertebra::gdCertainlyFemale, 416, 632);
    legend(65, vertebra::gdProbablyFemale, 416, 656);
    legend(66, vertebra::gdUndetermined, 64, 680);
    page.push_back(Label("QRLabel67", "Судебно-медицинский эксперт", 80, 760, 217));
    // The measured values take QRLabel68 to 83 and the grade codes QRLabel93 to 108, each starting
    // as a one-character "0" that is 9 units wide.
    for (int n = 1; n <= 16; ++n)
        page.push_back(Label(Name(67 + n), "0", 504, RowTop(n), 9));
    for (int n = 1; n <= 16; ++n)
        page.push_back(Label(Name(92 + n), "0", 600, RowTop(n), 9));
    // A tally cell stands one blank cell after its legend's closing dash.
    const int tallies[][2] = {{288, 632}, {288, 656}, {288, 680}, {640, 632}, {640, 656}};
    for (int i = 0; i < 5; ++i)
        page.push_back(Label(Name(118 + i), "0", tallies[i][0], tallies[i][1], 9));
    // The blanks in this text fix where the marks go. "мужской" ends after 17 characters, at 72 +
    // 17 * 8 = 208, and two more cells give 224 for the first mark. Changing the spacing means
    // moving the marks too.
    page.push_back(Label("QRLabel123",
                         "Пол       мужской              женский           неопределенный", 72, 720,
                         505));
    // Each mark two cells after its word's last letter.
    page.push_back(Large("QRLabel124", "*", 224, 720, 11, false));
    page.push_back(Large("QRLabel125", "*", 392, 720, 11, false));
    page.push_back(Large("QRLabel126", "*", 592, 720, 11, false));
    page.push_back(Label("QRLabel127", "Fio", 480, 760, 25));
    return page;
}

// Each test gets a newly loaded form, so nothing one test does to a label reaches the next.
class Template : public ::testing::Test {
protected:
    TSculpForm form{nullptr};
};

TEST_F(Template, EveryElementInDrawingOrder) {
    const std::vector<Expected> expected = ExpectedPage();
    const auto& elements = form.Page().elements;
    // Stops the test before the loop, which indexes both lists with the same number.
    ASSERT_EQ(elements.size(), expected.size());
    ASSERT_EQ(expected.size(), 95u);  // 91 labels and 4 shapes
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& want = expected[i];
        const ReportElement& got = elements[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.name.toStdString(), want.name);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.box, QRect(want.left, want.top, want.width, want.height));
        // Shapes have no text or font to compare, so they are done after name, kind and box.
        if (want.kind != Kind::Label) continue;
        EXPECT_EQ(got.text.toStdString(), want.text);
        EXPECT_EQ(got.font.family, "Courier New");
        EXPECT_EQ(got.font.pointSize, want.pointSize);
        EXPECT_EQ(got.font.bold, want.bold);
        EXPECT_EQ(got.font.color, QColor(Qt::black));
        EXPECT_EQ(got.font.advance, want.pointSize == 10 ? 8 : 10);
        EXPECT_EQ(got.enabled, want.enabled);
    }
}

TEST_F(Template, EveryElementLiesInsideTheMargins) {
    // One inch is 96 units or 25.4 mm, so the leftmost label at 64 units lies at 16.93 mm.
    auto mm = [](double units) { return units * 25.4 / 96; };
    const ReportPageSettings& s = form.Page().settings;
    double labelsLeft = 1e9, top = 1e9, bottom = 0;
    for (const ReportElement& e : form.Page().elements) {
        SCOPED_TRACE(e.name.toStdString());
        // Margins are held in tenths of a millimetre, so 100 means 10 mm. The far edges use left
        // plus width, since QRect::right() would give one unit less.
        EXPECT_GE(mm(e.box.left()), s.leftMargin / 10.0);
        EXPECT_LE(mm(e.box.left() + e.box.width()), s.paperWidthMm - s.rightMargin / 10.0);
        EXPECT_GE(mm(e.box.top()), s.topMargin / 10.0);
        EXPECT_LE(mm(e.box.top() + e.box.height()), s.paperHeightMm - s.bottomMargin / 10.0);
        // Just the labels count here: the table frame starts further left, at 56 units, and would
        // hide a label that had moved.
        if (e.kind == ReportElement::Kind::Label)
            labelsLeft = std::min(labelsLeft, mm(e.box.left()));
        top = std::min(top, mm(e.box.top()));
        bottom = std::max(bottom, mm(e.box.top() + e.box.height()));
    }
    EXPECT_NEAR(labelsLeft, 16.93, 0.005);
    EXPECT_NEAR(top, 12.70, 0.005);
    EXPECT_NEAR(bottom, 205.58, 0.005);
    const QRect frame = form.Page().Find(u"QRShape1")->box;
    EXPECT_NEAR(mm(frame.left() + frame.width()), 188.65, 0.005);
    EXPECT_NEAR(mm(frame.top() + frame.height()), 160.87, 0.005);
    const QRect values = form.Page().Find(u"QRShape2")->box;
    EXPECT_NEAR(mm(values.left() + values.width()), 154.78, 0.005);
}

TEST_F(Template, PageSettings) {
    const ReportPageSettings& s = form.Page().settings;
    EXPECT_EQ(s.paper, "Letter");
    EXPECT_DOUBLE_EQ(s.paperWidthMm, 215.9);
    EXPECT_DOUBLE_EQ(s.paperHeightMm, 279.4);
    EXPECT_EQ(s.orientation, QPageLayout::Portrait);
    // Compared as one list so that a failure shows all five numbers together.
    EXPECT_EQ(
        (std::vector<int>{s.topMargin, s.bottomMargin, s.leftMargin, s.rightMargin, s.columnSpace}),
        (std::vector<int>{100, 100, 100, 100, 0}));
    EXPECT_EQ(s.columns, 3);
    EXPECT_FALSE(s.printIfEmpty);
    EXPECT_EQ(s.reportTitle, "");
    EXPECT_EQ(s.printer.printerName, "");  // the default printer
    EXPECT_EQ(s.printer.copies, 1);
    EXPECT_FALSE(s.printer.duplex);
    // Zero for both pages stands for the whole report: the printer test below gets AllPages from
    // these settings and PageRange once they are 1 and 1.
    EXPECT_EQ(s.printer.firstPage, 0);
    EXPECT_EQ(s.printer.lastPage, 0);
    EXPECT_EQ(s.printer.outputBin, "First");
}

struct FitCase {
    const char* name;
    const char* label;
    QString text;
    int width;
    int height;
};
// GoogleTest finds this overload through the argument's namespace, so it must stay beside FitCase.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LabelFit, BoxFollowsText) {
    TSculpForm form(nullptr);
    ReportElement& label = form.Label(QString::fromLatin1(GetParam().label));
    // Copied before SetText, because label refers to the element whose box is about to change.
    const QPoint corner = label.box.topLeft();
    label.SetText(GetParam().text);
    EXPECT_EQ(label.box.topLeft(), corner);  // the left edge and top stay
    EXPECT_EQ(label.box.width(), GetParam().width);
    EXPECT_EQ(label.box.height(), GetParam().height);
}

// The width comes from the longest line: "ab\rcdef" has lines of 2 and 4 characters, so 4 * 8 + 1
// = 33, and two lines of 16 units plus 1 give a height of 33. Empty text leaves a width of 1.
// QRLabel2 starts 19 high and stays so, although one 10-point line needs 17. The names become
// parts of test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, LabelFit,
    ::testing::Values(FitCase{"EmptyText", "QRLabel68", "", 1, 17},
                      FitCase{"ThreeCharacters", "QRLabel68", "55,", 25, 17},
                      FitCase{"NineCharactersStayInsideColumn", "QRLabel68", "123456789", 73, 17},
                      FitCase{"TenCharactersReachColumnBorder", "QRLabel68", "1234567890", 81,
                              17},  // 504 + 81 = 585
                      FitCase{"GradeCode", "QRLabel93", QString::fromUtf8("      ДЖ"), 65,
                              17},  // up to 665
                      FitCase{"CarriageReturnSplitsLines", "QRLabel127", "ab\rcdef", 33, 33},
                      FitCase{"LineFeedDropped", "QRLabel127", "ab\ncd", 33, 17},
                      FitCase{"LargeFont", "QRLabel1", "12345", 51, 19},
                      FitCase{"TitleOf74CharactersPassesSheetEdge", "QRLabel1", QString(74, 'x'),
                              741, 19},  // 80 + 741 > 816
                      FitCase{"HeightNeverLowered", "QRLabel2", "x", 9, 19}),
    [](const auto& info) { return info.param.name; });

TEST(TemplateErrors, MissingOrBrokenDescriptionSaysWhy) {
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.json");
    const QString other = dir.filePath("other.json");
    const QString lacking = dir.filePath("lacking.json");
    {
        // The inner block closes the file, which writes out its contents before a form reads it.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ \"class\": \"TSculpForm\", ");
    }
    {
        QFile source(TSculpForm::LayoutResource);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray json = source.readAll();
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Works on a copy because replace() changes its object, and the next file needs the
        // unaltered text. Starting from the real description leaves a single difference to
        // complain about.
        f.write(QByteArray(json).replace("\"TSculpForm\"", "\"TOther\""));
        QFile g(lacking);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // This renames the key in every element at top 720. The conclusion line is the first of
        // them, so the message is expected to name QRLabel123.
        g.write(QByteArray(json).replace("\"top\": 720", "\"tip\": 720"));
    }
    auto messageOf = [](const QString& path) -> std::string {
        try {
            TSculpForm form(nullptr, path);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        // Returned when the form loads after all; it contains none of the wanted phrases, so the
        // check fails visibly.
        return "no error";
    };
    EXPECT_NE(messageOf(dir.filePath("missing.json")).find("missing.json cannot be used"),
              std::string::npos);
    EXPECT_NE(messageOf(broken).find("at offset"), std::string::npos) << messageOf(broken);
    EXPECT_NE(messageOf(other).find("describes TOther, not TSculpForm"), std::string::npos);
    EXPECT_NE(messageOf(lacking).find("element \"QRLabel123\" has no \"top\""), std::string::npos)
        << messageOf(lacking);
}

TEST(TemplateErrors, UnknownLabelIsAnError) {
    TSculpForm form(nullptr);
    // The label numbers jump from 27 to 37, so QRLabel28 does not exist. QRShape1 does, but as a
    // shape, and Label() must refuse it too.
    EXPECT_THROW(form.Label(u"QRLabel28"), std::logic_error);
    EXPECT_THROW(form.Label(u"QRShape1"), std::logic_error);
}

}  // namespace

namespace {

TEST(PrinterSettings, ThePageOnAQtPrinterAndAPrinterSetupBack) {
    const TSculpForm form(nullptr);
    ReportPageSettings settings = form.Page().settings;
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the test run without a printer installed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    ConfigurePrinter(printer, settings);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_TRUE(printer.fullPage());
    EXPECT_EQ(printer.copyCount(), 1);
    EXPECT_EQ(printer.duplex(), QPrinter::DuplexNone);
    EXPECT_EQ(printer.paperSource(), QPrinter::Upper);  // the first bin
    EXPECT_EQ(printer.docName(), "");
    EXPECT_EQ(printer.printRange(), QPrinter::AllPages);

    // What a confirmed printer setup chose is kept.
    printer.setCopyCount(3);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1, 1);
    // Writes into the local copy of the settings; the form's own page is const and keeps its
    // values.
    StorePrinterChoices(settings, printer);
    EXPECT_EQ(settings.printer.copies, 3);
    EXPECT_EQ(settings.orientation, QPageLayout::Landscape);
    EXPECT_EQ(settings.printer.firstPage, 1);
    EXPECT_EQ(settings.printer.lastPage, 1);
    // A second printer starts from Qt's defaults, so the choices found on it can have come only
    // through the settings.
    QPrinter again(QPrinter::HighResolution);
    again.setOutputFormat(QPrinter::PdfFormat);
    ConfigurePrinter(again, settings);
    EXPECT_EQ(again.copyCount(), 3);
    EXPECT_EQ(again.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(again.printRange(), QPrinter::PageRange);
}

}  // namespace
