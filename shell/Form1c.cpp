/*
 * Runs the main window: it takes its controls from a layout description, grades the cells again as
 * they change, fills the report for printing or preview, and opens saved appendices. The controls
 * themselves hold the case; CurrentState gathers it into a value, and comparing that with m_kept
 * tells whether anything would be lost. Opening a file or a notice from the report moves m_kept
 * on. Slots run their bodies in RunHandler, so an error becomes a box and does not pass through
 * Qt. Printing and preview need SculpForm to exist, while the code that runs during construction
 * allows for its absence.
 */
#include "shell/Form1c.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "case/AppendixFile.h"
#include "case/CaseDifferences.h"
#include "core/AssessMeasurements.h"
#include "core/Grade.h"
#include "core/MeasurementCatalogue.h"
#include "core/ThresholdTable.h"
#include "modules/AppendixAccess.h"
#include "report/AppendixLabels.h"
#include "report/KeyTips.h"
#include "report/PrForm.h"
#include "settings/Settings.h"
#include "shell/CaseDialogs.h"
#include "shell/CellTexts.h"
#include "shell/ErrorReport.h"
#include "shell/FontStandIns.h"
#include "shell/FormLoader.h"
#include "shell/InputCell.h"
#include "signature/DetachedSignature.h"

// Edit1KeyPress closes the window through this pointer, so it must be set before a key can reach a
// cell.
TForm1* Form1 = nullptr;

namespace {

using namespace vertebra;

// The length is passed on because a string_view need not end in a zero byte.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Numbered(const char* prefix, int n) {
    return QLatin1String(prefix) + QString::number(n);
}

// The way back from a displayed code to its grade, by trying the grades from gdCertainlyFemale to
// gdCertainlyMale in turn. A code that none of them shows gives gdNone.
Grade GradeShown(std::string_view displayString) {
    for (int g = gdCertainlyFemale; g <= gdCertainlyMale; ++g) {
        if (GradeDisplayString(static_cast<Grade>(g)) == displayString)
            return static_cast<Grade>(g);
    }
    return gdNone;
}

// The local PDF file a drag carries, when it carries one and nothing else.
QString DraggedAppendix(const QMimeData* data) {
    // An empty result means the drag is not for the window, and eventFilter then leaves it to the
    // widget under the pointer. Two files at once count as such, as does a file that is not local.
    if (!data || !data->hasUrls() || data->urls().size() != 1) return QString();
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) return QString();
    const QString path = url.toLocalFile();
    return vertebra::IsAppendixName(std::filesystem::path(path.toStdU16String())) ? path
                                                                                  : QString();
}

}  // namespace

std::string TForm1::TableDigest() {
    // The SHA-256 of the table's rows as 64 lower-case hex digits, worked out at the first call.
    // OpenCase compares with it and the report is given this same function, so both speak of one
    // table.
    static const std::string digest =
        QCryptographicHash::hash(QByteArray::fromStdString(vertebra::ThresholdTableRows()),
                                 QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    return digest;
}

// Finds a control by object name and class, at any depth. A missing name or a control of another
// class throws, so a member set through it is not null; thrown from the constructor, it means
// there is no window.
template <class T>
T* TForm1::Control(const char* name) const {
    T* control = findChild<T*>(QString::fromLatin1(name));
    if (!control) {
        throw std::runtime_error(
            std::string("The layout description TFORM1 cannot be used: it has no ") + name);
    }
    return control;
}

TForm1::TForm1(const QString& description)
    // A fixed border with the system menu and the minimise button only. Set before the controls
    // exist: setting window flags later re-polishes every control.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
    // First of all, since the lookups below find only controls that exist by then.
    LoadForm(description, this, &FitFontStandIn);
    // The grade cells are numbered on from the input cells: with sixteen measurements, the third
    // has Edit3 for its text and Edit19 for its grade.
    for (int n = 1; n <= MeasurementCount; ++n) {
        m_inputs[n - 1] = Control<InputCell>(Numbered("Edit", n).toLatin1().constData());
        m_grades[n - 1] =
            Control<QLineEdit>(Numbered("Edit", MeasurementCount + n).toLatin1().constData());
    }
    for (int k = 1; k <= 5; ++k)
        m_tallies[k - 1] = Control<QLabel>(Numbered("Label", k).toLatin1().constData());
    m_expert = Control<QComboBox>("ComboBox1");
    for (int k = 1; k <= 3; ++k) {
        m_conclusion[k - 1] =
            Control<QRadioButton>(Numbered("RadioButton", k).toLatin1().constData());
    }

    // The cells stand on the system's 3-D light colour, which a layout description cannot name.
    for (int n = 1; n <= 2 * MeasurementCount; ++n) {
        // Edit() reads the two arrays filled above, so this loop has to follow them.
        QLineEdit* cell = Edit(n);
        QPalette palette = cell->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Midlight));
        cell->setPalette(palette);
    }

    // For a screen reader, and a tooltip with the row's bounds on each caption.
    const QList<QLabel*> labels = findChildren<QLabel*>();
    for (int n = 1; n <= MeasurementCount; ++n) {
        const QString name = Utf8(MeasurementName(n));
        m_inputs[n - 1]->setAccessibleName(name);
        m_grades[n - 1]->setAccessibleName(name + QStringLiteral(": показатель"));
        const QString caption = Utf8(CatalogueEntry(n).windowCaption);
        for (QLabel* label : labels) {
            // A caption is recognised by its text alone. One that differs from the catalogue's
            // windowCaption gets no tooltip.
            if (label->text() == caption) label->setToolTip(Utf8(BoundsText(n)));
        }
    }

    // Wherever the focus is in the program, unless a modal box stands in front: a window that
    // the desktop has not marked active still answers F1.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, &TForm1::HelpProc);
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, &TForm1::OpenProc);
    // Every function by keys, for an expert with a caliper in one hand and for one who works by
    // keyboard alone; the buttons still take no focus and the name is still no tab stop. Each
    // control's tooltip names its keys.
    auto keys = [this](QWidget* control, const QString& what, const QList<QKeySequence>& keys,
                       auto slot) {
        // One shortcut carries all the keys of its function, and the tooltip is made from the same
        // list, so the two cannot drift apart.
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setAutoRepeat(false);  // a key held down prints once
        connect(shortcut, &QShortcut::activated, this, slot);
        control->setToolTip(WithKeys(what, keys));
    };
    auto* print = Control<QToolButton>("SpeedButton1");
    keys(print, print->text(), {QKeySequence(Qt::CTRL | Qt::Key_P)}, &TForm1::PrintProc);
    // Ctrl+F2 as office programs on Windows have it, Ctrl+Shift+O where a desktop (KDE's, for
    // one) takes Ctrl with the function keys for itself.
    auto* preview = Control<QToolButton>("SpeedButton2");
    // The button's caption serves as the tooltip's text, with the keys added by WithKeys.
    keys(preview, preview->text(),
         {QKeySequence(Qt::CTRL | Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
         &TForm1::PrevProc);
    // Not Ctrl+E: in a line edit that is "to the end of the line" on Linux.
    keys(m_expert, m_expert->accessibleName(), {QKeySequence(Qt::ALT | Qt::Key_E)},
         [this] { m_expert->setFocus(Qt::ShortcutFocusReason); });
    // The cells' changes reach EditChanged; the expert's and the conclusion's come here.
    connect(m_expert, &QComboBox::currentTextChanged, this, &TForm1::ForgetStaleSignatureNote);
    for (QRadioButton* button : m_conclusion)
        connect(button, &QRadioButton::toggled, this, &TForm1::ForgetStaleSignatureNote);

    // The cells take dropped text themselves: a dropped PDF is caught before them.
    setAcceptDrops(true);
    // The window filters its own events too, so a PDF dropped between the cells takes the same
    // path through eventFilter as one dropped on a cell.
    installEventFilter(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(this);

    emit create();
    // Taken after create(), so that what its slots fill in belongs to the starting state. Taken
    // before, an untouched window could count as changed.
    m_kept = CurrentState();
    // The title without a signature note; ShowSignatureNote builds on it each time, so notes do
    // not pile up.
    m_title = windowTitle();
}

// Counts as the layout does, from 1: with sixteen measurements, 1 to 16 are the input cells and 17
// to 32 the grades, so 17 is m_grades[0]. Other numbers give nullptr.
QLineEdit* TForm1::Edit(int n) const {
    if (n < 1 || n > 2 * MeasurementCount) return nullptr;
    return n <= MeasurementCount ? m_inputs[n - 1] : m_grades[n - MeasurementCount - 1];
}

void TForm1::FormCreate() {
    RunHandler([this] {
        // The names from the layout go in as the starting list, and LoadExpertNames may change it.
        // The box is refilled only if it did.
        std::vector<std::string> experts;
        for (int i = 0; i < m_expert->count(); ++i)
            experts.push_back(m_expert->itemText(i).toStdString());
        const std::vector<std::string> builtIn = experts;
        LoadExpertNames(experts);
        if (experts != builtIn) {
            m_expert->clear();
            for (const std::string& name : experts)
                m_expert->addItem(Utf8(name));
        }
        // The first name is chosen; with an empty list, index -1 means no choice.
        m_expert->setCurrentIndex(m_expert->count() > 0 ? 0 : -1);
        if (m_expert->count() == 0) m_expert->setEditText(QString());
        // Shows the grades and tallies before anything has been typed.
        EditChanged();
    });
}

void TForm1::EditChanged() {
    RunHandler([this] {
        // The assessment gets views into this object's copies, so it must outlive the call.
        const CellTexts texts([this](int i) { return m_inputs[i]->text(); });
        const GradeCounts counts = AssessMeasurements(texts.Texts());

        for (int i = 0; i < MeasurementCount; ++i) {
            const QString code = Utf8(GradeCodes[i]);
            // Only a cell whose code changed is written, which spares repaints and change signals.
            // The spoken description is set together with the code, so that the two agree.
            if (m_grades[i]->text() != code) {
                m_grades[i]->setText(code);
                m_grades[i]->setAccessibleDescription(
                    Utf8(GradeMeaning(GradeShown(GradeCodes[i]))));
            }
        }
        for (std::size_t k = 0; k < m_tallies.size(); ++k) {
            // Label1 ... Label5 show the tallies in their fixed order.
            const QString count = QString::number(counts[TallyOrder[k]]);
            if (m_tallies[k]->text() != count) m_tallies[k]->setText(count);
        }
        // Emptying every cell starts another case: the numbers were the last one's.
        const bool empty = std::all_of(m_inputs.begin(), m_inputs.end(), [](const InputCell* cell) {
            return cell->text().isEmpty();
        });
        // SculpForm may still be null while the window is being built. Numbers that are already
        // empty are not set again.
        if (empty && SculpForm && SculpForm->Numbers() != AppendixNumbers{})
            SculpForm->SetNumbers({});
        ForgetStaleSignatureNote();
    });
}

void TForm1::ForgetStaleSignatureNote() {
    // The signature spoke of the case as opened, not of one changed since.
    if (!m_signatureNote.isEmpty() && HasUnkeptChanges()) ShowSignatureNote({});
}

void TForm1::Edit1KeyPress(QChar key) {
    RunHandler([key] {
        // 27 is the Escape key's character.
        if (key == QChar(27)) Form1->close();
    });
}

// Copies the case into the report's labels just as the window shows it. Grades and tallies are
// taken from their cells and not assessed anew, so paper and window agree.
void TForm1::FillReport() {
    namespace L = AppendixLabels;
    TSculpForm& report = *SculpForm;
    const QString title = Utf8(ReadReportTitle());
    // An empty title leaves the report's label as it is.
    if (!title.isEmpty()) report.Label(L::Title).SetText(title);
    for (int n = 1; n <= MeasurementCount; ++n)
        report.Label(L::Measurement(n)).SetText(m_inputs[n - 1]->text());
    for (int n = 1; n <= MeasurementCount; ++n)
        report.Label(L::Grade(n)).SetText(m_grades[n - 1]->text());
    for (int k = 0; k < 5; ++k)
        report.Label(L::Tally(k)).SetText(m_tallies[k]->text());
    report.Label(L::Expert).SetText(m_expert->currentText());
    // The report is used again from one printing to the next, so the earlier mark is switched off
    // before the current one is switched on. With no conclusion chosen, the three marks stay off.
    for (int k = 0; k < 3; ++k)
        report.Label(L::Mark(k)).enabled = false;
    for (int k = 0; k < 3; ++k) {
        if (m_conclusion[k]->isChecked()) {
            report.Label(L::Mark(k)).enabled = true;
            break;
        }
    }
}

// The case as the window holds it now. With no button checked, the conclusion keeps the default of
// CaseState; without a report, so do the numbers.
TForm1::CaseState TForm1::CurrentState() const {
    CaseState state;
    for (const InputCell* cell : m_inputs)
        state.texts << cell->text();
    state.expert = m_expert->currentText();
    for (int k = 0; k < 3; ++k) {
        if (m_conclusion[k]->isChecked()) {
            state.conclusion = k;
            break;
        }
    }
    if (SculpForm) state.numbers = SculpForm->Numbers();
    return state;
}

// Brings a carried case into the same form as CurrentState, so that the two can be compared. The
// conclusion is found by its wording, and a text that matches none of the known ones leaves the
// default, as an unmarked case does.
TForm1::CaseState TForm1::StateOf(const vertebra::CarriedCase& carried) {
    CaseState state;
    for (const std::string& text : carried.texts)
        state.texts << Utf8(text);
    state.expert = Utf8(carried.expert);
    for (std::size_t k = 0; k < AppendixLabels::Conclusions.size(); ++k) {
        if (carried.conclusion == AppendixLabels::Conclusions[k]) state.conclusion = int(k);
    }
    state.numbers = {Utf8(carried.appendixNumber), Utf8(carried.conclusionNumber)};
    return state;
}

bool TForm1::HasUnkeptChanges() const {
    // A comparison, not a flag: a cell changed from 12 to 13 and back to 12 no longer counts as a
    // change.
    return CurrentState() != m_kept;
}

void TForm1::CaseKept(const vertebra::CarriedCase& carried) {
    // Taken from the case the report hands over, not from the window, so an edit made since then
    // still counts as unkept.
    m_kept = StateOf(carried);
}

void TForm1::ShowCase(const vertebra::CarriedCase& carried) {
    // The loop below indexes the texts by measurement, so the carried case must hold one for each.
    const CaseState state = StateOf(carried);
    // Each cell as if typed: its own note on how it is graded follows the text.
    for (int i = 0; i < MeasurementCount; ++i)
        m_inputs[i]->setText(state.texts[i]);
    // The match is exact, including case. A name that is not in the list is shown in the edit
    // field without being added to the list.
    const int listed = m_expert->findText(state.expert, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (listed >= 0) {
        m_expert->setCurrentIndex(listed);
    } else {
        m_expert->setEditText(state.expert);
    }
    // A case with no conclusion marked leaves every button unchecked, as it was saved.
    for (int k = 0; k < 3; ++k) {
        // Qt does not let the checked button of an exclusive group be unchecked directly, so
        // exclusiveness is lifted while the state is set. Without this, a case with no conclusion
        // would keep the previous one's mark.
        m_conclusion[k]->setAutoExclusive(false);
        m_conclusion[k]->setChecked(k == state.conclusion);
        m_conclusion[k]->setAutoExclusive(true);
    }
    EditChanged();
    // Last, because EditChanged clears the numbers when the cells are all empty, and a saved case
    // may be just that.
    if (SculpForm) SculpForm->SetNumbers(state.numbers);
}

namespace {

// The signer's common name when the subject has one, else the whole subject.
QString SignerShown(const vertebra::SignerName& signer) {
    // "CN=Test Signer, O=Laboratory" gives "Test Signer"; the first part that begins with CN= is
    // taken.
    const QString subject = QString::fromStdString(signer.subject);
    for (const QString& part : subject.split(QLatin1Char(','))) {
        if (part.trimmed().startsWith(QLatin1String("CN="))) return part.trimmed().mid(3);
    }
    return subject;
}

QString Joined(const std::vector<std::string>& problems) {
    QStringList list;
    for (const std::string& p : problems)
        list << QString::fromStdString(p);
    return list.join(QStringLiteral("; "));
}

}  // namespace

// Makes the title's note on a file's detached signature. With no signature file beside it the note
// is empty, which is the ordinary case and not an error.
QString TForm1::SignatureNoteFor(const QString& path) {
    const std::filesystem::path file(path.toStdU16String());
    const std::filesystem::path signature = vertebra::SignatureFileOf(file);
    std::error_code error;
    // The form of exists() that takes an error code does not throw, so a path that cannot be
    // examined counts as having no signature.
    if (!std::filesystem::exists(signature, error)) return {};
    const vertebra::SignatureCheck check = vertebra::CheckSavedSignature(file, signature);
    using Status = vertebra::SignatureCheck::Status;
    const QString signer = SignerShown(check.signer);
    if (check.status == Status::Valid)
        return QStringLiteral("подписано: %1, подпись верна").arg(signer);
    // Asked before `matches`, because a check that was not made says nothing about the contents.
    // What remains after both tests is a signature that fits the file while something else, told
    // in the problems, keeps it from being valid.
    if (check.status == Status::NothingToCheck)
        return QStringLiteral("подпись не проверена: %1").arg(Joined(check.problems));
    if (!check.matches)
        return QStringLiteral("подпись не сходится с файлом: %1").arg(Joined(check.problems));
    return QStringLiteral("подписано: %1, файл не изменён, но подпись не подтверждена: %2")
        .arg(signer, Joined(check.problems));
}

// An empty note puts the plain title back.
void TForm1::ShowSignatureNote(const QString& note) {
    m_signatureNote = note;
    setWindowTitle(note.isEmpty() ? m_title : m_title + QStringLiteral(" — ") + note);
}

bool TForm1::OpenCase(const QString& path) {
    // Declared outside the handler because RunHandler ends the body on an error. It stays true
    // when the case was shown and only the comparison of grades raised a message.
    bool opened = false;
    RunHandler([&] {
        const QString shown = QDir::toNativeSeparators(path);
        // Read before anything is asked or changed: an unreadable file costs the user no question
        // and leaves the typed values alone.
        const vertebra::AppendixReadResult read =
            vertebra::ReadSavedAppendix(std::filesystem::path(path.toStdU16String()));
        if (!read.record) {
            throw std::runtime_error("Не удалось открыть файл " + shown.toStdString() + ": " +
                                     read.Reason());
        }
        if (HasUnkeptChanges() &&
            !CaseDialogs::Current().Confirm(
                this, QStringLiteral("Введённые значения не напечатаны и не сохранены. "
                                     "Заменить их случаем из файла %1?")
                          .arg(shown))) {
            // Leaves the handler's body only; OpenCase then returns false.
            return;
        }
        ShowCase(*read.record);
        // Taken back from the window and not from the record, so that the case as the controls now
        // hold it counts as unchanged.
        m_kept = CurrentState();
        opened = true;
        // After m_kept is set, since ForgetStaleSignatureNote drops a note as soon as the window
        // differs from it.
        ShowSignatureNote(SignatureNoteFor(path));

        // ShowCase has just run EditChanged, so these cells hold this program's own grades for the
        // opened texts, ready to be compared with the saved ones.
        std::array<std::string, MeasurementCount> grades;
        for (int i = 0; i < MeasurementCount; ++i)
            grades[i] = m_grades[i]->text().toStdString();
        std::array<long, 5> tallies{};
        for (int k = 0; k < 5; ++k)
            tallies[k] = m_tallies[k]->text().toLong();
        const std::vector<std::string> differences =
            vertebra::CaseDifferences(*read.record, grades, tallies, TableDigest());
        if (!differences.empty()) {
            std::string list;
            for (const std::string& d : differences)
                list += (list.empty() ? "" : "; ") + d;
            // Thrown only to have RunHandler show it; the case stays open with this program's
            // grades.
            throw std::runtime_error("Случай из файла " + shown.toStdString() +
                                     " был оценён не так, как его оценивает эта программа (" +
                                     list + "). В окне показаны оценки этой программы");
        }
    });
    return opened;
}

// Gives the report what it needs from the window's side: error boxes, the table's digest, signing
// and the notice that a case was kept.
void ConnectWindowAndReport(TForm1& form, TSculpForm& report) {
    report.SetErrorReporter(&ShowException);
    report.SetTableDigest(&TForm1::TableDigest);
    report.SetSigner(&vertebra::SignSavedFile);
    // The listener holds the window by reference, so the window must still exist whenever the
    // report calls it.
    report.SetCaseListener(
        {{}, [&form](const vertebra::CarriedCase& carried) { form.CaseKept(carried); }});
}

void TForm1::OpenProc() {
    RunHandler([this] {
        const QString path = CaseDialogs::Current().OpenFileName(
            this, QStringLiteral("Открыть приложение"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStringLiteral("PDF (*.pdf)"));
        // Cancelling gives an empty path, and nothing happens. OpenCase shows its own errors, so
        // its result is not needed here.
        if (!path.isEmpty()) OpenCase(path);
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Other drags go on to the ordinary handling, so text can still be dropped into a
            // cell.
            if (DraggedAppendix(drag->mimeData()).isEmpty()) break;
            drag->acceptProposedAction();
            // Returning true keeps the event from the cell, which would otherwise treat the file's
            // address as text.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = DraggedAppendix(drop->mimeData());
            if (path.isEmpty()) break;
            drop->acceptProposedAction();
            // Opened once the drop has ended: the source of the drag is not kept waiting
            // while the window asks or tells anything.
            QTimer::singleShot(0, this, [this, path] { OpenCase(path); });
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::PrintProc() {
    RunHandler([this] {
        // Filled at each printing, as later edits do not reach the report by themselves.
        FillReport();
        SculpForm->Print();
    });
}

void TForm1::PrevProc() {
    RunHandler([this] {
        FillReport();
        SculpForm->Preview();
    });
}

QString TForm1::GuidePath() {
    // Relative to the program's folder, not the working directory, so it does not matter where the
    // program was started from.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(VERTEBRA_GUIDE_FROM_PROGRAM));
}

void TForm1::HelpProc() {
    RunHandler([] {
        const QString path = GuidePath();
        const std::string shown = QDir::toNativeSeparators(path).toStdString();
        // Tested apart from the opening, so that a missing guide and a system that cannot open it
        // give different messages.
        if (!QFileInfo(path).isFile())
            throw std::runtime_error("Руководство пользователя не найдено: " + shown);
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            throw std::runtime_error("Руководство пользователя не удалось открыть: " + shown);
    });
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window is shown again after being hidden, and the focus should then stay where the user
    // left it.
    if (m_shown) return;
    m_shown = true;
    // When the window is first shown the focus goes to the first tab stop.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        // The chain is a ring that leads back to the window, which ends the walk when no control
        // qualifies. isVisibleTo asks whether the control would show with the window, whatever the
        // state of the window itself.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Ends the event loop explicitly, so the program stops with this window even if another one is
    // still open.
    if (event->isAccepted()) QCoreApplication::exit(0);
}
