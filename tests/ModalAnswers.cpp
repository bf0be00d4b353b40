/*
 * Stands in for the program's modal dialogs while a test runs. A test queues answers beforehand,
 * one queue per kind of dialog, and a dialog call takes the front of its own queue, so answers of
 * one kind come out in the order given and different kinds do not wait for one another. A call
 * that finds its queue empty records a test failure and returns what a cancelled dialog would.
 * Error boxes need no answer and are just recorded.
 */
#include "ModalAnswers.h"

#include <gtest/gtest.h>

#include <QStringList>

ModalAnswers::ModalAnswers() {
    // The presenter holds a pointer to this object, so it has to be replaced before the object
    // dies; the earlier one is kept for the destructor.
    m_previous = SetErrorBoxPresenter([this](const QString& title, const QString& text) {
        m_boxes.push_back({title, text});
    });
    PreviewDialogs::Install(this);
    CaseDialogs::Install(this);
}

ModalAnswers::~ModalAnswers() {
    PreviewDialogs::Install(nullptr);
    CaseDialogs::Install(nullptr);
    SetErrorBoxPresenter(std::move(m_previous));
    // An answer left over means that a dialog the test counted on did not open. EXPECT goes on
    // after a failure, so every queue with leftovers is reported.
    EXPECT_TRUE(m_numbers.empty()) << "a numbers' dialog was expected and never came";
    EXPECT_TRUE(m_paths.empty()) << "a file chooser was expected and never came";
    EXPECT_TRUE(m_keys.empty()) << "a choice of a signing key was expected and never came";
    EXPECT_TRUE(m_openPaths.empty()) << "an open-file dialog was expected and never came";
    EXPECT_TRUE(m_answers.empty()) << "a question was expected and never came";
    EXPECT_TRUE(m_setups.empty()) << "a printer setup was expected and never came";
}

QStringList ModalAnswers::Texts() const {
    QStringList texts;
    for (const Box& box : m_boxes)
        texts << box.text;
    return texts;
}

void ModalAnswers::AnswerAppendixNumbers(std::optional<AppendixNumbers> numbers, bool sign) {
    // A cancel is stored with default numbers; the flag tells it from a real answer that happens
    // to equal the defaults.
    m_numbers.push_back({numbers.has_value(), numbers.value_or(AppendixNumbers{}), sign});
}

std::optional<SavingChoice> ModalAnswers::AskAppendixNumbers(QWidget*,
                                                             const AppendixNumbers& current) {
    // Recorded before the queue is looked at, so the offer is kept even when no answer was given.
    m_offeredNumbers.push_back(current);
    if (m_numbers.empty()) {
        ADD_FAILURE() << "a numbers' dialog was asked with no answer given";
        return std::nullopt;
    }
    // Copied first, because pop_front destroys the element.
    const NumbersAnswer answer = m_numbers.front();
    m_numbers.pop_front();
    if (!answer.given) return std::nullopt;
    return SavingChoice{answer.numbers, answer.sign};
}

void ModalAnswers::AnswerSigningKey(std::optional<std::filesystem::path> pkcs12,
                                    const std::string& password) {
    m_keys.push_back({std::move(pkcs12), password});
}

std::optional<vertebra::SigningKey> ModalAnswers::ChooseSigningKey(QWidget*, const QString& file) {
    m_filesToSign << file;
    if (m_keys.empty()) {
        ADD_FAILURE() << "a signing key was asked for with no answer given";
        return std::nullopt;
    }
    const KeyAnswer answer = m_keys.front();
    m_keys.pop_front();
    // A cancel uses up its entry like any other answer, so the next call gets the one after it.
    if (!answer.pkcs12) return std::nullopt;
    vertebra::SigningKey key;
    key.pkcs12 = *answer.pkcs12;
    key.password = vertebra::Secret(answer.password);
    return key;
}

void ModalAnswers::AnswerFileChooser(const QString& path) {
    m_paths.push_back(path);
}

void ModalAnswers::AnswerPrinterSetup(std::function<bool(QPrinter&)> setUp) {
    m_setups.push_back(std::move(setUp));
}

QString ModalAnswers::SaveFileName(QWidget*, const QString&, const QString& suggested,
                                   const QString&) {
    m_offered << suggested;
    if (m_paths.empty()) {
        ADD_FAILURE() << "a file chooser was asked with no answer given";
        return {};
    }
    QString path = m_paths.front();
    m_paths.pop_front();
    return path;
}

bool ModalAnswers::SetUpPrinter(QWidget*, QPrinter& printer) {
    if (m_setups.empty()) {
        ADD_FAILURE() << "a printer setup was asked with no answer given";
        return false;
    }
    // Taken off the queue before it runs, so the function may itself queue a further setup.
    auto setUp = std::move(m_setups.front());
    m_setups.pop_front();
    return setUp(printer);
}

void ModalAnswers::AnswerOpenFile(const QString& path) {
    m_openPaths.push_back(path);
}

void ModalAnswers::AnswerQuestion(bool yes) {
    m_answers.push_back(yes);
}

QString ModalAnswers::OpenFileName(QWidget*, const QString&, const QString&, const QString&) {
    if (m_openPaths.empty()) {
        ADD_FAILURE() << "an open-file dialog was asked with no answer given";
        return {};
    }
    QString path = m_openPaths.front();
    m_openPaths.pop_front();
    return path;
}

bool ModalAnswers::Confirm(QWidget*, const QString& question) {
    m_questions << question;
    if (m_answers.empty()) {
        ADD_FAILURE() << "a question was asked with no answer given: " << question.toStdString();
        return false;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}
