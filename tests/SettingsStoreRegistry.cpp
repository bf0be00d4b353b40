/*
 * Turns each change into one reg.exe command line run by the command interpreter, with the view
 * switch taken from a variable shared by the whole file. A status other than zero throws, except
 * for the deletes in RemoveKey, where the key may well not exist. Names go in unquoted and texts
 * between plain quotes, so callers pass names without blanks and texts without quotes.
 */
#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "SettingsStore.h"

namespace {

const std::wstring kKey = L"HKLM\\Software\\Zelmor\\Quentaril";

std::wstring Wide(const std::string& utf8) {
    // MultiByteToWideChar takes a length of 0 for an error, so an empty text is answered first.
    if (utf8.empty()) return {};
    // This first call has no buffer and just asks how many UTF-16 units the text needs.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

SettingsStore::View view = SettingsStore::View::Default;

// reg.exe in the system folder, named whole: found by the command interpreter's search of PATH,
// it was once not found ("not recognised", status 9009) while other tests kept Wine busy.
std::wstring RegProgram() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and the size it needs when the buffer is too small;
    // both give an empty path.
    const std::wstring path = length > 0 && length < MAX_PATH ? std::wstring(folder, length) : L"";
    // The command interpreter's quoting rules are spared: a folder with a space falls back.
    if (path.empty() || path.find(L' ') != std::wstring::npos) return L"reg";
    return path + L"\\reg.exe";
}

// Runs reg.exe, as an installer or an administrator would.
void Reg(const std::wstring& arguments, bool mayFail = false) {
    const wchar_t* option = view == SettingsStore::View::Bits32   ? L" /reg:32"
                            : view == SettingsStore::View::Bits64 ? L" /reg:64"
                                                                  : L"";
    static const std::wstring program = RegProgram();
    const std::wstring command = program + L" " + arguments + option + L" >NUL 2>&1";
    const int status = _wsystem(command.c_str());
    if (status != 0 && !mayFail) {
        throw std::runtime_error("reg.exe failed with status " + std::to_string(status));
    }
}

}  // namespace

SettingsStore::SettingsStore() {
    RemoveKey();
}

SettingsStore::~SettingsStore() {
    RemoveKey();
}

void SettingsStore::UseView(View v) {
    view = v;
}

void SettingsStore::RemoveKey() {
    // Reg reads the shared view, so the loop borrows it and puts the caller's choice back.
    const View kept = view;
    for (const View v : {View::Bits32, View::Bits64}) {
        view = v;
        Reg(L"delete \"" + kKey + L"\" /f", true);
    }
    view = kept;
}

void SettingsStore::CreateKey() {
    Reg(L"add \"" + kKey + L"\" /f");
}

void SettingsStore::SetText(const std::string& name, const std::string& utf8) {
    Reg(L"add \"" + kKey + L"\" /v " + Wide(name) + L" /t REG_SZ /d \"" + Wide(utf8) + L"\" /f");
}

void SettingsStore::SetWritten(const std::string& name, const std::string& written) {
    SetText(name, written);
}

void SettingsStore::SetDword(const std::string& name, std::uint32_t value) {
    Reg(L"add \"" + kKey + L"\" /v " + Wide(name) + L" /t REG_DWORD /d " + std::to_wstring(value) +
        L" /f");
}

void SettingsStore::SetBinary(const std::string& name, const std::string& hexBytes) {
    // With no bytes /d is left out too, or it would stand right before /f with no data of its own.
    const std::wstring data = hexBytes.empty() ? L"" : L" /d " + Wide(hexBytes);
    Reg(L"add \"" + kKey + L"\" /v " + Wide(name) + L" /t REG_BINARY" + data + L" /f");
}

void SettingsStore::Remove(const std::string& name) {
    Reg(L"delete \"" + kKey + L"\" /v " + Wide(name) + L" /f");
}
