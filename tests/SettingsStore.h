#pragma once

// Fills the installation settings for a test: the registry key through reg.exe on Windows, the
// machine-wide settings file in a folder of the test's own elsewhere.

#include <cstdint>
#include <string>

class SettingsStore {
public:
    SettingsStore();   // points the settings reader at the test's store and empties it
    ~SettingsStore();  // empties it again, and the next test finds no settings
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Values of other types than text, and registry views, exist only in the registry.
    static constexpr bool kRegistry =
#ifdef _WIN32
        true;
#else
        false;
#endif

    enum class View { Default, Bits32, Bits64 };
    // The view the next changes go to: reg.exe's own, or /reg:32 or /reg:64; ignored elsewhere.
    void UseView(View view);

    void RemoveKey();  // in every view
    void CreateKey();
    void SetText(const std::string& name, const std::string& utf8);
    void SetDword(const std::string& name, std::uint32_t value);
    void SetBinary(const std::string& name, const std::string& hexBytes);
    void Remove(const std::string& name);
    // Writes a value exactly as it stands in the file, with no quoting.
    void SetWritten(const std::string& name, const std::string& written);
};
