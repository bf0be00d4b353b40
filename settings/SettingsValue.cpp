/*
 * Turns stored settings into plain text, both from a registry buffer and from a settings file.
 * ParseSettingsFile splits a file into lines, keeps the keys of the General section and passes
 * what follows each equals sign to DecodeSettingsValue. The other functions apply the size limit
 * of a registry read and list the folders to search. They hold no state, and malformed input is
 * skipped or taken as it stands.
 */
#include "settings/SettingsValue.h"

#include <algorithm>
#include <cstring>

#include "core/Utf8.h"
#include "settings/Settings.h"

namespace vertebra {

namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    // The carriage return goes too, so files with CRLF line ends read the same.
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Setting bit 0x20 folds ASCII capitals to small letters. It would also equate some
               // other characters, but the text compared with here, "General", is letters only.
               return (x | 0x20) == (y | 0x20);
           });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The text ends at the first zero or, if there is none, at the returned size, never past the
// buffer. The result is a view into the buffer and lives no longer than it.
std::string_view RegistryValueText(const char* buffer, std::size_t returnedSize) {
    const std::size_t size = std::min(returnedSize, SettingsBufferSize);
    const void* zero = std::memchr(buffer, 0, size);
    return {buffer,
            zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer) : size};
}

// The limit leaves room for a terminating zero: 259 characters fit, 260 do not.
bool FitsSettingsBuffer(std::string_view utf8) {
    // Count characters, not bytes: every byte but a continuation byte starts one.
    std::size_t characters = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters >= SettingsBufferSize) {
            return false;
        }
    }
    return true;
}

std::string DecodeSettingsValue(std::string_view written) {
    const std::string_view raw = Trim(written);
    std::string out;
    std::size_t kept = 0;  // length up to the last character that is not a trailing blank
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            // Fixes the length at each quote, so blanks inside quotes survive: "a " in quotes,
            // followed by blanks and a comment, keeps its one blank.
            kept = out.size();
            continue;
        }
        if (c == ';' && !quoted) break;
        // A backslash at the very end has nothing to escape and stays as itself.
        if (c == '\\' && i + 1 < raw.size()) {
            const char e = raw[++i];
            switch (e) {
                case 'a':
                    c = '\a';
                    break;
                case 'b':
                    c = '\b';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case 'n':
                    c = '\n';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'v':
                    c = '\v';
                    break;
                case 'x': {
                    char32_t cp = 0;
                    int digits = 0;
                    // Takes at most four digits, so \x00e9a is U+00E9 followed by the letter a.
                    while (digits < 4 && i + 1 < raw.size() && HexDigit(raw[i + 1]) >= 0) {
                        cp = cp * 16 + static_cast<char32_t>(HexDigit(raw[++i]));
                        ++digits;
                    }
                    AppendUtf8(out, cp);
                    kept = out.size();
                    continue;
                }
                default:
                    c = e;
                    break;  // \" \' \\ \; \, and any other character as itself
            }
            out += c;
            kept = out.size();
            continue;
        }
        out += c;
        if (quoted || !IsBlank(c)) kept = out.size();
    }
    out.resize(kept);
    // Unwraps the decoded text: "@String(abc)" has 12 characters, and the 12 - 9 = 3 from position
    // 8 are "abc".
    if (out.starts_with("@String(") && out.ends_with(')')) out = out.substr(8, out.size() - 9);
    if (const std::size_t zero = out.find('\0'); zero != std::string::npos) out.resize(zero);
    return out;
}

// A key given twice keeps its last value. Key names are trimmed but not decoded, and their case
// counts.
SettingsValues ParseSettingsFile(std::string_view content) {
    SettingsValues values;
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    bool general = true;  // keys before any section belong to General
    while (!content.empty()) {
        const std::size_t end = std::min(content.find('\n'), content.size());
        const std::string_view line = Trim(content.substr(0, end));
        // The last line may lack a line feed; the cap then leaves nothing instead of going past
        // the end.
        content.remove_prefix(std::min(end + 1, content.size()));

        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // A heading without a closing bracket counts as another section, so the keys under it
            // are skipped.
            general = close != std::string_view::npos &&
                      EqualsIgnoringCase(Trim(line.substr(1, close - 1)), "General");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!general || equals == std::string_view::npos) continue;
        values.insert_or_assign(std::string(Trim(line.substr(0, equals))),
                                DecodeSettingsValue(line.substr(equals + 1)));
    }
    return values;
}

// Keeps the order of the list, which decides whose values win. Relative and empty entries are
// dropped: "/a/:b::/c" gives "/a" and "/c". A null or otherwise fruitless list gives the default
// folder.
std::vector<std::string> ConfigDirectories(const char* xdgConfigDirs) {
    std::vector<std::string> folders;
    std::string_view list = xdgConfigDirs ? xdgConfigDirs : "";
    while (!list.empty()) {
        const std::size_t colon = std::min(list.find(':'), list.size());
        std::string_view folder = list.substr(0, colon);
        list.remove_prefix(std::min(colon + 1, list.size()));
        // Stops at one character so that the root folder "/" is not emptied.
        while (folder.size() > 1 && folder.back() == '/')
            folder.remove_suffix(1);
        if (folder.starts_with('/')) folders.emplace_back(folder);
    }
    if (folders.empty()) folders.emplace_back("/etc/xdg");
    return folders;
}

}  // namespace vertebra
