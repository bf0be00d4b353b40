/*
 * Locates the report module by its place relative to the running program, loads it with dlopen,
 * looks up its one entry point and calls it with the completed request; a step that fails ends the
 * call with its reason as text.
 */
#include <dlfcn.h>

#include "installation/HostSystem.h"
#include "tools/StudyReportModule.h"

namespace vertebra {

std::filesystem::path PathOfArgument(const char* argument) {
    return argument;
}

std::string WriteStudyReport(StudyReportRequest request) {
    const std::filesystem::path program = RunningProgram();
    if (program.empty()) return "the system does not tell where this program is";
    const std::filesystem::path module =
        (program.parent_path() / VERTEBRA_MODULE_FROM_PROGRAM).lexically_normal();
    // RTLD_NOW makes an unresolved function fail here, with a message, rather than at its first
    // call while the report is being written.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return "the report's module " + module.string() +
               " cannot be loaded: " + (why != nullptr ? why : "no reason given");
    }
    const auto write =
        reinterpret_cast<WriteStudyReportFunction>(dlsym(handle, WriteStudyReportSymbol));
    if (write == nullptr)
        return "the report's module " + module.string() + " is not this program's";
    // Drawing needs no display: Qt's offscreen platform has the system's fonts all the same.
    request.qtPlatform = "offscreen";
    request.programFolder = program.parent_path();
    std::string error;
    write(request, error);
    return error;
}

}  // namespace vertebra
