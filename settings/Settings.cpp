/*
 * Reads the expert names and the appendix's heading, opening the settings key anew for each call.
 */
#include "settings/Settings.h"

#include "settings/SettingsSource.h"

namespace vertebra {

void LoadExpertNames(std::vector<std::string>& experts) {
    const std::unique_ptr<SettingsSource> key = SettingsSource::Open();
    if (!key) return;
    // Cleared only once the key is open. A key without readable names therefore leaves the list
    // empty.
    experts.clear();
    for (const char* name : ExpertNameValues) {
        if (std::optional<std::string> text = key->Read(name)) experts.push_back(std::move(*text));
    }
}

std::string ReadReportTitle() {
    const std::unique_ptr<SettingsSource> key = SettingsSource::Open();
    if (!key) return {};
    return key->Read(TitleValue).value_or(std::string{});
}

}  // namespace vertebra
