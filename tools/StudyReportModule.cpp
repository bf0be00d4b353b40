#include "tools/StudyReportModule.h"

#include "installation/HostSystem.h"

namespace vertebra {

std::string WriteStudyReport(StudyReportRequest request) {
    const std::filesystem::path program = RunningProgram();
    if (program.empty()) return "the system does not tell where this program is";
    request.programFolder = program.parent_path();
    std::string error;
    const ReportModule module = LoadReportModule(request.programFolder, error);
    if (module.write == nullptr) return error;
    request.qtPlatform = module.qtPlatform;
    module.write(request, error);
    return error;
}

}  // namespace vertebra
