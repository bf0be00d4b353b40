// Makes the user's guide a PDF/A-1b file at build time, from its own Markdown and by the
// program's own stack: Qt reads the Markdown (GitHub's dialect: headings, tables, lists, code),
// lays it out on A4 pages with the pictures the build drew, and writes it with the appendix's
// PDF description. A contents page after the title gives each chapter's page; every page has
// its number. The same input gives the same bytes: the file's time is the one given, its
// identifier a digest of its content.
//   guide-pdf GUIDE.md PICTURES_FOLDER EPOCH VERSION OUTPUT.pdf
// PICTURES_FOLDER is where the guide's relative picture paths ("images/window.png") lead;
// EPOCH the file's time in seconds since 1970 (UTC). A guide too long for PDF/A-1's numbers
// (some forty pages) is refused, never written invalid.

#include <QAbstractTextDocumentLayout>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <QTimeZone>
#include <cstdio>
#include <memory>
#include <vector>

#include "report/ArchivalPdf.h"
#include "report/PdfDescription.h"

namespace {

// PDF/A-1 allows no number beyond 32767: at 72 dots an inch a page is some 770 of them, and
// the layout's coordinates run on from page to page.
constexpr int kResolution = 72;
constexpr double kLargestNumber = 32767;
const QString kContents = QStringLiteral("Содержание");

int Fail(const QString& message) {
    std::fprintf(stderr, "guide-pdf: %s\n", qPrintable(message));
    return 1;
}

// Each picture the guide names, from the folder, no wider than the text.
bool AddPictures(QTextDocument& document, const QDir& folder, double width, QString* error) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            QImage image(folder.filePath(format.name()));
            if (image.isNull()) {
                *error = QStringLiteral("the picture %1 cannot be read").arg(format.name());
                return false;
            }
            // Pictures drawn at 100 dots an inch, shown at that size unless the text is
            // narrower; the layout sizes a picture by its pixels over its pixel ratio, as pixels
            // of the screen's 96 dots an inch, so the ratio says the size.
            const double shown = std::min(width, image.width() * kResolution / 100.0);
            const double screen = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
            image.setDevicePixelRatio(image.width() * kResolution / (shown * screen));
            document.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
        }
    }
    return true;
}

// Code blocks keep their lines on screen; on paper a line longer than the text wraps.
void WrapLongLines(QTextDocument& document) {
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().nonBreakableLines()) continue;
        QTextBlockFormat format = block.blockFormat();
        format.setNonBreakableLines(false);
        QTextCursor(block).setBlockFormat(format);
    }
}

std::vector<QTextBlock> Chapters(const QTextDocument& document) {
    std::vector<QTextBlock> chapters;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 2) chapters.push_back(block);
    }
    return chapters;
}

// The contents after the title: a row a chapter, its page at the right, then a page break.
// The pages are written once the layout knows them; a page number never changes a row's
// height, so the layout stays the same.
void AddContents(QTextDocument& document, const std::vector<int>& pages) {
    const std::vector<QTextBlock> chapters = Chapters(document);
    QTextCursor cursor(document.begin());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertBlock(chapters.front().blockFormat(), chapters.front().charFormat());
    cursor.insertText(kContents);
    QTextTableFormat table;
    table.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    table.setCellPadding(0);
    table.setCellSpacing(0);
    table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    table.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                     QTextLength(QTextLength::PercentageLength, 10)});
    table.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    QTextTable* rows = cursor.insertTable(int(chapters.size()), 2, table);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    for (int i = 0; i < int(chapters.size()); ++i) {
        rows->cellAt(i, 0).firstCursorPosition().insertText(chapters[i].text());
        QTextCursor page = rows->cellAt(i, 1).firstCursorPosition();
        page.setBlockFormat(right);
        page.insertText(pages.empty() ? QStringLiteral("00") : QString::number(pages[i]));
    }
}

// The document laid out on the writer's pages as QTextDocument::print lays it out: a copy with
// 2 cm margins, counted in the screen's dots. The pages are printed from this very layout
// (PrintLaidOut), so that the page found for each chapter is the page it is printed on.
std::unique_ptr<QTextDocument> LaidOut(const QTextDocument& document, QPdfWriter& writer) {
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&writer);
    const int margin = int((2 / 2.54) * QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setLeftMargin(margin);
    frame.setRightMargin(margin);
    frame.setTopMargin(margin);
    frame.setBottomMargin(margin);
    copy->rootFrame()->setFrameFormat(frame);
    copy->setPageSize(QSizeF(writer.width(), writer.height()));
    return copy;
}

// The page each chapter of a laid-out document starts on.
std::vector<int> ChapterPages(const QTextDocument& laidOut, const QPdfWriter& writer) {
    std::vector<int> pages;
    for (const QTextBlock& chapter : Chapters(laidOut)) {
        if (chapter.text() == kContents) continue;
        // Its first line, not its top: the margin above a heading may end a page whose next
        // page the heading starts.
        const QRectF where = laidOut.documentLayout()->blockBoundingRect(chapter);
        const double line = where.top() + chapter.layout()->lineAt(0).y();
        pages.push_back(int(line / writer.height()) + 1);
    }
    return pages;
}

// Each page of the laid-out document with its number at the bottom right, below the text, as
// QTextDocument::print numbers its pages.
void PrintLaidOut(QTextDocument& laidOut, QPdfWriter& writer, QPainter& painter) {
    const QRectF page(0, 0, writer.width(), writer.height());
    const double scale =
        writer.logicalDpiY() / QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const double margin = laidOut.rootFrame()->frameFormat().rightMargin() * scale;
    const QFont numberFont = laidOut.defaultFont();
    const QPointF numberAt(page.width() - margin, page.height() - margin +
                                                      QFontMetricsF(numberFont, &writer).ascent() +
                                                      5 * writer.logicalDpiY() / 72.0);
    for (int index = 0; index < laidOut.pageCount(); ++index) {
        if (index > 0) writer.newPage();
        painter.save();
        const QRectF view(0, index * page.height(), page.width(), page.height());
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        laidOut.documentLayout()->draw(&painter, context);
        painter.setClipping(false);
        painter.setFont(numberFont);
        const QString number = QString::number(index + 1);
        painter.drawText(QPointF(numberAt.x() - painter.fontMetrics().horizontalAdvance(number),
                                 numberAt.y() + view.top()),
                         number);
        painter.restore();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: guide-pdf GUIDE.md PICTURES_FOLDER EPOCH VERSION OUTPUT.pdf\n");
        return 2;
    }
    // Qt writes the fonts in the order of a hash: hashed alike in every run, they come out alike.
    QHashSeed::setDeterministicGlobalSeed();
    // Made where the build runs: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString guidePath = QString::fromLocal8Bit(argv[1]);
    const QDir pictures(QString::fromLocal8Bit(argv[2]));
    bool epochRead = false;
    const qint64 epoch = QByteArray(argv[3]).toLongLong(&epochRead);
    const QString version = QString::fromLocal8Bit(argv[4]);
    const QString output = QString::fromLocal8Bit(argv[5]);
    if (!epochRead) {
        return Fail(QStringLiteral("the time is no number of seconds: %1")
                        .arg(QString::fromLocal8Bit(argv[3])));
    }

    QFile guide(guidePath);
    if (!guide.open(QIODevice::ReadOnly))
        return Fail(guidePath + QStringLiteral(": ") + guide.errorString());
    const QString markdown = QString::fromUtf8(guide.readAll());

    PdfDescription description;
    description.title = QStringLiteral("Vertebra %1. Руководство пользователя").arg(version);
    description.author = QStringLiteral("Vertebra");
    description.creator = QStringLiteral("Vertebra %1").arg(version);
    description.producer = QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion()));
    description.created = QDateTime::fromSecsSinceEpoch(epoch, QTimeZone::utc());

    // No margins of the writer's own: printing gives the text its 2 cm and the pages their
    // numbers.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                             QPageLayout::Millimeter);
    const auto paint = [&](QPdfWriter& writer, QPainter& painter, QString* error) {
        const double textWidth = writer.width() - 2 * (2 / 2.54) * kResolution;
        // Laid out once to learn each chapter's page, then again with the pages in the contents.
        const auto layOut = [&](QTextDocument& document, const std::vector<int>& pages) {
            document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
            document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
            WrapLongLines(document);
            if (!AddPictures(document, pictures, textWidth, error)) return false;
            if (Chapters(document).empty()) {
                *error = guidePath + QStringLiteral(": the guide has no chapter");
                return false;
            }
            AddContents(document, pages);
            return true;
        };
        QTextDocument first;
        if (!layOut(first, {})) return false;
        const std::vector<int> pages = ChapterPages(*LaidOut(first, writer), writer);
        QTextDocument document;
        if (!layOut(document, pages)) return false;
        const std::unique_ptr<QTextDocument> laidOut = LaidOut(document, writer);
        if (ChapterPages(*laidOut, writer) != pages) {
            *error = QStringLiteral("the contents moved the chapters they give the pages of");
            return false;
        }
        if (laidOut->pageCount() * double(writer.height()) > kLargestNumber) {
            *error = QStringLiteral("the guide's pages are too many for PDF/A-1's numbers");
            return false;
        }
        PrintLaidOut(*laidOut, writer, painter);
        return true;
    };
    QByteArray bytes;
    QString error;
    if (!MakeArchivalPdf(description, layout, kResolution, paint, &bytes, &error))
        return Fail(error);
    // Qt draws the file's identifier at random: it becomes a digest of the rest, in its place.
    const QByteArray idMark = "/ID [ <";
    const qsizetype id = bytes.lastIndexOf(idMark);
    if (id < 0 || id + idMark.size() + 32 + 3 + 32 > bytes.size())
        return Fail(QStringLiteral("the PDF has no identifier where Qt writes it"));
    const qsizetype first = id + idMark.size();
    const qsizetype second = first + 32 + 3;
    bytes.replace(first, 32, QByteArray(32, '0'));
    bytes.replace(second, 32, QByteArray(32, '0'));
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    bytes.replace(first, 32, digest);
    bytes.replace(second, 32, digest);

    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(output + QStringLiteral(": ") + file.errorString());
    return 0;
}
