#pragma once

// The measurement window: sixteen input cells graded at every keystroke, the tallies, the expert
// and the conclusion, and the two report buttons. Built from the layout description TFORM1 kept
// in the program's resources; what its controls show is all the state it has.
// Every function by keys: Enter in a cell moves on as Tab does (InputCell), Ctrl+P prints,
// Ctrl+F2 or Ctrl+Shift+O previews, Alt+E puts the focus in the expert's name, Ctrl+O opens, F1
// shows the guide, Esc in a cell closes; the buttons' and the name's tooltips name their keys.

#include <QStringList>
#include <QWidget>
#include <array>

#include "case/CarriedCase.h"
#include "report/AppendixCase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class InputCell;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* LayoutResource = ":/TFORM1";

    // Throws std::runtime_error when the description is missing or cannot be used. FormCreate
    // has run when it returns.
    explicit TForm1(const QString& description = QString::fromLatin1(LayoutResource));

    // Cells 1 to 16 are the inputs, 17 to 32 the grades of measurements 1 to 16.
    QLineEdit* Edit(int n) const;

    // Copies what the window shows into the appendix (SculpForm).
    void FillReport();

    // The user's guide as PDF where the installation keeps it, from the program's own folder.
    static QString GuidePath();

    // Opens a saved appendix (a PDF carrying its case): its sixteen texts, numbers, expert and
    // conclusion come back exactly, graded again by this program. A file that holds no case
    // this program can take gives the error box naming the file and why, and the window stays as
    // it was; typed values neither printed nor saved are replaced only when the user agrees.
    // Where the grades or the table the file carried differ from this program's, one error box
    // says so, and the window shows this program's grades. Returns whether the case was opened.
    // When the file's detached signature lies beside it, the window's title says who signed it
    // and whether the signature still holds (SignatureNote), until the case shown is changed.
    bool OpenCase(const QString& path);
    // What the title says of the opened appendix's signature; empty when there is none.
    QString SignatureNote() const { return m_signatureNote; }

    // Whether what the window holds (texts, expert, conclusion, numbers) differs from what was
    // last printed, saved as a PDF or opened: what opening another case would lose.
    bool HasUnkeptChanges() const;
    // A page of this case went out whole (printed or saved): that case is kept.
    void CaseKept(const vertebra::CarriedCase& carried);

    // The digest of the table of bounds this program grades by, as the installation's record
    // gives it (ThresholdTableDigest), by Qt's own SHA-256: knowing it needs no other library.
    // Computed once, at the first call.
    static std::string TableDigest();

signals:
    void create();  // once the window and its controls exist: OnCreate

public slots:
    void FormCreate();
    void EditChanged();
    void Edit1KeyPress(QChar key);
    void PrintProc();
    void PrevProc();
    // F1: the installation's user's guide in the system's viewer; a guide missing or that
    // cannot be opened gives the error box naming the file. Nothing in the window changes.
    void HelpProc();
    // Ctrl+O: asks for a saved appendix and opens it (OpenCase).
    void OpenProc();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the main window ends the program at once, a preview's loop included.
    void closeEvent(QCloseEvent* event) override;
    // A PDF dropped anywhere on the window, its cells included, is opened as a saved appendix.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a case is, as far as losing it goes.
    struct CaseState {
        QStringList texts;
        QString expert;
        int conclusion = -1;  // the checked radio button, 0 to 2, or -1
        AppendixNumbers numbers;
        bool operator==(const CaseState&) const = default;
    };
    CaseState CurrentState() const;
    static CaseState StateOf(const vertebra::CarriedCase& carried);
    void ShowCase(const vertebra::CarriedCase& carried);
    // The signature beside PATH checked against it and the system's trusted roots, in a few of
    // the window's words; empty when PATH has no signature file.
    static QString SignatureNoteFor(const QString& path);
    void ShowSignatureNote(const QString& note);
    // Ends the note once the window no longer shows the case as it was opened.
    void ForgetStaleSignatureNote();

    template <class T>
    T* Control(const char* name) const;

    std::array<InputCell*, 16> m_inputs{};
    std::array<QLineEdit*, 16> m_grades{};
    std::array<QLabel*, 5> m_tallies{};  // Label1 ... Label5
    QComboBox* m_expert = nullptr;       // ComboBox1
    std::array<QRadioButton*, 3> m_conclusion{};
    bool m_shown = false;
    CaseState m_kept;  // as last printed, saved or opened; the empty window at first
    QString m_title;   // the layout's title, before any note
    QString m_signatureNote;
};

// The one measurement window, the application's main window.
extern TForm1* Form1;

class TSculpForm;
// What the appendix needs of the window and tells it: errors go to the error box, a saved case
// names this program's table, and a page that went out whole keeps its case (CaseKept).
void ConnectWindowAndReport(TForm1& form, TSculpForm& report);
