// The study's report: a title page, a chart of each measurement's grades by sex, and the tables
// standard output has, as PDF/A-1b in Russian. It draws what it is given and computes nothing
// but where things go.

#include "studyreport/StudyReport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "core/Grade.h"
#include "core/MeasurementCatalogue.h"
#include "report/ArchivalPdf.h"

namespace vertebra {

namespace {

// Points: the writer draws at 72 dots an inch, so that one unit is one point.
constexpr int kResolution = 72;
// Half an inch on each side: of A4 on its side, 842 by 595 points, about 770 by 523 are left to
// draw on.
constexpr qreal kMargin = 36;
// Printed in the footers as the total, so it must change together with the pages Write draws:
// title, charts and three tables.
constexpr int kPageCount = 5;

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Goes through UTF-16 so that a name outside the narrow system encoding survives on Windows.
QString PathText(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

QFont ReportFont(qreal points, bool bold = false) {
    QFont font;
    // Arial on Windows, its metric twin elsewhere: the appendix's sans-serif.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

enum class Hatching { None, Rising, Falling, Dots, Crossing };

// How a grade's part of a bar is drawn so that it reads without colour: a grey, and hatching
// for the grades a grey alone would not tell apart.
struct Fill {
    // 0 is black and 255 white; lightText goes with a grey too dark for black figures.
    int grey;
    Hatching hatching;
    bool lightText;
};

// One legend entry and one segment of a bar. Title, Charts and Chart all take these from Parts, so
// a legend cannot differ from the bars it explains.
struct Part {
    Grade grade;  // gdNone for the values that got no grade
    QString label;
    Fill fill;
};

// From female to male, as the grades' order runs, and last what got no grade.
const std::array<Part, GradeCount + 1>& Parts() {
    // Built once, on the first call. Each grade and gdNone must stand here exactly once: Chart
    // adds up the counts in this order, and with one missing the bar would stop short of its end.
    static const std::array<Part, GradeCount + 1> parts{{
        {gdCertainlyFemale, Text(GradeCode(gdCertainlyFemale)), {40, Hatching::None, true}},
        {gdProbablyFemale, Text(GradeCode(gdProbablyFemale)), {150, Hatching::Rising, false}},
        {gdUndetermined, Text(GradeCode(gdUndetermined)), {255, Hatching::None, false}},
        {gdProbablyMale, Text(GradeCode(gdProbablyMale)), {200, Hatching::Falling, false}},
        {gdCertainlyMale, Text(GradeCode(gdCertainlyMale)), {160, Hatching::Crossing, false}},
        {gdNone, QStringLiteral("нет оценки"), {255, Hatching::Dots, false}},
    }};
    return parts;
}

void Hatch(QPainter& painter, const QRectF& rect, Hatching hatch) {
    if (hatch == Hatching::None || rect.width() <= 0) return;
    // The clip, pen and brush set below are undone by the restore, so the caller's drawing is not
    // cut to this rectangle.
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(QPen(Qt::black, 0.5));
    const qreal step = 3.5;
    if (hatch == Hatching::Dots) {
        painter.setBrush(Qt::black);
        // Dots start half a step in from the edges: in a legend box 9 points high the rows lie at
        // 1.75, 5.25 and 8.75.
        for (qreal y = rect.top() + step / 2; y < rect.bottom(); y += step)
            for (qreal x = rect.left() + step / 2; x < rect.right(); x += step)
                painter.drawEllipse(QPointF(x, y), 0.45, 0.45);
    } else {
        const qreal h = rect.height();
        // A line leans as far sideways as the rectangle is high, so the first starts one height to
        // the left; otherwise a corner would stay bare. The clip cuts off what sticks out.
        for (qreal x = rect.left() - h; x < rect.right() + h; x += step) {
            if (hatch == Hatching::Rising || hatch == Hatching::Crossing)
                painter.drawLine(QPointF(x, rect.bottom()), QPointF(x + h, rect.top()));
            if (hatch == Hatching::Falling || hatch == Hatching::Crossing)
                painter.drawLine(QPointF(x, rect.top()), QPointF(x + h, rect.bottom()));
        }
    }
    painter.restore();
}

// Grey first, hatching over it and the outline last, so that neither covers the frame. The painter
// is left with a thin black pen and no brush; a caller that wants another pen sets it afterwards.
void Swatch(QPainter& painter, const QRectF& rect, const Fill& fill) {
    painter.fillRect(rect, QColor(fill.grey, fill.grey, fill.grey));
    Hatch(painter, rect, fill.hatching);
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

// The whole must not be 0, which Chart sees to by leaving early. Each figure is rounded by itself,
// so those of one bar need not add up to 100: three equal parts read 33 % each.
QString Percent(long part, long whole) {
    return QString::number(100.0 * static_cast<double>(part) / static_cast<double>(whole), 'f', 0) +
           QStringLiteral(" %");
}

// Draws the contents of single pages on a painter that Write has set up. Title, Charts and Table
// each start at the top of the area and none turns the page; no position is carried from one to
// the next. The request and the painter are held by reference and must outlive the object.
class Pages {
public:
    Pages(const StudyReportRequest& request, QPainter& painter, QRectF area)
        : m_request(request), m_painter(painter), m_area(area) {}

    void Title(const QString& created);
    void Charts();
    void Table(const QString& title, const TableRows& rows,
               const std::vector<std::pair<QString, int>>& groups, const QString& note);
    void Footer(int page);

private:
    qreal Line(qreal y, const QString& text, const QFont& font, qreal x = 0);
    void Chart(const QRectF& box, int measurement);

    const StudyReportRequest& m_request;
    QPainter& m_painter;
    QRectF m_area;
};

// Draws text wrapped to the width right of x and returns the y just below it, so calls can be
// chained down the page. An empty text still moves down by one line, through the height of the
// font.
qreal Pages::Line(qreal y, const QString& text, const QFont& font, qreal x) {
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    // Measured for the writer at 72 dots an inch; metrics made without the device would follow the
    // screen's resolution.
    const QFontMetricsF metrics(font, m_painter.device());
    // The height of 1000 is more than the page has, so it sets no limit on the number of wrapped
    // lines.
    const QRectF box(m_area.left() + x, y, m_area.width() - x, 1000);
    const QRectF used =
        m_painter.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    m_painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return y + std::max(used.height(), metrics.height());
}

void Pages::Title(const QString& created) {
    const StudyCounts& c = m_request.counts;
    qreal y = m_area.top();
    y = Line(y, QStringLiteral("Проверка таблицы границ на коллекции костей с известным полом"),
             ReportFont(16, true));
    y = Line(y + 4,
             QStringLiteral("Оценка пола по размерам I поясничного позвонка: как таблица границ "
                            "оценивает кости этой коллекции"),
             ReportFont(11));
    y += 14;
    const QFont label = ReportFont(10, true);
    const QFont value = ReportFont(10);
    const std::vector<std::pair<QString, QString>> facts{
        {QStringLiteral("Файл коллекции:"), Text(m_request.inputName)},
        {QStringLiteral("SHA-256 файла:"), Text(m_request.inputSha256)},
        {QStringLiteral("Случаев с известным полом:"),
         QStringLiteral("мужских — %1, женских — %2").arg(c.male.cases).arg(c.female.cases)},
        {QStringLiteral("Строк не учтено:"),
         QString::number(c.leftOut) +
             (c.leftOut > 0 ? QStringLiteral(" (каждая названа при расчёте)") : QString())},
        {QStringLiteral("Дата расчёта:"), created},
        {QStringLiteral("Программа:"), Text(m_request.program)},
        {QStringLiteral("Таблица границ:"),
         QStringLiteral("SHA-256 ") + Text(m_request.tableSha256)},
    };
    // Name and value start at the same y. The height of the name is dropped and the value decides
    // where the next fact goes, since a long file name may wrap; a name must therefore fit on one
    // line within the 190 points before its value.
    for (const auto& [name, text] : facts) {
        Line(y, name, label);
        y = Line(y, text, value, 190) + 3;
    }
    y += 12;
    const QString notes[] = {
        QStringLiteral("Числа отчёта описывают, как таблица границ оценивает размеры костей этой "
                       "коллекции. О поле отдельного человека они ничего не говорят; заключение "
                       "по случаю делает эксперт."),
        QStringLiteral("Диаграммы: доли оценок каждого размера у мужчин (М) и у женщин (Ж), "
                       "в процентах от числа случаев этого пола. Таблица 1: число оценок. "
                       "Таблица 2: сколько раз размер указал на другой пол достоверно или "
                       "вероятно и сколько раз оценка неопределённая, среди случаев, где размер "
                       "получил оценку; доля и границы её 95 % доверительного интервала "
                       "(интервал Уилсона). Таблица 3: сколько случаев каждого пола имеют "
                       "разность (ДМ + ВМ) − (ДЖ + ВЖ), равную d."),
        QStringLiteral("Размер без оценки — значение вне всех интервалов таблицы границ "
                       "(в том числе пустое поле)."),
    };
    for (const QString& note : notes)
        y = Line(y, note, value) + 6;
    y += 8;
    y = Line(y, QStringLiteral("Обозначения"), label) + 4;
    for (const Part& part : Parts()) {
        Swatch(m_painter, QRectF(m_area.left(), y, 22, 10), part.fill);
        const QString meaning = part.grade == gdNone ? QStringLiteral("размер не получил оценки")
                                                     : Text(GradeMeaning(part.grade));
        // The text starts 1 point above the swatch, so that a line of 10 point type sits level
        // with the box 10 high.
        y = Line(y - 1, part.label + QStringLiteral(" — ") + meaning, value, 30) + 3;
    }
}

// Draws one measurement in its box: the title, a bar for men, a bar for women and a common scale.
// The measurement counts from 1, as CatalogueEntry takes it; the tallies count from 0, hence the -
// 1 below.
void Pages::Chart(const QRectF& box, int measurement) {
    const QFont small = ReportFont(7);
    const QFontMetricsF smallMetrics(small, m_painter.device());
    m_painter.setFont(ReportFont(7, true));
    m_painter.setPen(Qt::black);
    const QString title = QString::number(measurement) + QStringLiteral(". ") +
                          Text(CatalogueEntry(measurement).reportName);
    m_painter.drawText(QRectF(box.left(), box.top(), box.width(), 12), Qt::AlignLeft, title);

    const qreal labelWidth = 34;
    const qreal barLeft = box.left() + labelWidth;
    const qreal barWidth = box.width() - labelWidth - 4;
    const qreal barHeight = 16;
    const StudyCounts& c = m_request.counts;
    // Runs in step with names below: index 0 is male in both.
    const SexTallies* sexes[] = {&c.male, &c.female};
    const QString names[] = {QStringLiteral("М"), QStringLiteral("Ж")};
    for (int s = 0; s < 2; ++s) {
        const SexTallies& t = *sexes[s];
        // The bars lie 16 to 32 and 38 to 54 points below the top of the box, the scale at 57 and
        // its figures down to 68; a box lower than that would run into the one beneath.
        const qreal top = box.top() + 16 + s * (barHeight + 6);
        m_painter.setFont(small);
        m_painter.setPen(Qt::black);
        m_painter.drawText(
            QRectF(box.left(), top, labelWidth - 3, barHeight), Qt::AlignRight | Qt::AlignVCenter,
            names[s] + QStringLiteral(" (") + QString::number(t.cases) + QStringLiteral(")"));
        const QRectF bar(barLeft, top, barWidth, barHeight);
        // Without cases there is nothing to divide by, so an empty frame with a remark stands for
        // the bar.
        if (t.cases == 0) {
            m_painter.drawRect(bar);
            m_painter.drawText(bar, Qt::AlignCenter, QStringLiteral("нет случаев"));
            continue;
        }
        qreal x = barLeft;
        long sum = 0;
        // The counts include the values without a grade and so add up to t.cases. For 40 cases
        // graded 10, 10 and 20 the edges fall at 25, 50 and 100 % of the width.
        for (const Part& part : Parts()) {
            const long count = t.grades[measurement - 1][part.grade];
            sum += count;
            // Each edge from the running sum, so that the parts end exactly at the bar's end.
            const qreal right =
                barLeft + barWidth * static_cast<qreal>(sum) / static_cast<qreal>(t.cases);
            const QRectF piece(x, top, right - x, barHeight);
            // A part without cases has no width, but Swatch would still draw its outline as a
            // stray line.
            if (count > 0) {
                Swatch(m_painter, piece, part.fill);
                const QString text = Percent(count, t.cases);
                const qreal textWidth = smallMetrics.horizontalAdvance(text);
                // A segment too narrow for its figure goes without one; the 3 points leave room
                // for the ground, which is 2 wider than the text.
                if (textWidth + 3 < piece.width()) {
                    // The figure on a plain ground of its own, so that hatching does not cross it.
                    const QRectF ground(piece.center().x() - textWidth / 2 - 1, piece.top() + 2,
                                        textWidth + 2, piece.height() - 4);
                    // A dark segment keeps its own grey under a white figure, the others get white
                    // under a black one.
                    m_painter.fillRect(ground,
                                       part.fill.lightText
                                           ? QColor(part.fill.grey, part.fill.grey, part.fill.grey)
                                           : QColor(Qt::white));
                    m_painter.setPen(part.fill.lightText ? Qt::white : Qt::black);
                    m_painter.drawText(piece, Qt::AlignCenter, text);
                }
            }
            x = right;
        }
    }
    // The scale under the bars.
    const qreal axis = box.top() + 16 + 2 * (barHeight + 6) - 3;
    m_painter.setPen(QPen(Qt::black, 0.5));
    m_painter.drawLine(QPointF(barLeft, axis), QPointF(barLeft + barWidth, axis));
    m_painter.setFont(small);
    // Ticks at 0, 25, 50, 75 and 100; each figure is centred on its tick by a box reaching 15
    // points to either side.
    for (int p = 0; p <= 100; p += 25) {
        const qreal at = barLeft + barWidth * p / 100.0;
        m_painter.drawLine(QPointF(at, axis), QPointF(at, axis + 2));
        m_painter.drawText(QRectF(at - 15, axis + 2, 30, 9), Qt::AlignHCenter | Qt::AlignTop,
                           QString::number(p) + (p == 100 ? QStringLiteral(" %") : QString()));
    }
}

void Pages::Charts() {
    qreal y = Line(m_area.top(),
                   QStringLiteral("Доли оценок каждого размера у мужчин (М) и у женщин (Ж), %"),
                   ReportFont(12, true));
    // The legend in one row.
    y += 4;
    qreal x = m_area.left();
    const QFont legend = ReportFont(8);
    m_painter.setFont(legend);
    const QFontMetricsF metrics(legend, m_painter.device());
    for (const Part& part : Parts()) {
        Swatch(m_painter, QRectF(x, y, 18, 9), part.fill);
        m_painter.setPen(Qt::black);
        // Given a point, drawText puts the baseline there, not the top of the text: y + 8 sets the
        // label near the lower edge of the swatch, which ends at y + 9.
        m_painter.drawText(QPointF(x + 22, y + 8), part.label);
        // The measured width of the label moves x on, so the entries stand 16 points apart
        // whatever their length. The row does not wrap.
        x += 22 + metrics.horizontalAdvance(part.label) + 16;
    }
    y += 16;
    constexpr int kColumns = 4;
    // Whole division, right only while the number of measurements is a multiple of four: 16 gives
    // 4 rows, but 17 would also give 4 and put the last chart below the area.
    constexpr int kRows = MeasurementCount / kColumns;
    const qreal width = m_area.width() / kColumns;
    // The last 16 points are kept free for Footer, which draws in the lowest 10.
    const qreal height = (m_area.bottom() - 16 - y) / kRows;
    for (int i = 0; i < MeasurementCount; ++i) {
        // Filled row by row: i = 5, the sixth measurement, goes to column 1 and row 1, both
        // counted from 0. The 10 and 6 taken off are the gaps between charts.
        const QRectF box(m_area.left() + (i % kColumns) * width, y + (i / kColumns) * height,
                         width - 10, height - 6);
        Chart(box, i + 1);
    }
}

// The report's words for the tables' English headers and sexes.
QString Russian(const std::string& cell) {
    // Keys must match the cells of MakeStudyTables letter for letter; a cell not found here, such
    // as a number or a grade's code, is shown as it is. Three headers share one word because the
    // group headings over them say which count is meant.
    static const std::map<std::string, QString> words{
        {"measurement", QStringLiteral("Размер")},
        {"sex", QStringLiteral("Пол")},
        {"cases", QStringLiteral("Случаев")},
        {"no grade", QStringLiteral("Без оценки")},
        {"other certain", QStringLiteral("Число")},
        {"other probable", QStringLiteral("Число")},
        {"undetermined", QStringLiteral("Число")},
        {"share", QStringLiteral("Доля")},
        {"low", QStringLiteral("От")},
        {"high", QStringLiteral("До")},
        {"difference", QStringLiteral("Разность d")},
        {"male", QStringLiteral("мужской")},
        {"female", QStringLiteral("женский")},
    };
    const auto word = words.find(cell);
    return word != words.end() ? word->second : Text(cell);
}

// Draws a whole table on one page, with an optional row of group headings over the header. The
// rows must not be empty, and each must have at least as many cells as the first, which sets the
// number of columns. An empty note or group list takes no room.
void Pages::Table(const QString& title, const TableRows& rows,
                  const std::vector<std::pair<QString, int>>& groups, const QString& note) {
    qreal y = Line(m_area.top(), title, ReportFont(12, true));
    if (!note.isEmpty()) y = Line(y + 2, note, ReportFont(8.5));
    y += 6;
    const std::size_t columns = rows.front().size();
    const qreal footer = 18;
    // The group headings take one line more: a header, 32 rows of data and the groups make 34.
    const qreal lines = static_cast<qreal>(rows.size() + (groups.empty() ? 0 : 1));
    // The largest type up to 9 points at which every row fits the page.
    const qreal rowHeight = std::min<qreal>(14, (m_area.bottom() - footer - y) / lines);
    // The type follows the height of the row: 442 points for 34 lines give rows of 13 and type of
    // about 8.06 points.
    QFont font = ReportFont(std::min<qreal>(9, rowHeight * 0.62));
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF metrics(bold, m_painter.device());
    std::vector<qreal> widths(columns, 0);
    for (const auto& row : rows) {
        // Measured on the translated text, as it will be drawn, and in bold for all rows so that
        // the header fits too. Of the 10 points added, 8 are the padding of 4 on either side of a
        // cell.
        for (std::size_t c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(Russian(row[c])) + 10);
    }
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    // Spread what is left of the width, up to half as much again.
    const qreal scale = std::min<qreal>(1.5, m_area.width() / total);
    for (qreal& w : widths)
        w *= scale;

    m_painter.setPen(QPen(Qt::black, 0.5));
    if (!groups.empty()) {
        qreal x = m_area.left();
        std::size_t column = 0;
        m_painter.setFont(bold);
        // Groups take the columns from the left, each as many as its span. The spans together must
        // not exceed the number of columns, since widths is read without a check.
        for (const auto& [name, span] : groups) {
            qreal w = 0;
            for (int k = 0; k < span; ++k)
                w += widths[column++];
            const QRectF cell(x, y, w, rowHeight);
            // A group without a name draws nothing but still takes its width, so the next heading
            // stands over its own columns.
            if (!name.isEmpty()) {
                m_painter.drawRect(cell);
                m_painter.drawText(cell, Qt::AlignCenter, name);
            }
            x += w;
        }
        y += rowHeight;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        m_painter.setFont(r == 0 ? bold : font);
        qreal x = m_area.left();
        for (std::size_t c = 0; c < columns; ++c) {
            const QRectF cell(x, y, widths[c], rowHeight);
            // Filled before the frame is drawn, or the grey would cover half of the line.
            if (r == 0) m_painter.fillRect(cell, QColor(225, 225, 225));
            m_painter.drawRect(cell);
            const bool text = r == 0 || c == 1;
            m_painter.drawText(cell.adjusted(4, 0, -4, 0),
                               (text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                               Russian(rows[r][c]));
            x += widths[c];
        }
        y += rowHeight;
    }
}

// Uses the lowest 10 points of the area, which Charts and Table leave free. It sets its own font
// and pen, so it can follow any page.
void Pages::Footer(int page) {
    m_painter.setFont(ReportFont(8));
    m_painter.setPen(Qt::black);
    const QRectF line(m_area.left(), m_area.bottom() - 10, m_area.width(), 10);
    m_painter.drawText(line, Qt::AlignLeft,
                       Text(m_request.program) + QStringLiteral(" · ") + Text(m_request.inputName));
    m_painter.drawText(line, Qt::AlignRight,
                       QStringLiteral("Страница %1 из %2").arg(page).arg(kPageCount));
}

// Draws the five pages in order through WriteArchivalPdf. The error text is set only when that
// reports failure, and is otherwise left as the caller passed it.
void Write(const StudyReportRequest& request, std::string& error) {
    // Read once, so that the title page and the description of the document name the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // In seconds, negative west of Greenwich. The sign is written by itself and the parts come
    // from the absolute value, or both would carry a minus: -12600 gives 12600 / 3600 = 3 and 1800
    // / 60 = 30, so UTC-03:30.
    const int offset = now.offsetFromUtc();
    const QString created = now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
                            QStringLiteral(" (UTC%1%2:%3)")
                                .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                                .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));

    PdfDescription description;
    description.title =
        QStringLiteral("Проверка таблицы границ на коллекции ") + Text(request.inputName);
    description.creator = Text(request.program);
    // qVersion names the Qt that is running, which may be newer than the one this was built with.
    description.producer = QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
    description.created = now;

    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                             QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
    QString why;
    const bool written = WriteArchivalPdf(
        PathText(request.output), description, layout, kResolution,
        [&](QPdfWriter& writer, QPainter& painter, QString*) {
            painter.setRenderHint(QPainter::Antialiasing);
            // The paint rectangle starts at the margins, (36, 36), but the painter's origin is
            // taken to lie there already. Moving the corner to (0, 0) keeps the size and stops the
            // margins from counting twice.
            const QRectF area = layout.paintRect(QPageLayout::Point)
                                    .translated(-layout.paintRect(QPageLayout::Point).topLeft());
            Pages pages(request, painter, area);
            int page = 1;
            // The footer comes before the new page, because a page cannot be drawn on once the
            // writer has left it.
            const auto next = [&] {
                pages.Footer(page++);
                writer.newPage();
            };
            pages.Title(created);
            next();
            pages.Charts();
            next();
            pages.Table(QStringLiteral("Таблица 1. Оценки размеров у мужчин и у женщин"),
                        request.tables.grades, {},
                        QStringLiteral("Число случаев, в которых размер получил каждую оценку, "
                                       "и число случаев без оценки."));
            next();
            // The spans 3, 4, 4 and 4 cover the 15 columns of errorRates: measurement, sex and
            // cases, then count, share, low and high three times.
            pages.Table(
                QStringLiteral("Таблица 2. Оценки в пользу другого пола и неопределённые"),
                request.tables.errorRates,
                {{QString(), 3},
                 {QStringLiteral("Достоверно другой пол"), 4},
                 {QStringLiteral("Вероятно другой пол"), 4},
                 {QStringLiteral("Неопределённый (НП)"), 4}},
                QStringLiteral("Среди случаев, где размер получил оценку («Случаев»): число, доля "
                               "и 95 % доверительный интервал Уилсона (от, до). Достоверно другой "
                               "пол: ДЖ у мужчин, ДМ у женщин; вероятно другой: ВЖ у мужчин, ВМ у "
                               "женщин."));
            next();
            pages.Table(QStringLiteral("Таблица 3. Разность (ДМ + ВМ) − (ДЖ + ВЖ) по случаям"),
                        request.tables.differences, {},
                        QStringLiteral("Число случаев каждого пола с разностью d между числом "
                                       "мужских и числом женских оценок его 16 размеров."));
            // The last page gets its footer without next, which would add an empty sixth page.
            pages.Footer(page);
            return true;
        },
        &why);
    if (!written) error = why.toStdString();
}

}  // namespace

}  // namespace vertebra

namespace {

// Whether Qt can find the platform plugin: were it missing, making the application would end the
// whole program without a word the user could act on. Looked for where Qt looks: the folders
// of QT_QPA_PLATFORM_PLUGIN_PATH and QT_PLUGIN_PATH, Qt's own plugin folder and the program's.
QString MissingPlatform(const vertebra::StudyReportRequest& request) {
    const QString platform = QString::fromStdString(request.qtPlatform);
    QStringList folders;
    struct Variable {
        const char* name;
        QString below;  // where in each of its folders the platform plugins are
    };
    for (const Variable& variable : {Variable{"QT_QPA_PLATFORM_PLUGIN_PATH", QString()},
                                     Variable{"QT_PLUGIN_PATH", QStringLiteral("/platforms")}}) {
        // Each variable may list several folders. Skipping empty parts matters when it is unset:
        // an empty entry with "/platforms" added would point to the root of the disk.
        const QStringList listed =
            qEnvironmentVariable(variable.name).split(QDir::listSeparator(), Qt::SkipEmptyParts);
        for (const QString& folder : listed)
            folders << folder + variable.below;
    }
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")
            << vertebra::PathText(request.programFolder / "platforms");
    for (const QString& folder : folders) {
        // The star before the q allows for a prefix and the end for any suffix: "offscreen"
        // matches both qoffscreen.dll and libqoffscreen.so.
        const QStringList found = QDir(folder).entryList(
            {QStringLiteral("*q") + platform + QStringLiteral(".*")}, QDir::Files);
        for (const QString& file : found) {
            // Goes by the file's name alone and loads nothing; it passes over neighbours such as
            // debug symbols. The empty answer means that a plugin was found.
            if (QLibrary::isLibrary(file)) return {};
        }
    }
    return QStringLiteral("Qt's platform plugin \"%1\" is not installed (looked in %2)")
        .arg(platform, folders.join(QStringLiteral(", ")));
}

// Qt's warnings would only puzzle the user; a fatal error, after which Qt ends the program, is
// said before it does.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "vertebra-grade: the report could not be drawn: %s\n",
                 message.toUtf8().constData());
    // Qt aborts the program once this returns, and an abort need not write out what is still
    // buffered.
    std::fflush(stderr);
}

}  // namespace

// Loaded by name (tools/StudyReportModule.h): no C++ name mangling on the one export.
extern "C" Q_DECL_EXPORT void VertebraWriteStudyReport(const vertebra::StudyReportRequest& request,
                                                       std::string& error) {
    // No exception may cross the C interface into the caller, so whatever is thrown below ends as
    // a text in error.
    try {
        const QtMessageHandler previous = qInstallMessageHandler(QtMessage);
        std::unique_ptr<QGuiApplication> app;
        // A process can have only one application object. If there is one already it is used as it
        // stands, and the platform named in the request plays no part.
        if (QCoreApplication::instance() == nullptr) {
            // Must come before the application is made: its constructor would end the process,
            // while here the reason can still be returned.
            const QString missing = MissingPlatform(request);
            if (!missing.isEmpty()) {
                qInstallMessageHandler(previous);
                error = missing.toStdString();
                return;
            }
            // QGuiApplication keeps a reference to argc and the pointer to argv for as long as it
            // lives, so these are static and not locals of this block. The count of 3 leaves out
            // the closing null.
            static int argc = 3;
            static std::string platform;
            static char name[] = "vertebra-grade";
            static char option[] = "-platform";
            platform = request.qtPlatform;
            static char* argv[] = {name, option, platform.data(), nullptr};
            app = std::make_unique<QGuiApplication>(argc, argv);
        }
        // Comes after the application, which Qt needs before it can work with fonts.
        vertebra::Write(request, error);
        // The application goes before the old handler returns, so that messages from its shutdown
        // still pass through QtMessage. Where none was made here, this does nothing.
        app.reset();
        qInstallMessageHandler(previous);
    } catch (const std::exception& e) {
        error = std::string("drawing failed: ") + e.what();
    } catch (...) {
        error = "drawing failed";
    }
}
