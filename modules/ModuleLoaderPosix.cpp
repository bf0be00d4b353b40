/*
 * Finds the module from the running program's own folder, opens it with dlopen and looks up its
 * symbol; the first step that fails ends the work with its reason in error and exported left null.
 */
#include <dlfcn.h>

#include "installation/HostSystem.h"
#include "modules/ModuleLoader.h"

namespace vertebra {

LoadedModule LoadModule(const std::filesystem::path& fromProgram, const char* symbol,
                        bool bindAtLoad) {
    LoadedModule loaded;
    const std::filesystem::path program = RunningProgram();
    if (program.empty()) {
        loaded.error = "the system does not tell where this program is";
        return loaded;
    }
    const std::string path = (program.parent_path() / fromProgram).lexically_normal().string();
    void* handle = dlopen(path.c_str(), (bindAtLoad ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    if (handle == nullptr) {
        // Reading dlerror clears it, so it is called once and kept; it may give null, which must
        // not be appended to a string.
        const char* why = dlerror();
        loaded.error = "the module " + path +
                       " cannot be loaded: " + (why != nullptr ? why : "no reason given");
        return loaded;
    }
    loaded.exported = dlsym(handle, symbol);
    if (loaded.exported == nullptr) loaded.error = "the module " + path + " is not this program's";
    return loaded;
}

}  // namespace vertebra
