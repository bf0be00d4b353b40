#include "ModalAnswers.h"

#include <gtest/gtest.h>

#include <QStringList>

ModalAnswers::ModalAnswers() {
    m_previous = SetErrorBoxPresenter([this](const QString& title, const QString& text) {
        m_boxes.push_back({title, text});
    });
    PreviewDialogs::Install(this);
}

ModalAnswers::~ModalAnswers() {
    PreviewDialogs::Install(nullptr);
    SetErrorBoxPresenter(std::move(m_previous));
    EXPECT_TRUE(m_paths.empty()) << "a file chooser was expected and never came";
    EXPECT_TRUE(m_setups.empty()) << "a printer setup was expected and never came";
}

QStringList ModalAnswers::Texts() const {
    QStringList texts;
    for (const Box& box : m_boxes)
        texts << box.text;
    return texts;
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
    auto setUp = std::move(m_setups.front());
    m_setups.pop_front();
    return setUp(printer);
}
