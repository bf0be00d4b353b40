#pragma once

// The tests' private CUPS spooler (tests/cups/cups-fixture.sh), named by the environment: its
// folder in VERTEBRA_TEST_SPOOLER, the fixture script in VERTEBRA_TEST_CUPS_FIXTURE, the queues
// it was started with in VERTEBRA_TEST_SPOOLER_KIND. Its queues
// keep each job as files in a folder: the data (the PDF the program sent) and the backend's
// arguments. Nothing here waits against a clock: a print that never arrives is caught by the
// test's own time limit.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <vector>

#include "HostCommand.h"

struct PrintJob {
    QString data;       // path of the job's data
    QString arguments;  // the backend's arguments, one "name=value" a line

    QString Argument(const QString& name) const {
        QFile file(arguments);
        if (!file.open(QIODevice::ReadOnly)) return {};
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(name + QLatin1Char('='))) return line.mid(name.size() + 1);
        }
        return {};
    }
};

class PrivateSpooler {
public:
    PrivateSpooler()
        : m_dir(qEnvironmentVariable("VERTEBRA_TEST_SPOOLER")),
          m_fixture(qEnvironmentVariable("VERTEBRA_TEST_CUPS_FIXTURE")) {}

    bool Configured() const { return !m_dir.isEmpty() && QDir(m_dir).exists(); }
    QString Folder() const { return m_dir; }
    // Where the queue named `queue` keeps its jobs ("Capture" keeps them in jobs/).
    QString JobFolder(const QString& queue = QStringLiteral("Capture")) const {
        return m_dir + (queue == QLatin1String("Capture") ? QStringLiteral("/jobs")
                                                          : QStringLiteral("/jobs-") + queue);
    }

    // Starts the spooler afresh with the queues the fixture started it with (see
    // cups-fixture.sh), or with those of `kind`.
    bool Restart(QString kind = {}) const {
        if (kind.isEmpty())
            kind = qEnvironmentVariable("VERTEBRA_TEST_SPOOLER_KIND", QStringLiteral("queue"));
        return Run(QStringLiteral("sh"), {m_fixture, QStringLiteral("start"), m_dir, kind}) == 0;
    }
    bool Stop() const {
        return Run(QStringLiteral("sh"), {m_fixture, QStringLiteral("stop"), m_dir}) == 0;
    }

    // Adds a raw queue keeping its jobs in JobFolder(queue), optionally with a driver file.
    bool AddQueue(const QString& queue, const QString& ppd = {}) const {
        QDir().mkpath(JobFolder(queue));
        QStringList arguments{QStringLiteral("-p"), queue, QStringLiteral("-v"),
                              QStringLiteral("capture:") + JobFolder(queue), QStringLiteral("-E")};
        arguments << (ppd.isEmpty() ? QStringList{QStringLiteral("-m"), QStringLiteral("raw")}
                                    : QStringList{QStringLiteral("-P"), ppd});
        return Run(QStringLiteral("lpadmin"), arguments) == 0;
    }
    // An administration command against the spooler (lpadmin, cupsreject ...); its exit status.
    static int Run(const QString& program, const QStringList& arguments) {
        return RunOnHost(program, arguments).status;
    }

    // The jobs the spooler has not finished with.
    static QStringList ActiveJobs() {
        return QString::fromUtf8(RunOnHost(QStringLiteral("lpstat"), {QStringLiteral("-o")}).output)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::vector<PrintJob> Jobs(const QString& queue = QStringLiteral("Capture")) const {
        std::vector<PrintJob> jobs;
        const QDir folder(JobFolder(queue));
        for (const QString& name :
             folder.entryList({QStringLiteral("job-*.args")}, QDir::Files, QDir::Name)) {
            jobs.push_back({folder.filePath(name.chopped(5) + QStringLiteral(".data")),
                            folder.filePath(name)});
        }
        return jobs;
    }

    void Clear(const QString& queue = QStringLiteral("Capture")) const {
        const QDir folder(JobFolder(queue));
        for (const QString& name : folder.entryList({QStringLiteral("job-*")}, QDir::Files))
            QFile::remove(folder.filePath(name));
    }

    // Waits until the spooler has finished every job it took, then returns the queue's jobs.
    std::vector<PrintJob> Finished(const QString& queue = QStringLiteral("Capture")) const {
        while (!ActiveJobs().isEmpty())
            QTest::qWait(20);
        return Jobs(queue);
    }

    // Waits until `count` jobs are kept and the spooler has nothing left to do.
    std::vector<PrintJob> WaitFor(std::size_t count,
                                  const QString& queue = QStringLiteral("Capture")) const {
        while (Jobs(queue).size() < count)
            QTest::qWait(20);
        return Finished(queue);
    }

private:
    QString m_dir;
    QString m_fixture;
};
