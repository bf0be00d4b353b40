#include "shell/VertebraApplication.h"

#include <QDir>
#include <QLibraryInfo>
#include <filesystem>

#include "case/AppendixFile.h"
#include "modules/AppendixAccess.h"

#include "report/PrForm.h"
#include "shell/ErrorReport.h"
#include "shell/FontStandIns.h"
#include "shell/Form1c.h"
#include "shell/ProgramIcon.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

VertebraApplication::VertebraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallFontStandIns();
    LoadQtTranslations();
    setWindowIcon(ProgramIcon());
}

void VertebraApplication::LoadQtTranslations() {
    // Qt's own dialogs, menus and buttons speak Russian like the rest of the program, whatever
    // the user's locale: from the system's Qt translations, or from those deployed next to the
    // program (Windows). The program uses only Qt's base modules, whose texts are all in one file.
    const QStringList folders = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString& folder : folders) {
        if (m_qtTranslations.load(QStringLiteral("qtbase_ru"), folder)) {
            installTranslator(&m_qtTranslations);
            return;
        }
    }
}

VertebraApplication::~VertebraApplication() {
    SculpForm = nullptr;
    Form1 = nullptr;
}

bool VertebraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    return false;
}

int VertebraApplication::Run(const QStringList& arguments) {
    return Run(QString::fromLatin1(TForm1::LayoutResource),
               QString::fromLatin1(TSculpForm::LayoutResource), arguments);
}

int VertebraApplication::Run(const QString& formDescription, const QString& reportDescription,
                             const QStringList& arguments) {
    QStringList appendices;
    for (const QString& argument : arguments) {
        if (vertebra::IsAppendixName(std::filesystem::path(argument.toStdU16String())))
            appendices << argument;
    }
    // Qt has loaded its plugins by now: the reader loads beside the window's building.
    if (!appendices.isEmpty()) vertebra::PrepareAppendixReader();
    try {
        m_form = std::make_unique<TForm1>(formDescription);
        Form1 = m_form.get();
        m_report = std::make_unique<TSculpForm>(nullptr, reportDescription);
        SculpForm = m_report.get();
        ConnectWindowAndReport(*m_form, *m_report);
        ShowMainWindow();
        if (!appendices.isEmpty()) {
            m_form->OpenCase(appendices.front());
            if (appendices.size() > 1) {
                ShowException(QStringLiteral("Окно открывает один случай: открыт только файл %1")
                                  .arg(QDir::toNativeSeparators(appendices.front())));
            }
        }
        exec();
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    SculpForm = nullptr;
    m_report.reset();
    Form1 = nullptr;
    m_form.reset();
    return 0;
}

void VertebraApplication::ShowMainWindow() {
#ifdef Q_OS_WIN
    // The show command the process was started with applies to the main window.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        switch (startup.wShowWindow) {
            case SW_SHOWMAXIMIZED:
                m_form->showMaximized();
                return;
            case SW_SHOWMINIMIZED:
            case SW_SHOWMINNOACTIVE:
            case SW_MINIMIZE:
                m_form->showMinimized();
                return;
            default:
                break;
        }
    }
#endif
    m_form->show();
}
