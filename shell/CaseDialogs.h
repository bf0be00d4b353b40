#pragma once

// The questions the window asks when a saved appendix is opened: which file, and whether typed
// values that were neither printed nor saved may be replaced. Qt's own dialogs by default; a test
// answers them with its own implementation.

#include <QString>

class QWidget;

class CaseDialogs {
public:
    virtual ~CaseDialogs() = default;

    // The appendix to open, from `folder` first; empty when the user cancels.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    // Asks `question`; true when the user answers yes.
    virtual bool Confirm(QWidget* parent, const QString& question) = 0;

    static CaseDialogs& Current();
    // Puts `dialogs` in use (not owned); nullptr puts Qt's own back.
    static void Install(CaseDialogs* dialogs);
};
