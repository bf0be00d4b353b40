/*
 * Keeps a test's settings in a map and rewrites the whole file from it at each change, so nothing
 * written earlier has to be parsed or patched. The constructor points XDG_CONFIG_DIRS at a folder
 * under the current directory, then empties the store, and the destructor empties it again. The
 * map and the flag beside it belong to the file, not the object, so two stores alive at once would
 * share and empty the same settings.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "SettingsStore.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder() {
    return fs::current_path() / "settings-store";
}
fs::path File() {
    return Folder() / "Zelmor" / "Quentaril.conf";
}

std::map<std::string, std::string> written;  // value name -> text after '='
// Tells an empty key from no key: with no values and the flag set the file holds just its
// [General] line.
bool keyExists = false;

void Save() {
    if (!keyExists) {
        // A file that is not there is no error: fs::remove then returns false.
        fs::remove(File());
        return;
    }
    fs::create_directories(File().parent_path());
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out << "[General]\n";
    for (const auto& [name, text] : written)
        out << name << '=' << text << '\n';
    if (!out) throw std::runtime_error("cannot write " + File().string());
}

// Quotes a text so that the file gives it back unchanged.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // The text a"b\c goes out as "a\"b\\c".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

}  // namespace

SettingsStore::SettingsStore() {
    ::setenv("XDG_CONFIG_DIRS", Folder().c_str(), 1);
    RemoveKey();
}

SettingsStore::~SettingsStore() {
    RemoveKey();
}

void SettingsStore::UseView(View) {}

void SettingsStore::RemoveKey() {
    written.clear();
    keyExists = false;
    Save();
}

void SettingsStore::CreateKey() {
    keyExists = true;
    Save();
}

void SettingsStore::SetText(const std::string& name, const std::string& utf8) {
    SetWritten(name, Quote(utf8));
}

void SettingsStore::SetWritten(const std::string& name, const std::string& text) {
    written[name] = text;
    keyExists = true;
    Save();
}

void SettingsStore::SetDword(const std::string&, std::uint32_t) {
    throw std::logic_error("a settings file holds only texts");
}

void SettingsStore::SetBinary(const std::string&, const std::string&) {
    throw std::logic_error("a settings file holds only texts");
}

void SettingsStore::Remove(const std::string& name) {
    written.erase(name);
    Save();
}
