/*
 * Has a separately loaded module write the study report, after adding the program's folder and the
 * Qt platform to the request. The returned text is the reason for a failure, or empty when none
 * was given.
 */
#include "tools/StudyReportModule.h"

#include "installation/HostSystem.h"
#include "modules/ModuleLoader.h"

namespace vertebra {

std::string WriteStudyReport(StudyReportRequest request) {
    const std::filesystem::path program = RunningProgram();
    if (program.empty()) return "the system does not tell where this program is";
    request.programFolder = program.parent_path();
    const LoadedModule module =
        LoadModule(VERTEBRA_REPORT_FROM_PROGRAM, WriteStudyReportSymbol, true);
    if (module.exported == nullptr) return module.error;
    request.qtPlatform = VERTEBRA_REPORT_QT_PLATFORM;
    std::string error;
    // The loader gives an untyped address, so the module's function must match
    // WriteStudyReportFunction exactly; the compiler cannot check it.
    reinterpret_cast<WriteStudyReportFunction>(module.exported)(request, error);
    return error;
}

}  // namespace vertebra
