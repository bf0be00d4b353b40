#pragma once

#include <string>

#include "studyreport/StudyReport.h"

namespace vertebra {

// Loads the report module installed beside this program (the library folder's
// vertebra/modules/ on Linux, the program's own folder on Windows; ModuleLoader.h), fills in where
// the program is and the Qt platform that draws without a display there (offscreen on Linux;
// Windows always has a desktop, a server's too), and has it write the report. Returns the empty
// text, or why there is no report: the module's file named with the system's reason when it
// cannot be loaded. The module stays loaded until the program ends.
std::string WriteStudyReport(StudyReportRequest request);

}  // namespace vertebra
