#include <dlfcn.h>

#include "tools/StudyReportModule.h"

namespace vertebra {

std::filesystem::path PathOfArgument(const char* argument) {
    return argument;
}

ReportModule LoadReportModule(const std::filesystem::path& programFolder, std::string& error) {
    const std::filesystem::path module =
        (programFolder / VERTEBRA_MODULE_FROM_PROGRAM).lexically_normal();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = "the report's module " + module.string() +
                " cannot be loaded: " + (why != nullptr ? why : "no reason given");
        return {};
    }
    const auto write =
        reinterpret_cast<WriteStudyReportFunction>(dlsym(handle, WriteStudyReportSymbol));
    if (write == nullptr) {
        error = "the report's module " + module.string() + " is not this program's";
        return {};
    }
    // Drawing needs no display: Qt's offscreen platform has the system's fonts all the same.
    return {write, "offscreen"};
}

}  // namespace vertebra
