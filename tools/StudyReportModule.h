#pragma once

#include <filesystem>
#include <string>

#include "studyreport/StudyReport.h"

namespace vertebra {

// Loads the report module installed beside this program (the library folder's
// vertebra/modules/ on Linux, the program's own folder on Windows), fills in where the program
// is and the Qt platform that draws without a display there, and has it write the report.
// Returns the empty text, or why there is no report: the module's file named with the system's
// reason when it cannot be loaded. The module stays loaded until the program ends.
std::string WriteStudyReport(StudyReportRequest request);

// What differs between the platforms, one implementation each:

// The module's export and the Qt platform it is to draw with; no export, and `error` set, when
// the module in `programFolder`'s place for it cannot be loaded or is not this program's.
struct ReportModule {
    WriteStudyReportFunction write = nullptr;
    std::string qtPlatform;
};
ReportModule LoadReportModule(const std::filesystem::path& programFolder, std::string& error);

// A file named on the command line as a path: its bytes on Linux; on Windows, where the
// arguments come in the ANSI code page, that code page's characters ("отчёт.pdf" included).
std::filesystem::path PathOfArgument(const char* argument);

}  // namespace vertebra
