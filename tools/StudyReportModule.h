#pragma once

#include <filesystem>
#include <string>

#include "studyreport/StudyReport.h"

namespace vertebra {

// Loads the report module installed beside this program (the library folder's vertebra/ on
// Linux, the program's own folder on Windows), fills in the Qt platform that draws without a
// display there, and has it write the report. Returns the empty text, or why there is no report:
// the module's file named with the system's reason when it cannot be loaded. One implementation
// per platform; the module stays loaded until the program ends.
std::string WriteStudyReport(StudyReportRequest request);

// A file named on the command line as a path: its bytes on Linux; on Windows, where the
// arguments come in the ANSI code page, that code page's characters ("отчёт.pdf" included).
std::filesystem::path PathOfArgument(const char* argument);

}  // namespace vertebra
