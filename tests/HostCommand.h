#pragma once

// Runs a program of the machine the tests run on (pdftotext, lpadmin, the spooler's fixture ...)
// to its end and gives its exit status and standard output; its standard error goes to the
// test's. Natively through QProcess. Under Wine the program is a Linux one: Wine starts it but
// does not wait for it, so it runs from a script that leaves its status in a file, and a
// Windows path among the arguments ("C:/...", "Z:\...") is given as the Linux path it stands for.
// A program that never ends is caught by the test's time limit.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct HostResult {
    int status;  // -1: it could not be started or did not end normally
    QByteArray output;
};

HostResult RunOnHost(const QString& program, const QStringList& arguments);
