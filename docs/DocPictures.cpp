// Draws the user's guide's pictures with the program itself, so that they always show the
// window and the page as this build makes them:
//   doc-pictures OUTPUT_FOLDER KNOWN_ANSWERS
//     ->  window.png (the measurement window), page.png (the appendix), check-page.png (the
//         appendix of the known case the installation check asks the quality manager to type)

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <cstdio>

#include "report/PagePainter.h"
#include "report/PrForm.h"
#include "shell/Form1c.h"
#include "shell/VertebraApplication.h"

namespace {

// A male case: fourteen measurements probably male, two certainly male.
constexpr const char* kExampleCase[] = {"88.4", "28",   "29.1", "27.6", "34.9", "35",
                                        "33.5", "48.2", "51.7", "44.6", "37.9", "36.3",
                                        "41.4", "30",   "25",   "33.11"};
constexpr double kPageDpi = 100;
constexpr const char* kCheckCase = "case-mixed";

// The texts of one case of the known answers (tab-separated, the id first).
QStringList KnownCase(const QString& path, const QString& id) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        if (line.endsWith(u'\n')) line.chop(1);
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 17 && fields[0] == id) return fields.mid(1);
    }
    return {};
}

QImage DrawPage(const TSculpForm& report) {
    const ReportPageSettings& sheet = report.Page().settings;
    QImage page(qRound(sheet.paperWidthMm / 25.4 * kPageDpi),
                qRound(sheet.paperHeightMm / 25.4 * kPageDpi), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(kPageDpi / 0.0254));
    page.setDotsPerMeterY(qRound(kPageDpi / 0.0254));
    page.fill(Qt::white);
    QPainter painter(&page);
    PaintPage(painter, report.Page(), QPointF(kPageDpi, kPageDpi));
    return page;
}

bool Save(const QImage& image, const QDir& folder, const char* name) {
    const QString path = folder.absoluteFilePath(QString::fromLatin1(name));
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "doc-pictures: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: doc-pictures OUTPUT_FOLDER KNOWN_ANSWERS\n");
        return 2;
    }
    // No display, none of this machine's installation settings, and a runtime folder of our own
    // so that Qt has nothing to warn about.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = QDir::current().absoluteFilePath(QStringLiteral("xdg-runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    const QString noSettings = QDir::current().absoluteFilePath(QStringLiteral("no-settings"));
    QDir().mkpath(noSettings);
    qputenv("XDG_CONFIG_DIRS", noSettings.toLocal8Bit());

    VertebraApplication application(argc, argv);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(output.absolutePath())) {
        std::fprintf(stderr, "doc-pictures: cannot make %s\n", argv[1]);
        return 1;
    }

    TForm1 form;
    Form1 = &form;
    TSculpForm report(nullptr);
    SculpForm = &report;
    form.show();
    for (int n = 1; n <= 16; ++n)
        form.Edit(n)->setText(QString::fromLatin1(kExampleCase[n - 1]));
    form.FillReport();
    QCoreApplication::processEvents();

    const QImage window = form.grab().toImage();
    const QImage page = DrawPage(report);

    const QStringList checkCase =
        KnownCase(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(kCheckCase));
    if (checkCase.size() != 16) {
        std::fprintf(stderr, "doc-pictures: %s has no case %s\n", argv[2], kCheckCase);
        return 1;
    }
    for (int n = 1; n <= 16; ++n)
        form.Edit(n)->setText(checkCase[n - 1]);
    form.FillReport();
    QCoreApplication::processEvents();

    const bool saved = Save(window, output, "window.png") && Save(page, output, "page.png") &&
                       Save(DrawPage(report), output, "check-page.png");
    SculpForm = nullptr;
    Form1 = nullptr;
    return saved ? 0 : 1;
}
