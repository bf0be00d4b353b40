// Filling the appendix from the window, printing it through a real (private) spooler and
// previewing it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "KeyTyping.h"
#include "ModalAnswers.h"
#include "PageWords.h"
#include "PrivateSpooler.h"
#include "ProgramWindows.h"
#include "SettingsStore.h"
#include "ShownWindows.h"
#include "case/AppendixFile.h"
#include "installation/InstallationCheck.h"
#include "report/AppendixCase.h"
#include "report/AppendixNumbersDialog.h"
#include "report/PrForm.h"
#include "report/PreviewWindow.h"
#include "shell/Form1c.h"
#include "signature/DetachedSignature.h"

namespace {

bool OnWindows() {
    return QSysInfo::productType() == QLatin1String("windows");
}

// The page after TypeSomeTexts: every text where the page puts it, exactly as typed.
void ExpectTheTypedTexts(const std::vector<PdfWord>& words) {
    EXPECT_EQ(WordsIn(words, 504, RowTop(1), 585, RowTop(2)), QStringList({"55,6"}));
    EXPECT_EQ(WordsIn(words, 504, RowTop(16), 600, RowTop(17)), QStringList({"70мм"}));
    EXPECT_EQ(WordsIn(words, 504, RowTop(8), 585, RowTop(9)), QStringList({"4", "0"}));
    // The codes stand 48 units into their cells: six spaces, then the letters.
    EXPECT_EQ(WordsIn(words, 647, RowTop(1), 713, RowTop(2)), QStringList({"ДЖ"}));
    EXPECT_EQ(WordsIn(words, 647, RowTop(16), 713, RowTop(17)), QStringList({"ДМ"}));
    EXPECT_EQ(WordsIn(words, 647, RowTop(8), 713, RowTop(9)), QStringList({"ДЖ"}));  // " 4 0 " is 4
    EXPECT_EQ(WordsIn(words, 280, 632, 320, 700), QStringList({"1", "0", "0"}));
    EXPECT_EQ(WordsIn(words, 632, 632, 700, 680), QStringList({"2", "0"}));
    EXPECT_EQ(WordsIn(words, 470, 760, 700, 780), QStringList({"Новиков", "А.А."}));
}

// What a folder holds, hidden files too.
QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// The value of one field in what pdfinfo says.
QString InfoField(const QString& info, const QString& field) {
    const QRegularExpression line("^" + QRegularExpression::escape(field) + R"(:\s+(.*)$)",
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1);
}

// The fonts pdffonts lists, each cut into its columns as the line of dashes under the heads cuts
// them: name, type, encoding, embedded, subset, Unicode, object.
QList<QStringList> FontRows(const QString& listing) {
    const QStringList lines = listing.split('\n', Qt::SkipEmptyParts);
    QList<QStringList> rows;
    if (lines.size() < 2 || !lines[1].startsWith("---")) return rows;
    QList<std::pair<qsizetype, qsizetype>> columns;
    for (auto it = QRegularExpression("-+").globalMatch(lines[1]); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        columns.push_back({m.capturedStart(), m.capturedLength()});
    }
    for (const QString& line : lines.mid(2)) {
        QStringList row;
        for (const auto& [start, length] : columns)
            row << line.mid(start, length).trimmed();
        rows << row;
    }
    return rows;
}

// Points the process's temporary folder (TMPDIR; TEMP and TMP on Windows) at `folder` while it
// lives, then back where it was.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const QString& folder) {
        for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
            m_before.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            qputenv(name, QDir::toNativeSeparators(folder).toLocal8Bit());
        }
        EXPECT_EQ(QFileInfo(QDir::tempPath()).canonicalFilePath(),
                  QFileInfo(folder).canonicalFilePath());
    }
    ~TemporaryFolder() {
        for (const Variable& v : m_before) {
            if (v.set)
                qputenv(v.name, v.value);
            else
                qunsetenv(v.name);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    struct Variable {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<Variable> m_before;
};

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_spooler.Configured()) << "VERTEBRA_TEST_SPOOLER names the private spooler";
        ASSERT_TRUE(m_spooler.Restart());
        m_program.Open();
        m_form = m_program.Form();
    }

    QWidget* Find(const char* name) const { return m_form->findChild<QWidget*>(name); }
    void Click(const char* button) { QTest::mouseClick(Find(button), Qt::LeftButton); }

    // Values with a unit and with blanks, and an expert of the user's own; see
    // ExpectTheTypedTexts.
    void TypeSomeTexts() {
        TypeKeys(m_form->Edit(1), "55,6");
        TypeKeys(m_form->Edit(16), "70мм");
        TypeKeys(m_form->Edit(8), " 4 0 ");
        static_cast<QComboBox*>(Find("ComboBox1"))->setEditText("Новиков А.А.");
    }

    // Prints with the Print button and returns the one job's words.
    std::vector<PdfWord> PrintOnePage() {
        Click("SpeedButton1");
        return WordsOfOnlyJob();
    }
    std::vector<PdfWord> WordsOfOnlyJob() {
        const std::vector<PrintJob> jobs = m_spooler.WaitFor(1);
        EXPECT_EQ(jobs.size(), 1u);
        if (jobs.empty()) return {};
        const QString info = RunTool("pdfinfo", {AsPdf(jobs.back().data)});
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains("612 x 792 pts (letter)")) << info.toStdString();  // portrait
        std::vector<PdfWord> words = WordsOf(jobs.back().data);
        m_lastArguments = {jobs.back().Argument("title"), jobs.back().Argument("copies"),
                           jobs.back().Argument("options")};
        m_spooler.Clear();
        return words;
    }

    // What "Save as PDF" did, the window filled by TypeSomeTexts and the file chooser answered
    // with appendix.pdf in m_target.
    struct Saved {
        QString path;
        QStringList offered;        // what the file chooser offered
        QStringList boxes;          // the error boxes shown
        QDateTime before, after;    // the clock around the save
        QStringList temporaryLeft;  // what the save left in a temporary folder of its own
    };
    Saved SaveFromPreview() {
        TypeSomeTexts();
        ModalAnswers answers;
        QTemporaryDir temporary;
        Saved saved{m_target.filePath("appendix.pdf"), {}, {}, {}, {}, {}};
        WithPreview([this] { Click("SpeedButton2"); },
                    [&](PreviewWindow* preview) {
                        answers.AnswerAppendixNumbers(AppendixNumbers{});
                        answers.AnswerFileChooser(saved.path);
                        const TemporaryFolder moved(temporary.path());
                        saved.before = QDateTime::currentDateTime();
                        preview->findChild<QAction*>("SaveAsPdf")->trigger();
                        saved.after = QDateTime::currentDateTime();
                    });
        saved.offered = answers.OfferedFileNames();
        saved.boxes = answers.Texts();
        saved.temporaryLeft = FolderEntries(temporary.path());
        return saved;
    }

    // Runs `inside` on the preview that `open` opens, once it shows, then closes that preview.
    void WithPreview(const std::function<void()>& open,
                     const std::function<void(PreviewWindow*)>& inside) {
        bool ran = false;
        const QList<PreviewWindow*> before = PreviewWindows();
        auto opened = [before] {
            for (PreviewWindow* p : PreviewWindows()) {
                if (!before.contains(p)) return p;
            }
            return static_cast<PreviewWindow*>(nullptr);
        };
        QTimer::singleShot(0, [&] {
            while (!opened())
                QTest::qWait(10);
            QPointer<PreviewWindow> preview = opened();
            inside(preview);
            if (preview) preview->close();
            ran = true;
        });
        open();
        EXPECT_TRUE(ran);
    }
    static QList<PreviewWindow*> PreviewWindows() {
        QList<PreviewWindow*> found;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<PreviewWindow*>(w); p && p->isVisible()) found << p;
        }
        return found;
    }

    PrivateSpooler m_spooler;
    QTemporaryDir m_target;       // where SaveFromPreview saves
    QStringList m_lastArguments;  // title, copies and options of the last job
    ProgramWindows m_program;
    TForm1* m_form = nullptr;
};

TEST_F(Printing, EmptyWindowPrintsEmptyValuesAndZeroTallies) {
    ShownWindows shown;
    const std::vector<PdfWord> words = PrintOnePage();
    EXPECT_TRUE(shown.names.contains("PrintProgress"));
    // No document name; Windows' print path names a nameless document itself.
    EXPECT_EQ(m_lastArguments.value(0), OnWindows() ? "document1" : "");
    EXPECT_EQ(m_lastArguments.value(1), "1");
    EXPECT_TRUE(m_lastArguments.value(2).contains("media=Letter"))
        << m_lastArguments.value(2).toStdString();
    // The queue names no paper sources, so none is asked for.
    EXPECT_FALSE(m_lastArguments.value(2).contains("media-source"));
    EXPECT_EQ(WordsIn(words, 504, RowTop(1), 585, RowTop(17)), QStringList());  // no values
    EXPECT_EQ(WordsIn(words, 600, RowTop(1), 713, RowTop(17)), QStringList());  // no codes
    EXPECT_EQ(WordsIn(words, 280, 632, 320, 700), QStringList({"0", "0", "0"}));
    EXPECT_EQ(WordsIn(words, 632, 632, 700, 680), QStringList({"0", "0"}));
    EXPECT_EQ(WordsIn(words, 470, 760, 700, 780), QStringList({"Ровнягин", "К.С."}));
    EXPECT_EQ(WordsIn(words, 220, 715, 240, 740), QStringList({"*"}));  // male, as at start
    EXPECT_EQ(WordsIn(words, 380, 715, 620, 740).count("*"), 0);
    EXPECT_EQ(WordsIn(words, 80, 48, 800, 67).value(0), "Медико");  // the page's own heading
}

TEST_F(Printing, TextsPrintExactlyAsTyped) {
    TypeSomeTexts();
    ExpectTheTypedTexts(PrintOnePage());
}

TEST_F(Printing, SavingOffersADatedNameInDocumentsAndLeavesNothingButTheFile) {
    const Saved saved = SaveFromPreview();
    EXPECT_EQ(saved.boxes, QStringList());
    ASSERT_EQ(saved.offered.size(), 1);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    auto offered = [&](const QDateTime& day) {
        return QDir(documents).filePath("Приложение к заключению эксперта от " +
                                        day.date().toString("dd.MM.yyyy") + ".pdf");
    };
    EXPECT_TRUE(saved.offered[0] == offered(saved.before) ||
                saved.offered[0] == offered(saved.after))
        << saved.offered[0].toStdString();
    EXPECT_EQ(saved.temporaryLeft, QStringList());
    EXPECT_EQ(FolderEntries(m_target.path()), QStringList({"appendix.pdf"}));
}

TEST_F(Printing, SavedAppendixIsArchivalWithEveryFontEmbeddedAndEveryWordInPlace) {
    const Saved saved = SaveFromPreview();
    ASSERT_EQ(saved.boxes, QStringList());
    const HostResult preflight = RunOnHost(
        "java",
        {"-cp", VERTEBRA_TEST_PREFLIGHT, "org.apache.pdfbox.preflight.Validator_A1b", saved.path});
    EXPECT_EQ(preflight.status, 0) << preflight.output.toStdString();
    EXPECT_TRUE(preflight.output.contains("is a valid PDF/A-1b file"))
        << preflight.output.toStdString();

    const QString fonts = RunTool("pdffonts", {saved.path});
    const QList<QStringList> rows = FontRows(fonts);
    EXPECT_FALSE(rows.isEmpty()) << fonts.toStdString();
    for (const QStringList& row : rows)
        EXPECT_EQ(row.value(3), "yes") << row.join(" | ").toStdString();

    const std::vector<PdfWord> words = WordsOf(saved.path);
    ExpectTheTypedTexts(words);
    EXPECT_EQ(WordsIn(words, 80, 48, 800, 67).value(0), "Медико");
    EXPECT_EQ(WordsIn(words, 104, 72, 700, 91).value(0), "ПОКАЗАТЕЛИ");

    const QString kept = QDir::current().filePath("saved-appendix.pdf");  // for a person to look at
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(saved.path, kept));
}

TEST_F(Printing, SavedAppendixNamesItsHeadingExpertProgramAndTime) {
    const Saved saved = SaveFromPreview();
    ASSERT_EQ(saved.boxes, QStringList());
    const QString title =
        "ПОКАЗАТЕЛИ ДИАГНОСТИЧЕСКИХ РАЗМЕРОВ I ПОЗВОНКА ПРИ УСТАНОВЛЕНИИ ПОЛОВОЙ "
        "ПРИНАДЛЕЖНОСТИ ( В ММ )";
    const QString info = RunTool("pdfinfo", {saved.path});
    EXPECT_EQ(InfoField(info, "Title"), title) << info.toStdString();
    EXPECT_EQ(InfoField(info, "Author"), "Новиков А.А.");
    EXPECT_EQ(InfoField(info, "Creator"), "Vertebra " VERTEBRA_VERSION);
    EXPECT_EQ(InfoField(info, "Producer"), "Qt " + QString::fromLatin1(qVersion()));
    EXPECT_NE(InfoField(info, "CreationDate"), "");

    // The XMP says the same, and both give the time of saving in whole seconds at the machine's
    // offset from UTC.
    QFile file(saved.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(pdf.contains("<rdf:li xml:lang=\"x-default\">" + title + "</rdf:li>"));
    EXPECT_TRUE(pdf.contains("<dc:creator><rdf:Seq><rdf:li>Новиков А.А.</rdf:li></rdf:Seq>"));
    EXPECT_TRUE(pdf.contains("<xmp:CreatorTool>Vertebra " VERTEBRA_VERSION "</xmp:CreatorTool>"));
    const QRegularExpressionMatch stamp =
        QRegularExpression(
            R"(/CreationDate \(D:(\d{4})(\d\d)(\d\d)(\d\d)(\d\d)(\d\d)(Z|([+-]\d\d)'(\d\d)')\))")
            .match(pdf);
    ASSERT_TRUE(stamp.hasMatch());
    const QDateTime created = QDateTime::fromString(
        QString("%1-%2-%3T%4:%5:%6%7")
            .arg(stamp.captured(1), stamp.captured(2), stamp.captured(3), stamp.captured(4),
                 stamp.captured(5), stamp.captured(6),
                 stamp.captured(7) == "Z" ? "Z" : stamp.captured(8) + ":" + stamp.captured(9)),
        Qt::ISODate);
    ASSERT_TRUE(created.isValid()) << stamp.captured(0).toStdString();
    EXPECT_GE(created, saved.before.addMSecs(-saved.before.time().msec()));
    EXPECT_LE(created, saved.after);
    EXPECT_EQ(created.offsetFromUtc(), saved.before.offsetFromUtc());
    const QRegularExpressionMatch xmp =
        QRegularExpression(R"(<xmp:CreateDate>(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d))<)")
            .match(pdf);
    ASSERT_TRUE(xmp.hasMatch());
    const QDateTime stated = QDateTime::fromString(xmp.captured(1), Qt::ISODate);
    EXPECT_EQ(stated, created);
    EXPECT_EQ(stated.offsetFromUtc(), created.offsetFromUtc());
}

TEST_F(Printing, OnlyTheCheckedConclusionIsMarked) {
    QTest::mouseClick(Find("RadioButton2"), Qt::LeftButton);
    std::vector<PdfWord> words = PrintOnePage();
    EXPECT_EQ(WordsIn(words, 380, 715, 410, 740), QStringList({"*"}));  // after "женский"
    EXPECT_EQ(WordsIn(words, 200, 715, 380, 740).count("*"), 0);
    EXPECT_EQ(WordsIn(words, 410, 715, 620, 740).count("*"), 0);

    for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3"}) {
        auto* button = static_cast<QRadioButton*>(Find(name));
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    words = PrintOnePage();
    EXPECT_EQ(WordsIn(words, 200, 715, 620, 740).count("*"), 0);
    EXPECT_EQ(WordsIn(words, 60, 715, 620, 740).value(0), "Пол");  // the line itself is unchanged
}

TEST_F(Printing, TitleAppliedOnceStaysAfterTheSettingIsRemoved) {
    SettingsStore store;
    store.UseView(SettingsStore::View::Bits32);
    store.SetText("Title", "Бюро СМЭ Ормелинской области");
    std::vector<PdfWord> words = PrintOnePage();
    EXPECT_EQ(WordsIn(words, 80, 48, 800, 67),
              QStringList({"Бюро", "СМЭ", "Ормелинской", "области"}));
    store.RemoveKey();
    words = PrintOnePage();
    EXPECT_EQ(WordsIn(words, 80, 48, 800, 67),
              QStringList({"Бюро", "СМЭ", "Ормелинской", "области"}));
}

TEST_F(Printing, PrintFromPreviewPrintsTheLastFillNotTheEditedCells) {
    TypeKeys(m_form->Edit(2), "23");
    WithPreview([this] { Click("SpeedButton2"); },
                [this](PreviewWindow* preview) {
                    EXPECT_TRUE(preview->isMaximized());
                    EXPECT_EQ(preview->windowTitle(), "");
                    EXPECT_TRUE(m_form->isEnabled());  // the window stays usable
                    m_form->Edit(2)->setText("99");
                    preview->findChild<QAction*>("Print")->trigger();
                    const std::vector<PdfWord> words = WordsOfOnlyJob();
                    EXPECT_EQ(WordsIn(words, 504, RowTop(2), 585, RowTop(3)), QStringList({"23"}));
                });
    EXPECT_TRUE(PreviewWindows().isEmpty());
}

TEST_F(Printing, EachPreviewShowsItsOwnFill) {
    QTemporaryDir dir;
    TypeKeys(m_form->Edit(3), "21");
    WithPreview(
        [this] { Click("SpeedButton2"); },
        [&](PreviewWindow* first) {
            m_form->Edit(3)->setText("31");
            // A second preview, opened while the first is open.
            WithPreview([this] { Click("SpeedButton2"); },
                        [&](PreviewWindow* second) {
                            EXPECT_EQ(PreviewWindows().size(), 2);
                            EXPECT_NE(second, first);
                            QString error;
                            ASSERT_TRUE(second->SaveAsPdf(dir.filePath("second.pdf"), &error))
                                << error.toStdString();
                        });
            QString error;
            ASSERT_TRUE(first->SaveAsPdf(dir.filePath("first.pdf"), &error)) << error.toStdString();
        });
    EXPECT_EQ(WordsIn(WordsOf(dir.filePath("first.pdf")), 504, RowTop(3), 585, RowTop(4)),
              QStringList({"21"}));
    EXPECT_EQ(WordsIn(WordsOf(dir.filePath("second.pdf")), 504, RowTop(3), 585, RowTop(4)),
              QStringList({"31"}));
    EXPECT_EQ(m_spooler.Finished().size(), 0u);  // previews print nothing by themselves
}

TEST_F(Printing, SavingToAFileThatCannotBeWrittenSaysSoAndChangesNothing) {
    QTemporaryDir dir;
    const QString good = dir.filePath("appendix.pdf");
    const QString bad = "/proc/vertebra-appendix.pdf";  // a folder where no file can be made
    ModalAnswers answers;
    WithPreview([this] { Click("SpeedButton2"); },
                [&](PreviewWindow* preview) {
                    answers.AnswerAppendixNumbers(AppendixNumbers{});
                    answers.AnswerFileChooser(good);
                    preview->findChild<QAction*>("SaveAsPdf")->trigger();
                    EXPECT_TRUE(answers.Boxes().empty());
                    answers.AnswerAppendixNumbers(AppendixNumbers{});
                    answers.AnswerFileChooser(bad);
                    preview->findChild<QAction*>("SaveAsPdf")->trigger();
                    ASSERT_EQ(answers.Boxes().size(), 1u);
                    EXPECT_TRUE(answers.Boxes()[0].text.contains(bad))
                        << answers.Boxes()[0].text.toStdString();
                    answers.AnswerAppendixNumbers(AppendixNumbers{});
                    answers.AnswerFileChooser(QString());  // cancelled: nothing happens
                    preview->findChild<QAction*>("SaveAsPdf")->trigger();
                    EXPECT_EQ(answers.Boxes().size(), 1u);
                });
    EXPECT_TRUE(QFile::exists(good));
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_EQ(WordsIn(WordsOf(good), 80, 48, 800, 67).value(0), "Медико");
}

TEST_F(Printing, PrinterSetupChoicesApplyToLaterPrints) {
    ModalAnswers answers;
    ASSERT_TRUE(m_spooler.AddQueue("Other"));
    WithPreview([this] { Click("SpeedButton2"); },
                [&](PreviewWindow* preview) {
                    answers.AnswerPrinterSetup([](QPrinter& printer) {
                        printer.setPrinterName("Other");
                        printer.setCopyCount(2);
                        return true;
                    });
                    preview->findChild<QAction*>("PrinterSetup")->trigger();
                });
    EXPECT_EQ(m_spooler.Finished().size(), 0u);
    Click("SpeedButton1");
    const std::vector<PrintJob> jobs = m_spooler.WaitFor(1, "Other");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Argument("copies"), "2");
    EXPECT_TRUE(
        RunTool("pdfinfo", {AsPdf(jobs[0].data)}).contains(QRegularExpression("Pages:\\s+1\\n")));
    EXPECT_EQ(m_spooler.Jobs().size(), 0u);  // nothing went to the default printer
    EXPECT_TRUE(answers.Boxes().empty());
}

// The page asks for the printer's first paper source, where the printer names its sources.
TEST_F(Printing, FirstPaperSource) {
    if (OnWindows()) GTEST_SKIP() << "Wine's PostScript driver lists no paper source of the queue";
    ModalAnswers answers;
    ASSERT_TRUE(m_spooler.AddQueue("Trays", VERTEBRA_TEST_CUPS "/tray.ppd"));
    WithPreview([this] { Click("SpeedButton2"); },
                [&](PreviewWindow* preview) {
                    answers.AnswerPrinterSetup([](QPrinter& printer) {
                        printer.setPrinterName("Trays");
                        return true;
                    });
                    preview->findChild<QAction*>("PrinterSetup")->trigger();
                });
    Click("SpeedButton1");
    const std::vector<PrintJob> jobs = m_spooler.WaitFor(1, "Trays");
    ASSERT_EQ(jobs.size(), 1u);
    // "Upper" is the first of the two; the printer's own default is "Lower".
    EXPECT_TRUE(jobs[0].Argument("options").contains("media-source=top"))
        << jobs[0].Argument("options").toStdString();
}

// While the page is being generated for the printer, a further print or preview returns at once,
// printing, showing and saying nothing.
TEST_F(Printing, NothingMoreWhileThePageIsGenerated) {
    ModalAnswers answers;
    ShownWindows shown;
    shown.When("PrintProgress", [this] {
        Click("SpeedButton1");
        Click("SpeedButton2");
    });
    Click("SpeedButton1");
    EXPECT_EQ(m_spooler.WaitFor(1).size(), 1u);
    EXPECT_EQ(shown.names, QStringList{"PrintProgress"});
    EXPECT_TRUE(answers.Boxes().empty());
}

}  // namespace

// --- The appendix as the case: numbered, carrying its case, opened again -------------------------

namespace {

// A PDF of another kind with `xmp` as its metadata: what another program, or an appendix
// graded by another table, would give.
void WritePdfWithMetadata(const QString& path, const QByteArray& xmp) {
    QPdfWriter writer(path);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    if (!xmp.isEmpty()) writer.setDocumentXmpMetadata(xmp);
    QPainter painter(&writer);
    painter.drawText(100, 100, "Другой документ");
}

QByteArray PacketWith(const vertebra::CarriedCase& carried) {
    std::string xml, error;
    EXPECT_TRUE(vertebra::WriteCaseXmp(carried, &xml, &error)) << error;
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" +
           QByteArray::fromStdString(xml) + "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

}  // namespace

class AppendixCase : public Printing {
protected:
    // Saves the window's case from a preview with `numbers`, into `path`.
    void SaveWith(const AppendixNumbers& numbers, const QString& path, ModalAnswers& answers) {
        WithPreview([this] { Click("SpeedButton2"); },
                    [&](PreviewWindow* preview) {
                        answers.AnswerAppendixNumbers(numbers);
                        answers.AnswerFileChooser(path);
                        preview->findChild<QAction*>("SaveAsPdf")->trigger();
                    });
    }

    QStringList Texts() const {
        QStringList texts;
        for (int n = 1; n <= 32; ++n)
            texts << m_form->Edit(n)->text();
        return texts;
    }
    QString Expert() const { return static_cast<QComboBox*>(Find("ComboBox1"))->currentText(); }
    bool Checked(const char* button) const {
        return static_cast<QRadioButton*>(Find(button))->isChecked();
    }
};

TEST_F(AppendixCase, NumbersChosenForThePdfStandOnItsPageThenOnPaperAndInTheNextDialog) {
    TypeSomeTexts();
    ModalAnswers answers;
    const QString path = m_target.filePath("numbered.pdf");
    SaveWith({"12", "345/2026"}, path, answers);
    EXPECT_EQ(answers.Texts(), QStringList());
    ASSERT_EQ(answers.OfferedNumbers().size(), 1u);
    EXPECT_EQ(answers.OfferedNumbers()[0], AppendixNumbers{});
    ASSERT_EQ(answers.OfferedFileNames().size(), 1);
    EXPECT_EQ(QFileInfo(answers.OfferedFileNames()[0]).fileName(),
              "Приложение № 12 к заключению эксперта № 345_2026 от " +
                  QDate::currentDate().toString("dd.MM.yyyy") + ".pdf");

    auto expectNumbers = [](const std::vector<PdfWord>& words, const char* where) {
        EXPECT_EQ(WordsIn(words, 300, 120, 816, 136), QStringList({"Приложение", "№", "12"}))
            << where;
        EXPECT_EQ(
            WordsIn(words, 250, 136, 816, 152),
            QStringList({"к", "заключению", "эксперта", "(", "к", "акту", ")", "№", "345/2026"}))
            << where;
        ExpectTheTypedTexts(words);
    };
    expectNumbers(WordsOf(path), "the PDF");
    const QString kept = QDir::current().filePath("numbered-appendix.pdf");  // for a person
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(path, kept));
    expectNumbers(PrintOnePage(), "on paper");
    // The next save offers them again; cancelling writes nothing and changes nothing.
    WithPreview([this] { Click("SpeedButton2"); },
                [&](PreviewWindow* preview) {
                    answers.AnswerAppendixNumbers(std::nullopt);
                    preview->findChild<QAction*>("SaveAsPdf")->trigger();
                });
    EXPECT_EQ(answers.OfferedNumbers().back(), (AppendixNumbers{"12", "345/2026"}));
    EXPECT_EQ(answers.OfferedFileNames().size(), 1);
}

TEST_F(AppendixCase, WithoutNumbersThePageIsAsItWas) {
    ReportPage page = SculpForm->Page();
    const QString before = page.Find(u"QRLabel4")->text;
    SetAppendixNumbers(page, {"7", ""});
    SetAppendixNumbers(page, {});
    EXPECT_EQ(page.Find(u"QRLabel4")->text, before);
    EXPECT_EQ(page.Find(u"QRLabel4")->box, SculpForm->Page().Find(u"QRLabel4")->box);
    EXPECT_EQ(page.Find(u"QRLabel5")->text, "к заключению эксперта ( к акту ) №");
}

TEST_F(AppendixCase, ASavedAppendixOpensAgainExactlyAndIsGradedAgain) {
    // Texts as an expert may leave them: blanks, a comma, units, a tab pasted in; an expert not
    // in the list; the undetermined conclusion.
    TypeSomeTexts();
    TypeKeys(m_form->Edit(3), "  61.2 ");
    m_form->Edit(4)->setText("5\t6");
    QTest::mouseClick(Find("RadioButton3"), Qt::LeftButton);
    const QStringList typed = Texts();
    ModalAnswers answers;
    const QString path = m_target.filePath("case.pdf");
    SaveWith({"3-А", "17/2026"}, path, answers);
    ASSERT_EQ(answers.Texts(), QStringList());
    EXPECT_FALSE(m_form->HasUnkeptChanges());

    // What the file carries, read as the batch tool reads it.
    const vertebra::AppendixReadResult read =
        vertebra::ReadAppendixFile(std::filesystem::path(path.toStdU16String()));
    ASSERT_TRUE(read.record) << read.Reason();
    EXPECT_EQ(QString::fromStdString(read.record->texts[3]), "5\t6");
    EXPECT_EQ(QString::fromStdString(read.record->expert), "Новиков А.А.");
    EXPECT_EQ(read.record->conclusion, "undetermined");
    EXPECT_EQ(read.record->appendixNumber, "3-А");
    EXPECT_EQ(read.record->conclusionNumber, "17/2026");
    // The window's digest of its table is the one the installation's record gives.
    EXPECT_EQ(read.record->tableDigest, vertebra::ThresholdTableDigest().value());
    EXPECT_EQ(read.record->programVersion, "Vertebra " VERTEBRA_VERSION);
    ASSERT_TRUE(read.record->grades);
    EXPECT_EQ(QString::fromStdString((*read.record->grades)[0]), typed[16]);

    // Another case typed meanwhile: opening asks first, and a no changes nothing.
    for (int n = 1; n <= 16; ++n)
        m_form->Edit(n)->clear();
    TypeKeys(m_form->Edit(2), "44");
    QTest::mouseClick(Find("RadioButton1"), Qt::LeftButton);
    const QStringList other = Texts();
    EXPECT_EQ(SculpForm->Numbers(), AppendixNumbers{});  // emptied cells began another case
    answers.AnswerQuestion(false);
    EXPECT_FALSE(m_form->OpenCase(path));
    EXPECT_EQ(Texts(), other);
    answers.AnswerQuestion(true);
    EXPECT_TRUE(m_form->OpenCase(path));
    ASSERT_EQ(answers.Questions().size(), 2);
    EXPECT_TRUE(answers.Questions()[1].contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(answers.Texts(), QStringList());

    EXPECT_EQ(Texts(), typed);
    EXPECT_EQ(Expert(), "Новиков А.А.");
    EXPECT_TRUE(Checked("RadioButton3"));
    EXPECT_FALSE(Checked("RadioButton1"));
    EXPECT_EQ(SculpForm->Numbers(), (AppendixNumbers{"3-А", "17/2026"}));
    EXPECT_FALSE(m_form->HasUnkeptChanges());
    // Nothing unkept: the next opening asks nothing.
    EXPECT_TRUE(m_form->OpenCase(path));
    EXPECT_EQ(answers.Questions().size(), 2);
}

// --- Signed where it is saved
// ---------------------------------------------------------------------

namespace {

// The expert's key, made here by the system's OpenSSL: an RSA key (what Wine's CryptoAPI reads
// from a key file) and its self-signed certificate meant for signing (and, being its own root, for
// certificates: Windows' chains want that of a root), the pair in a PKCS#12 file under
// KeyPassword.
struct TestKey {
    QString pkcs12;
    QString certificate;  // PEM
};
constexpr const char* KeyPassword = "expert-2026";

TestKey MakeTestKey(const QDir& folder) {
    const TestKey key{folder.filePath("expert.p12"), folder.filePath("expert.pem")};
    const QString secret = folder.filePath("expert.key");
    EXPECT_EQ(RunOnHost("openssl",
                        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", secret, "-out",
                         key.certificate, "-days", "30", "-subj", "/CN=Test Expert", "-addext",
                         "keyUsage=critical,digitalSignature,nonRepudiation,keyCertSign"})
                  .status,
              0);
    EXPECT_EQ(
        RunOnHost("openssl", {"pkcs12", "-export", "-inkey", secret, "-in", key.certificate, "-out",
                              key.pkcs12, "-passout", QStringLiteral("pass:") + KeyPassword})
            .status,
        0);
    QFile::remove(secret);
    return key;
}

std::filesystem::path PathOf(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

class SignedAppendix : public AppendixCase {
protected:
    // Saves the typed case from a preview into `path`, choosing to sign, the key choice answered
    // with `pkcs12` (nothing: cancelled) and `password`.
    void SaveSigned(const QString& path, std::optional<QString> pkcs12, const char* password,
                    ModalAnswers& answers) {
        WithPreview([this] { Click("SpeedButton2"); },
                    [&](PreviewWindow* preview) {
                        answers.AnswerAppendixNumbers(AppendixNumbers{"5", "6/2026"}, true);
                        answers.AnswerFileChooser(path);
                        answers.AnswerSigningKey(
                            pkcs12 ? std::optional(PathOf(*pkcs12)) : std::nullopt, password);
                        preview->findChild<QAction*>("SaveAsPdf")->trigger();
                    });
        EXPECT_EQ(answers.FilesToSign(), QStringList({path}));
    }
};

TEST_F(SignedAppendix, TheSignatureIsWrittenBesideThePdfAndTheOpenedCaseSaysWhoSigned) {
    const TestKey key = MakeTestKey(QDir(m_target.path()));
    TypeSomeTexts();
    ModalAnswers answers;
    const QString path = m_target.filePath("signed.pdf");
    SaveSigned(path, key.pkcs12, KeyPassword, answers);
    const std::filesystem::path signature = vertebra::SignatureFileOf(PathOf(path));
    ASSERT_EQ(answers.Texts(), QStringList());
    const vertebra::SignatureCheck check =
        vertebra::CheckSignature(PathOf(path), signature, {{PathOf(key.certificate)}});
    std::string problems;
    for (const std::string& problem : check.problems)
        problems += problem + "; ";
    EXPECT_EQ(check.status, vertebra::SignatureCheck::Status::Valid) << problems;
    EXPECT_EQ(check.signer.subject, "CN=Test Expert");
    EXPECT_TRUE(check.matches);

    const QString title = m_form->windowTitle();
    auto opened = [&](const char* why) {
        EXPECT_TRUE(m_form->OpenCase(path)) << why;
        EXPECT_EQ(m_form->windowTitle(), title + " — " + m_form->SignatureNote()) << why;
        return m_form->SignatureNote();
    };
    // Trusted when the system's roots include the expert's certificate (OpenSSL's are told by
    // SSL_CERT_FILE; Windows' store is left alone).
    if (!OnWindows()) {
        qputenv("SSL_CERT_FILE", key.certificate.toLocal8Bit());
        EXPECT_EQ(opened("trusted"), "подписано: Test Expert, подпись верна");
    } else {
        opened("not trusted yet");
    }
    // A change of the case shown ends the note, the conclusion's as the cells': it spoke of the
    // file as opened.
    QTest::mouseClick(Find("RadioButton3"), Qt::LeftButton);
    EXPECT_EQ(m_form->SignatureNote(), "");
    EXPECT_EQ(m_form->windowTitle(), title);
    qunsetenv("SSL_CERT_FILE");
    answers.AnswerQuestion(true);  // the changed conclusion goes
    const QString untrusted = opened("not trusted");
    EXPECT_TRUE(untrusted.startsWith(
        "подписано: Test Expert, файл не изменён, но подпись не подтверждена: цепочка "))
        << untrusted.toStdString();
    TypeKeys(m_form->Edit(2), "1");
    EXPECT_EQ(m_form->SignatureNote(), "");
    EXPECT_EQ(m_form->windowTitle(), title);

    // A byte added to the file: the case still opens, the signature no longer holds.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n");
    }
    answers.AnswerQuestion(true);  // the typed change goes
    const QString changed = opened("changed");
    EXPECT_TRUE(changed.startsWith(
        "подпись не сходится с файлом: файл не тот, что был подписан: он изменён или подпись от "
        "другого файла; цепочка сертификатов не ведёт к доверенному корневому: "))
        << changed.toStdString();
    // Another appendix, without a signature: no note.
    const QString unsigned_ = m_target.filePath("unsigned.pdf");
    SaveWith({}, unsigned_, answers);
    EXPECT_TRUE(m_form->OpenCase(unsigned_));
    EXPECT_EQ(m_form->windowTitle(), title);
    EXPECT_EQ(answers.Texts(), QStringList());
}

// A signature that cannot be made leaves the PDF as saved, writes no signature file, and the
// error box names the file and why.
TEST_F(SignedAppendix, ASignatureThatFailsLeavesThePdfSavedAndNoSignature) {
    const TestKey key = MakeTestKey(QDir(m_target.path()));
    TypeSomeTexts();
    const struct {
        const char* name;
        std::optional<QString> pkcs12;
        const char* password;
        QString reason;
    } rows[] = {
        {"cancelled", std::nullopt, "", "сохранён без подписи: ключ подписи не выбран"},
        {"wrong-password", key.pkcs12, "not-the-password",
         "сохранён, но не подписан: неверный пароль ключа " + key.pkcs12},
        {"not-a-key", key.certificate, KeyPassword, "сохранён, но не подписан: "},
    };
    for (const auto& row : rows) {
        ModalAnswers answers;
        const QString path = m_target.filePath(QString::fromLatin1(row.name) + ".pdf");
        SaveSigned(path, row.pkcs12, row.password, answers);
        ASSERT_EQ(answers.Texts().size(), 1) << row.name;
        const QString expected = "Файл " + QDir::toNativeSeparators(path) + " " + row.reason;
        EXPECT_TRUE(answers.Texts()[0].startsWith(expected))
            << row.name << ": " << answers.Texts()[0].toStdString();
        EXPECT_TRUE(vertebra::ReadAppendixFile(PathOf(path)).record) << row.name;
        EXPECT_FALSE(std::filesystem::exists(vertebra::SignatureFileOf(PathOf(path)))) << row.name;
    }
}

// --- By keys alone
// ---------------------------------------------------------------------------------------------

namespace {

// Counts what the mouse does anywhere in the program: a button pressed or released, a double
// click, the wheel, a context menu asked for.
class MouseWatch : public QObject {
public:
    MouseWatch() { QApplication::instance()->installEventFilter(this); }
    ~MouseWatch() override { QApplication::instance()->removeEventFilter(this); }
    MouseWatch(const MouseWatch&) = delete;
    MouseWatch& operator=(const MouseWatch&) = delete;
    int events = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                ++events;
                break;
            default:
                break;
        }
        return false;
    }
};

// A key pressed where the focus is, as the keyboard presses it.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no focus for key " << key;
    QTest::keyClick(focus, key, modifiers);
}
void TypeWhereTheFocusIs(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no focus for " << text.toStdString();
    TypeKeys(focus, text);
}

// Until `window` is the active window with the focus in it, as the user sees it come up or come
// back. The offscreen platform has no window manager to give the activation back to a window
// when the one in front of it closes: there the test asks for it, as the desktop would.
// A request the system lost is made again.
void Activate(QWidget* window) {
    for (int waited = 0; QApplication::activeWindow() != window || !QApplication::focusWidget() ||
                         QApplication::focusWidget()->window() != window;
         ++waited) {
        if (waited % 50 == 0 && QApplication::activeWindow() != window) window->activateWindow();
        QTest::qWait(10);
    }
}

// The numbers' dialog itself, answered by `keys` once it has the focus; the other questions as
// ModalAnswers answers them.
class NumbersByKeys : public ModalAnswers {
public:
    std::function<void()> keys;
    std::optional<SavingChoice> AskAppendixNumbers(QWidget* parent,
                                                   const AppendixNumbers& current) override {
        AppendixNumbersDialog dialog(current, parent);
        QTimer::singleShot(0, &dialog, [&] {
            Activate(&dialog);
            keys();
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the keys left the numbers' dialog open";
                dialog.reject();
            }
        });
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return SavingChoice{dialog.Numbers(), dialog.Sign()};
    }
};

}  // namespace

// Both preview keys, from a measurement cell and from the expert's name, whose line edit keeps
// its own keys.
TEST_F(Printing, EitherPreviewKeyOpensThePreviewFromACellOrTheName) {
    const QList<QKeySequence> keys = {QKeySequence(Qt::CTRL | Qt::Key_F2),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)};
    for (QWidget* from : {static_cast<QWidget*>(m_form->Edit(7)), Find("ComboBox1")}) {
        for (const QKeySequence& key : keys) {
            Activate(m_form);
            from->setFocus(Qt::ShortcutFocusReason);
            bool shown = false;
            WithPreview([&] { QTest::keySequence(QApplication::focusWidget(), key); },
                        [&](PreviewWindow* preview) {
                            shown = true;
                            // Each action's tooltip names its keys.
                            const struct {
                                const char* action;
                                const char* tip;
                            } tips[] = {
                                {"ZoomIn", "Увеличить (Ctrl++)"},
                                {"FitInView", "По размеру окна (Ctrl+0)"},
                                {"Print", "Печать (Ctrl+P)"},
                                {"PrinterSetup", "Настройка принтера… (Ctrl+Shift+P)"},
                                {"SaveAsPdf", "Сохранить в PDF… (Ctrl+S)"},
                                {"Close", "Закрыть (Esc, Ctrl+W или Ctrl+F4)"},
                            };
                            for (const auto& tip : tips) {
                                EXPECT_EQ(preview->findChild<QAction*>(tip.action)->toolTip(),
                                          QString::fromUtf8(tip.tip));
                            }
                        });
            EXPECT_TRUE(shown) << key.toString().toStdString() << " in "
                               << from->objectName().toStdString();
        }
    }
    EXPECT_EQ(m_spooler.Finished().size(), 0u);
}

// From the caliper to the signed appendix with no mouse at all: each reading typed as a caliper
// sends it (the text, Enter), the conclusion by the arrows, the expert's name by its key and the
// list's, printed by Ctrl+P, the preview by Ctrl+F2, and there printed, the printer set up, saved
// with its numbers and signed, and closed, each by its key.
TEST_F(SignedAppendix, FromTheCaliperToTheSignedAppendixByKeysAlone) {
    const TestKey key = MakeTestKey(QDir(m_target.path()));
    const QStringList readings = {"62,9", "22.0", "24.0", "21.5", "27.0", "30.2", "26.4", "39.8",
                                  "42.6", "34.1", "24.3", "22.5", "26.0", "19.9", "17.2", "18.7"};
    MouseWatch mouse;
    NumbersByKeys answers;

    ASSERT_EQ(QApplication::focusWidget(), m_form->Edit(1));
    for (const QString& reading : readings) {
        TypeWhereTheFocusIs(reading);
        Press(Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::focusWidget(), Find("RadioButton1"));
    Press(Qt::Key_Right);  // female
    Press(Qt::Key_E, Qt::AltModifier);
    Press(Qt::Key_Down);  // the list's second name
    EXPECT_EQ(Expert(), "Тельчуков Д.Л.");
    QStringList codes;
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(m_form->Edit(n)->text(), readings[n - 1]) << n;
        codes << m_form->Edit(16 + n)->text().trimmed();
    }
    // The page as the window shows it: each reading as typed, its code, the counts (certainly
    // and probably male, undetermined; certainly and probably female), the mark, the name.
    auto expectThePage = [&](const std::vector<PdfWord>& words, const char* where) {
        for (int n = 1; n <= 16; ++n) {
            EXPECT_EQ(WordsIn(words, 504, RowTop(n), 600, RowTop(n + 1)),
                      QStringList({readings[n - 1]}))
                << where << " " << n;
            EXPECT_EQ(WordsIn(words, 647, RowTop(n), 713, RowTop(n + 1)),
                      QStringList({codes[n - 1]}))
                << where << " " << n;
        }
        EXPECT_EQ(WordsIn(words, 280, 632, 320, 700), QStringList({"0", "0", "1"})) << where;
        EXPECT_EQ(WordsIn(words, 632, 632, 700, 680), QStringList({"1", "14"})) << where;
        EXPECT_EQ(WordsIn(words, 380, 715, 410, 740), QStringList({"*"})) << where;
        EXPECT_EQ(WordsIn(words, 200, 715, 620, 740).count("*"), 1) << where;
        EXPECT_EQ(WordsIn(words, 470, 760, 700, 780), QStringList({"Тельчуков", "Д.Л."})) << where;
    };

    Press(Qt::Key_P, Qt::ControlModifier);
    expectThePage(WordsOfOnlyJob(), "printed from the window");

    const QString path = m_target.filePath("keys.pdf");
    Activate(m_form);  // after the print's progress window
    WithPreview([] { Press(Qt::Key_F2, Qt::ControlModifier); },
                [&](PreviewWindow* preview) {
                    Activate(preview);
                    Press(Qt::Key_P, Qt::ControlModifier);
                    expectThePage(WordsOfOnlyJob(), "printed from the preview");

                    bool setUp = false;
                    Activate(preview);
                    answers.AnswerPrinterSetup([&](QPrinter&) { return setUp = true; });
                    Press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
                    EXPECT_TRUE(setUp);

                    answers.keys = [] {
                        TypeWhereTheFocusIs("12");
                        Press(Qt::Key_Tab);
                        TypeWhereTheFocusIs("345/2026");
                        Press(Qt::Key_Tab);
                        Press(Qt::Key_Space);  // to sign
                        Press(Qt::Key_Return);
                    };
                    answers.AnswerFileChooser(path);
                    answers.AnswerSigningKey(PathOf(key.pkcs12), KeyPassword);
                    Activate(preview);
                    Press(Qt::Key_S, Qt::ControlModifier);

                    Activate(preview);
                    Press(Qt::Key_Escape);
                    EXPECT_FALSE(preview && preview->isVisible());
                });
    EXPECT_TRUE(PreviewWindows().isEmpty());
    EXPECT_EQ(answers.Texts(), QStringList());
    EXPECT_EQ(answers.FilesToSign(), QStringList({path}));

    const std::vector<PdfWord> saved = WordsOf(path);
    expectThePage(saved, "saved");
    EXPECT_EQ(WordsIn(saved, 300, 120, 816, 136), QStringList({"Приложение", "№", "12"}));
    EXPECT_EQ(WordsIn(saved, 250, 136, 816, 152).value(8), "345/2026");
    const vertebra::SignatureCheck check = vertebra::CheckSignature(
        PathOf(path), vertebra::SignatureFileOf(PathOf(path)), {{PathOf(key.certificate)}});
    EXPECT_EQ(check.status, vertebra::SignatureCheck::Status::Valid);
    EXPECT_EQ(check.signer.subject, "CN=Test Expert");
    EXPECT_EQ(mouse.events, 0);
}

TEST_F(AppendixCase, WhatIsNoCaseOfThisProgramIsRefusedByNameAndTheWindowStaysAsItWas) {
    TypeSomeTexts();
    const QStringList before = Texts();
    ModalAnswers answers;
    const QString saved = m_target.filePath("saved.pdf");
    SaveWith({}, saved, answers);
    QFile whole(saved);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();

    auto file = [this](const QString& name, const QByteArray& content) {
        const QString path = m_target.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return path;
    };
    const QString stranger = m_target.filePath("stranger.pdf");
    WritePdfWithMetadata(stranger, {});
    vertebra::CarriedCase newer;
    std::string newerXml, error;
    ASSERT_TRUE(vertebra::WriteCaseXmp(newer, &newerXml, &error));
    QByteArray newerPacket = PacketWith(newer);
    newerPacket.replace("<vcase:FormatVersion>1<", "<vcase:FormatVersion>2<");
    const QString fromTheFuture = m_target.filePath("newer.pdf");
    WritePdfWithMetadata(fromTheFuture, newerPacket);

    const struct {
        QString path;
        QString reason;
    } rows[] = {
        {file("text.pdf", "Приложение № 12\n"), "файл не является PDF"},
        {stranger, "в PDF нет сохранённого случая этой программы"},
        {file("truncated.pdf", bytes.left(bytes.size() / 2)), "PDF повреждён или обрезан"},
        {fromTheFuture, "случай записан более новой версией программы, версия формата 2"},
        {m_target.filePath("missing.pdf"), "файл не удалось прочитать"},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(m_form->OpenCase(row.path));
        ASSERT_FALSE(answers.Texts().isEmpty());
        EXPECT_EQ(answers.Texts().back(), "Не удалось открыть файл " +
                                              QDir::toNativeSeparators(row.path) + ": " +
                                              row.reason + ".");
        EXPECT_EQ(Texts(), before);
    }
    EXPECT_EQ(answers.Texts().size(), int(std::size(rows)));
    EXPECT_TRUE(answers.Questions().isEmpty());
}

TEST_F(AppendixCase, ACaseGradedOtherwiseIsToldOnceAndShowsThisProgramsGrades) {
    vertebra::CarriedCase carried;
    carried.texts[0] = "55.6";
    carried.expert = "Сарминов И.П.";
    carried.conclusion = "female";
    carried.tableDigest = std::string(64, '0');
    carried.grades.emplace();
    (*carried.grades)[0] = "      ДМ";
    carried.tallies = {{1, 0, 0, 0, 0}};
    const QString path = m_target.filePath("other-table.pdf");
    WritePdfWithMetadata(path, PacketWith(carried));

    ModalAnswers answers;
    EXPECT_TRUE(m_form->OpenCase(path));
    ASSERT_EQ(answers.Texts().size(), 1);
    const QString told = answers.Texts()[0];
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
    EXPECT_TRUE(told.contains("таблица границ другая")) << told.toStdString();
    EXPECT_TRUE(told.contains("размер 1: в файле «ДМ», сейчас «ДЖ»")) << told.toStdString();
    EXPECT_TRUE(told.contains("итог ДМ: в файле 1, сейчас 0")) << told.toStdString();
    EXPECT_EQ(m_form->Edit(1)->text(), "55.6");
    EXPECT_EQ(m_form->Edit(17)->text(), "      ДЖ");
    EXPECT_EQ(Expert(), "Сарминов И.П.");
    EXPECT_TRUE(Checked("RadioButton2"));
}

TEST_F(AppendixCase, CtrlOAndADroppedPdfOpenTheCase) {
    vertebra::CarriedCase carried;
    carried.texts[5] = "42";
    carried.conclusion = "male";
    const QString path = m_target.filePath("dropped.pdf");
    WritePdfWithMetadata(path, PacketWith(carried));
    ModalAnswers answers;

    answers.AnswerOpenFile(path);
    QTest::keyClick(m_form->Edit(1), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_form->Edit(6)->text(), "42");

    m_form->Edit(6)->clear();
    m_form->Edit(1)->clear();
    EXPECT_TRUE(m_form->HasUnkeptChanges());
    answers.AnswerQuestion(true);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(path);  // what a file manager adds: the cell must not take it as text
    QLineEdit* cell = m_form->Edit(1);
    const QPoint at = cell->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &drop);
    EXPECT_TRUE(drop.isAccepted());
    QTRY_COMPARE(m_form->Edit(6)->text(), QString("42"));
    EXPECT_EQ(m_form->Edit(1)->text(), "");
    EXPECT_EQ(answers.Texts(), QStringList());
}

TEST_F(AppendixCase, TheBatchToolCollectsAppendicesIntoATable) {
    TypeSomeTexts();
    ModalAnswers answers;
    const QString saved = m_target.filePath("case.pdf");
    SaveWith({"", "17/2026"}, saved, answers);
    const QString stranger = m_target.filePath("stranger.pdf");
    WritePdfWithMetadata(stranger, {});
    vertebra::CarriedCase other;
    other.texts[0] = "55.6";
    other.grades.emplace();
    (*other.grades)[0] = "      ДМ";
    const QString otherTable = m_target.filePath("other-table.pdf");
    WritePdfWithMetadata(otherTable, PacketWith(other));

    struct Run {
        int status;
        QString out, err;
    };
    auto grade = [](const QStringList& arguments) {
        QProcess process;
        process.setWorkingDirectory(QFileInfo(arguments.value(0)).absolutePath());
        process.start(QCoreApplication::applicationDirPath() + "/vertebra-grade", arguments);
        EXPECT_TRUE(process.waitForFinished(-1));
        return Run{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
    };

    const Run both = grade({saved, stranger, otherTable});
    EXPECT_EQ(both.status, 1) << both.err.toStdString();
    const QStringList rows = both.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << both.out.toStdString();
    EXPECT_TRUE(rows[0].startsWith("id\t1\t2\t"));
    const QStringList first = rows[1].split('\t');
    EXPECT_EQ(first.value(0), "17/2026");
    EXPECT_EQ(first.value(1), "ДЖ");
    EXPECT_EQ(first.value(16), "ДМ");
    EXPECT_EQ(rows[2].split('\t').value(0), otherTable);  // no conclusion number: its file
    EXPECT_TRUE(both.err.contains(saved + ": measurement 16: \"70мм\" graded as 70"))
        << both.err.toStdString();
    EXPECT_TRUE(
        both.err.contains(stranger + ": в PDF нет сохранённого случая этой программы, left out"))
        << both.err.toStdString();
    EXPECT_TRUE(both.err.contains(otherTable + ": размер 1: в файле «ДМ», сейчас «ДЖ»"))
        << both.err.toStdString();

    EXPECT_EQ(grade({saved}).status, 0);
    const Run none = grade({stranger});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
}

// A text the PDF's metadata cannot carry is not dropped: the saving is refused, naming the cell
// and the character, and no file is written.
TEST_F(AppendixCase, ATextTheMetadataCannotCarryRefusesTheSavingByName) {
    const struct {
        QString text;
        QString said;
    } rows[] = {
        {QString("5") + QChar(1), "размер 3: знак U+0001 нельзя сохранить в PDF"},
        {QString("5") + QChar(0xD800), "размер 3: текст не в кодировке UTF-8"},  // lone surrogate
    };
    for (const auto& row : rows) {
        m_form->Edit(3)->setText(row.text);
        ModalAnswers answers;
        const QString path = m_target.filePath("refused.pdf");
        SaveWith({}, path, answers);
        ASSERT_EQ(answers.Texts().size(), 1);
        EXPECT_TRUE(answers.Texts()[0].contains(row.said)) << answers.Texts()[0].toStdString();
        EXPECT_TRUE(answers.Texts()[0].contains(path)) << answers.Texts()[0].toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

// Ending the application's loop ends it for good on Windows (the loop's quit message stays
// queued), so this runs after every other test of the program.
class Ending : public Printing {};

TEST_F(Ending, ClosingTheMainWindowWithAPreviewOpenEndsTheProgram) {
    ShownWindows shown;
    shown.When("PreviewWindow", [this] {
        QTimer::singleShot(0, [this] {
            EXPECT_EQ(PreviewWindows().size(), 1);
            m_form->close();
        });
    });
    QTimer::singleShot(0, [this] { Click("SpeedButton2"); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(PreviewWindows().isEmpty());
}
