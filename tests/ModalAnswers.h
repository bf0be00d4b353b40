#pragma once

// Answers, as the user would, every modal question the program asks while it lives: the error
// boxes (through the program's box presenter) and the preview's file chooser and printer setup
// (through the preview's dialogs). Keeps what each error box said; puts the real ones back at the
// end. A question with no answer given fails the test and is cancelled.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "QStringPrinter.h"
#include "report/PreviewDialogs.h"
#include "shell/ErrorReport.h"

class ModalAnswers : public PreviewDialogs {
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

    // The next file chooser answers with `path`; an empty path cancels it.
    void AnswerFileChooser(const QString& path);
    // The paths the file choosers offered, in order.
    const QStringList& OfferedFileNames() const { return m_offered; }
    // The next printer setup: `setUp` changes the printer as the user would and returns whether
    // the user confirms.
    void AnswerPrinterSetup(std::function<bool(QPrinter&)> setUp);

    QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override;
    bool SetUpPrinter(QWidget* parent, QPrinter& printer) override;

private:
    std::vector<Box> m_boxes;
    std::deque<QString> m_paths;
    QStringList m_offered;
    std::deque<std::function<bool(QPrinter&)>> m_setups;
    ErrorBoxPresenter m_previous;
};
