#pragma once

// The one mapping between the appendix's printer settings and a Qt printer, both ways.

#include "report/ReportPage.h"

class QPrinter;

// Sets up `printer` for the page: the printer a printer setup chose (only for native output, and
// first, since choosing a printer resets the rest), then the sheet drawn from its corner, copies,
// duplex, paper source, document name and page range.
void ConfigurePrinter(QPrinter& printer, const ReportPageSettings& settings);

// Keeps what a confirmed printer setup chose: printer, copies, orientation and page range.
void StorePrinterChoices(ReportPageSettings& settings, const QPrinter& printer);
