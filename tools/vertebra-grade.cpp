// vertebra-grade: grades a collection of cases, one a line, the way the window grades one case.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <string>

#include "tools/BatchGrader.h"
#include "tools/HostSystem.h"
#include "tools/InputEncoding.h"
#include "tools/InstallationCheck.h"
#include "tools/SealedListDigest.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// The console window is the user's and outlives the program: what runs in it next expects its
// own code page back, and the table must reach it in UTF-8 before that.
class ConsoleOutputUtf8 {
public:
    ConsoleOutputUtf8() : m_previous(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }
    ~ConsoleOutputUtf8() {
        std::cout.flush();
        if (m_previous != 0) SetConsoleOutputCP(m_previous);
    }
    ConsoleOutputUtf8(const ConsoleOutputUtf8&) = delete;
    ConsoleOutputUtf8& operator=(const ConsoleOutputUtf8&) = delete;

private:
    UINT m_previous;
};
#endif

constexpr const char* kUsage =
    "usage: vertebra-grade [--values] [--decimal-comma] [--csv] [FILE]\n"
    "       vertebra-grade --validate";
constexpr const char* kVersion = "vertebra-grade " VERTEBRA_VERSION;

constexpr const char* kHelp =
    "Grades each case of FILE (or standard input) against the sex-assessment table of the\n"
    "first lumbar vertebra and writes a table to standard output.\n"
    "\n"
    "Input: one case a line, UTF-8 (with or without a byte-order mark) or, when it is not\n"
    "valid UTF-8, Windows-1251, as a spreadsheet with Russian settings saves CSV (UTF-16 is\n"
    "refused); the whole input is read before the first case is graded, and standard error\n"
    "says when it is read as Windows-1251. Fields are separated by tabs when the line\n"
    "holds a tab, otherwise by semicolons; a field may be quoted with double quotes. 16 fields\n"
    "are the measurements 1 to 16 (the case id is the line number); with 17 the first is the\n"
    "case id. A first line whose measurement fields hold no number is the column names and is\n"
    "not graded.\n"
    "\n"
    "Numbers are read as the window reads them: the decimal separator is the full stop and a\n"
    "comma ends the number (\"88,4\" is graded as 88). Standard error names every field graded\n"
    "by a part of its text (\"88,4\", \"70mm\", \"mm\") and counts them.\n"
    "\n"
    "Output columns: id, the grade code of each measurement (empty: no grade), the tallies\n"
    "ДМ ВМ НП ДЖ ВЖ, with --values the parsed values v1 to v16, and error. Tab-separated\n"
    "UTF-8 without a byte-order mark, numbers with the full stop.\n"
    "\n"
    "  --values          add the columns v1 to v16\n"
    "  --decimal-comma   read a comma between the digits of a number as its decimal separator\n"
    "                    (\"88,4\" is 88.4), as a spreadsheet with Russian settings writes it;\n"
    "                    unlike the window, where a comma ends the number\n"
    "  --csv             write the table for a spreadsheet with Russian settings: semicolons,\n"
    "                    UTF-8 with a byte-order mark, CR LF, values v1 to v16 with a decimal\n"
    "                    comma\n"
    "  --version         print the version and exit\n"
    "\n"
    "Exit status: 0 every case graded, 1 some case failed (see standard error),\n"
    "2 the input cannot be read or the arguments are wrong.\n"
    "\n"
    "--validate checks the installation this program belongs to, for a laboratory's\n"
    "records, and writes a dated record in Russian to standard output: the list of the\n"
    "installation's SHA-256 digests against the list's digest sealed into this program when\n"
    "the installation was made, every file of the installation against that list (and no\n"
    "other file in its own folders), and the known-answer cases of its validation folder\n"
    "graded and compared with their expected answers. This program is not in the list: the\n"
    "record gives its SHA-256, to compare with the release's vertebra-grade.sha256. Exit\n"
    "status: 0 everything matches, 1 the list is not the sealed one or some file or case\n"
    "does not match (each is named), 2 the list, the cases or this program cannot be read,\n"
    "or this copy holds no sealed digest (it was not installed).\n";

int UsageError(const std::string& message) {
    std::cerr << "vertebra-grade: " << message << '\n' << kUsage << '\n';
    return 2;
}

std::string ReadAll(std::istream& in) {
    std::string bytes;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    return bytes;
}

int Validate() {
    const std::filesystem::path program = vertebra::RunningProgram();
    if (program.empty()) {
        std::cerr << "vertebra-grade: the check could not be made: the system does not tell "
                     "where this program is\n";
        return 2;
    }
    const vertebra::RecordContext context{kVersion,
                                          vertebra::LocalTimeText(),
                                          vertebra::SystemDescription(),
                                          vertebra::IsStandardOutput,
                                          program,
                                          vertebra::SealedListDigest()};
    const int status = vertebra::WriteValidationRecord(vertebra::LayoutOfInstallation(program),
                                                       context, std::cout, std::cerr);
    std::cout.flush();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    vertebra::BatchOptions options;
    const char* file = nullptr;
    bool validate = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << "\n\n" << kHelp;
            return 0;
        }
        if (arg == "--version") {
            std::cout << kVersion << '\n';
            return 0;
        }
        if (arg == "--validate") {
            validate = true;
        } else if (arg == "--values") {
            options.withValues = true;
        } else if (arg == "--decimal-comma") {
            options.decimalComma = true;
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option " + arg);
        } else if (file != nullptr) {
            return UsageError("only one FILE may be given");
        } else {
            file = argv[i];
        }
    }

    if (validate && (argc != 2)) return UsageError("--validate takes no other argument");

#ifdef _WIN32
    // The same bytes on every system: no line-end translation on the way in or out. What it
    // writes is UTF-8, and a console shows it as such.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    const ConsoleOutputUtf8 console;
#endif
    std::ios::sync_with_stdio(false);
    if (validate) return Validate();

    const bool fromFile = file != nullptr && std::strcmp(file, "-") != 0;
    const std::string name = fromFile ? file : "standard input";
    std::string bytes;
    if (fromFile) {
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) {
            std::cerr << "vertebra-grade: cannot read " << name << ": it is a folder\n";
            return 2;
        }
        std::ifstream stream(file, std::ios::binary);
        if (!stream) {
            std::cerr << "vertebra-grade: cannot read " << name << ": " << std::strerror(errno)
                      << '\n';
            return 2;
        }
        bytes = ReadAll(stream);
        if (stream.bad()) {
            std::cerr << "vertebra-grade: reading " << name << " failed\n";
            return 2;
        }
    } else {
        bytes = ReadAll(std::cin);
        if (std::cin.bad()) {
            std::cerr << "vertebra-grade: reading " << name << " failed\n";
            return 2;
        }
    }

    const vertebra::DecodedInput input = vertebra::DecodeInput(std::move(bytes));
    if (input.encoding == vertebra::InputEncoding::Utf16) {
        std::cerr << "vertebra-grade: cannot read " << name
                  << ": it is UTF-16 text; save it as CSV (UTF-8 or Windows-1251)\n";
        return 2;
    }
    if (input.encoding == vertebra::InputEncoding::Windows1251) {
        std::cerr << "vertebra-grade: the input is not UTF-8 (line " << input.invalidLine
                  << "), so it is read as Windows-1251\n";
    }
    const vertebra::BatchSummary summary =
        vertebra::GradeBatch(input.text, std::cout, std::cerr, options);
    if (summary.partlyGraded > 0) {
        std::cerr << "vertebra-grade: measurement fields graded by a part of their text: "
                  << summary.partlyGraded << '\n';
    }
    std::cout.flush();
    return summary.allGraded ? 0 : 1;
}
