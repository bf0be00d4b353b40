#pragma once

// Answers, as the user would, every modal question the program asks while it lives: the error
// boxes (through the program's box presenter) and the preview's file chooser and printer setup
// (through the preview's dialogs). Keeps what each error box said; puts the real ones back at the
// end. A question with no answer given fails the test and is cancelled.

#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QStringPrinter.h"
#include "report/PreviewDialogs.h"
#include "shell/CaseDialogs.h"
#include "shell/ErrorReport.h"

class ModalAnswers : public PreviewDialogs, public CaseDialogs {
public:
    struct Box {
        QString title;
        QString text;
    };

    ModalAnswers();
    ~ModalAnswers() override;
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    const std::vector<Box>& Boxes() const { return m_boxes; }
    // The texts of the error boxes shown, in order.
    QStringList Texts() const;

    // The next numbers' dialog answers with `numbers`, choosing to sign or not; nothing cancels
    // it.
    void AnswerAppendixNumbers(std::optional<AppendixNumbers> numbers, bool sign = false);
    // The numbers each numbers' dialog offered, in order.
    const std::vector<AppendixNumbers>& OfferedNumbers() const { return m_offeredNumbers; }
    // The next file chooser answers with `path`; an empty path cancels it.
    void AnswerFileChooser(const QString& path);
    // The paths the file choosers offered, in order.
    const QStringList& OfferedFileNames() const { return m_offered; }
    // The next printer setup: `setUp` changes the printer as the user would and returns whether
    // the user confirms.
    void AnswerPrinterSetup(std::function<bool(QPrinter&)> setUp);

    // The next choice of a signing key answers with the key file and its password; nothing
    // cancels it.
    void AnswerSigningKey(std::optional<std::filesystem::path> pkcs12, const std::string& password);
    // The files each choice of a signing key was asked for, in order.
    const QStringList& FilesToSign() const { return m_filesToSign; }

    std::optional<SavingChoice> AskAppendixNumbers(QWidget* parent,
                                                   const AppendixNumbers& current) override;
    std::optional<vertebra::SigningKey> ChooseSigningKey(QWidget* parent,
                                                         const QString& file) override;
    // The next open-file dialog answers with `path`; an empty path cancels it.
    void AnswerOpenFile(const QString& path);
    // The next question is answered yes or no.
    void AnswerQuestion(bool yes);
    // The questions asked, in order.
    const QStringList& Questions() const { return m_questions; }

    QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    bool Confirm(QWidget* parent, const QString& question) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override;
    bool SetUpPrinter(QWidget* parent, QPrinter& printer) override;

private:
    std::vector<Box> m_boxes;
    struct NumbersAnswer {
        bool given;  // false: the dialog is cancelled
        AppendixNumbers numbers;
        bool sign;
    };
    struct KeyAnswer {
        std::optional<std::filesystem::path> pkcs12;
        std::string password;
    };
    std::deque<KeyAnswer> m_keys;
    QStringList m_filesToSign;
    std::deque<NumbersAnswer> m_numbers;
    std::vector<AppendixNumbers> m_offeredNumbers;
    std::deque<QString> m_paths;
    std::deque<QString> m_openPaths;
    std::deque<bool> m_answers;
    QStringList m_questions;
    QStringList m_offered;
    std::deque<std::function<bool(QPrinter&)>> m_setups;
    ErrorBoxPresenter m_previous;
};
