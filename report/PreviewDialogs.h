#pragma once

// The dialogs through which the preview asks the user something: the appendix's numbers, where to
// save the page, and the printer setup. Qt's own dialogs by default; a test answers them with its
// own implementation instead of reaching into Qt's dialog widgets.

#include <QString>
#include <optional>

#include "report/AppendixCase.h"

class QPrinter;
class QWidget;

class PreviewDialogs {
public:
    virtual ~PreviewDialogs() = default;

    // The appendix's numbers, `current` offered (AppendixNumbersDialog); nothing when the user
    // cancels.
    virtual std::optional<AppendixNumbers> AskAppendixNumbers(QWidget* parent,
                                                              const AppendixNumbers& current) = 0;
    // The file to save the page in, `suggested` (a full path) offered first; empty when the user
    // cancels.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter) = 0;
    // Lets the user set up `printer`; true when the user confirms.
    virtual bool SetUpPrinter(QWidget* parent, QPrinter& printer) = 0;

    static PreviewDialogs& Current();
    // Puts `dialogs` in use (not owned); nullptr puts Qt's own back.
    static void Install(PreviewDialogs* dialogs);
};
