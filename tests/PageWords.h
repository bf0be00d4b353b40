#pragma once

// The words on a page of the appendix saved or printed, as PDF or as PostScript (what Windows
// printers get), with their boxes, as pdftotext (Debian's poppler-utils) finds them, Ghostscript
// making PostScript into PDF first; and the rows of the page to look them up by.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

#include "HostCommand.h"

struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;  // points from the page's top-left corner
};

// A tool's standard output; it runs to its end.
inline QString RunTool(const QString& program, const QStringList& arguments) {
    return QString::fromUtf8(RunOnHost(program, arguments).output);
}

// The page as PDF: the file itself, or its PostScript made into PDF beside it, once.
inline QString AsPdf(const QString& page) {
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly) || !file.read(2).startsWith("%!")) return page;
    const QString pdf = page + QStringLiteral(".pdf");
    if (QFile::exists(pdf)) return pdf;
    const int status = RunOnHost(QStringLiteral("ps2pdf"), {page, pdf}).status;
    if (status != 0) ADD_FAILURE() << "ps2pdf could not read the page " << page.toStdString();
    return pdf;
}

inline std::vector<PdfWord> WordsOf(const QString& page) {
    const QString html = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), AsPdf(page), QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

// The words whose top-left corner stands in a box of the page given in design units (1/96 inch).
inline QStringList WordsIn(const std::vector<PdfWord>& words, double left, double top, double right,
                           double bottom) {
    QStringList found;
    for (const PdfWord& w : words) {
        if (w.xMin >= left * 0.75 - 0.5 && w.xMin < right * 0.75 && w.yMin >= top * 0.75 - 1 &&
            w.yMin < bottom * 0.75) {
            found << w.text;
        }
    }
    return found;
}

// Row n's top on the appendix, in design units: the first at 224, each 24 below the one before.
constexpr int RowTop(int n) {
    return 224 + 24 * (n - 1);
}
