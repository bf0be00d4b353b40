#pragma once

// The dialogs through which the preview asks the user something: the appendix's numbers and
// whether to sign it, where to save the page, the key to sign with, and the printer setup. Qt's own
// dialogs by default; a test answers them with its own implementation instead of reaching into Qt's
// dialog widgets.

#include <QString>
#include <optional>

#include "report/AppendixCase.h"
#include "signature/DetachedSignature.h"

class QPrinter;
class QWidget;

// What the numbers' dialog answered.
struct SavingChoice {
    AppendixNumbers numbers;
    bool sign = false;  // the saved file is to be signed
};

class PreviewDialogs {
public:
    virtual ~PreviewDialogs() = default;

    // The appendix's numbers, `current` offered, and whether to sign (AppendixNumbersDialog);
    // nothing when the user cancels.
    virtual std::optional<SavingChoice> AskAppendixNumbers(QWidget* parent,
                                                           const AppendixNumbers& current) = 0;
    // The file to save the page in, `suggested` (a full path) offered first; empty when the user
    // cancels.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter) = 0;
    // The expert's key to sign `file` with: a certificate of the user's store, chosen in the
    // system's own selection, where the system keeps one fit to sign with (Windows); otherwise a
    // PKCS#12 file and its password, typed in a masked field and kept only in the Secret.
    // Nothing when the user cancels.
    virtual std::optional<vertebra::SigningKey> ChooseSigningKey(QWidget* parent,
                                                                 const QString& file) = 0;
    // Lets the user set up `printer`; true when the user confirms.
    virtual bool SetUpPrinter(QWidget* parent, QPrinter& printer) = 0;

    static PreviewDialogs& Current();
    // Puts `dialogs` in use (not owned); nullptr puts Qt's own back.
    static void Install(PreviewDialogs* dialogs);
};
