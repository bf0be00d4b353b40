/*
 * Finds the module from the running program's own folder, loads it with LoadLibraryExW and looks
 * up its symbol; the first step that fails ends the work with its reason in error and exported
 * left null.
 */
#include <windows.h>

#include "installation/HostSystem.h"
#include "modules/ModuleLoader.h"

namespace vertebra {

namespace {

// Gives the path as UTF-8 whatever the system's code page, in which path.string() could fail on a
// character it lacks.
std::string Shown(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

LoadedModule LoadModule(const std::filesystem::path& fromProgram, const char* symbol, bool) {
    LoadedModule loaded;
    const std::filesystem::path program = RunningProgram();
    if (program.empty()) {
        loaded.error = "the system does not tell where this program is";
        return loaded;
    }
    // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR needs a full path, and normalising also turns forward
    // slashes into the backslashes that LoadLibraryExW expects.
    const std::filesystem::path module = (program.parent_path() / fromProgram).lexically_normal();
    // What the module needs is found beside it (Qt's libraries), then in the system's folder;
    // never through the search path.
    HMODULE handle =
        LoadLibraryExW(module.c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (handle == nullptr) {
        loaded.error = "the module " + Shown(module) + " cannot be loaded: Windows error " +
                       std::to_string(GetLastError());
        return loaded;
    }
    loaded.exported = reinterpret_cast<void*>(GetProcAddress(handle, symbol));
    if (loaded.exported == nullptr)
        loaded.error = "the module " + Shown(module) + " is not this program's";
    return loaded;
}

}  // namespace vertebra
