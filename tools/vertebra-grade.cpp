// vertebra-grade: grades a collection of cases, one a line, the way the window grades one case.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchGrader.h"
#include "batch/InputEncoding.h"
#include "case/AppendixFile.h"
#include "installation/HostSystem.h"
#include "installation/InstallationCheck.h"
#include "installation/SealedListDigest.h"
#include "installation/Sha256.h"
#include "modules/AppendixAccess.h"
#include "study/Repeatability.h"
#include "study/Study.h"
#include "tools/Arguments.h"
#include "tools/SignatureCommands.h"
#include "tools/StudyReportModule.h"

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
    // The initializer runs before the body, so the page remembered is the one in use before the
    // switch to UTF-8.
    ConsoleOutputUtf8() : m_previous(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }
    ~ConsoleOutputUtf8() {
        std::cout.flush();
        // GetConsoleOutputCP gives 0 when it fails, as it does without a console; then there is no
        // page to put back.
        if (m_previous != 0) SetConsoleOutputCP(m_previous);
    }
    // A copy would put the old page back at its own end, while the first object's output is still
    // being written.
    ConsoleOutputUtf8(const ConsoleOutputUtf8&) = delete;
    ConsoleOutputUtf8& operator=(const ConsoleOutputUtf8&) = delete;

private:
    UINT m_previous;
};
#endif

constexpr const char* kUsage =
    "usage: vertebra-grade [--values] [--decimal-comma] [--csv] [FILE]\n"
    "       vertebra-grade [--values] [--decimal-comma] [--csv] APPENDIX.pdf...\n"
    "       vertebra-grade --study [--decimal-comma] [--report FILE.pdf] FILE\n"
    "       vertebra-grade --repeatability [--decimal-comma] FIRST SECOND\n"
    "       vertebra-grade --validate\n"
    "       vertebra-grade --sign FILE --pkcs12 KEY.p12 [--password-file F]\n"
    "       vertebra-grade --sign FILE --certificate SHA1-THUMBPRINT        (Windows)\n"
    "       vertebra-grade --verify FILE [FILE.sig] [--ca CA.pem]...";
// The same text goes into the study report and the validation record, so what --version prints can
// be compared with either.
constexpr const char* kVersion = "vertebra-grade " VERTEBRA_VERSION;

// Users' scripts rely on the exit statuses and columns promised here, and nothing ties this text
// to the code: a change to what a task returns or writes needs the same change here.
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
    "APPENDIX.pdf... are appendices saved by the program, each carrying its case: one row\n"
    "each, in the order given, graded again by this program; the id is the conclusion's\n"
    "number, or the file's name when the appendix has none. Standard error names each file\n"
    "that is not such an appendix (it is left out) and each appendix whose carried grades,\n"
    "tallies or table of bounds differ from this program's. Exit status: 0 every appendix\n"
    "read and graded as it was, 1 some file left out or some case graded otherwise, 2 no\n"
    "appendix could be read.\n"
    "\n"
    "--study grades a collection of bones of known sex and writes three tab-separated\n"
    "tables, one empty line between them: per measurement and sex how many cases got each\n"
    "grade; how many got the other sex's certain grade, its probable grade and НП, each\n"
    "with its share and 95 % Wilson score interval among the cases graded; and how many\n"
    "cases of each sex have each difference (ДМ + ВМ) - (ДЖ + ВЖ) from -16 to 16. FILE is\n"
    "read as above, and its first line names the columns, one of them \"sex\" or \"пол\"\n"
    "(any case, anywhere) holding м, ж, m, f, муж, жен, мужской, женский, male or female.\n"
    "A line without a known sex, or one that cannot be graded, is named on standard error\n"
    "and left out. The numbers describe the table of bounds on this collection, not a case.\n"
    "  --report FILE.pdf  also write the study as a PDF/A report in Russian, with a chart of\n"
    "                    each measurement's grades by sex (needs the program's Qt libraries)\n"
    "\n"
    "--repeatability compares two measurings of the same bones, FIRST and SECOND, matched\n"
    "by id (by order when neither file has an id column; a sex column is ignored),\n"
    "per measurement over the pairs whose two values both get a grade: pairs, mean\n"
    "difference SECOND - FIRST, TEM, relative TEM %, the share graded the same, and Cohen's\n"
    "kappa with linear weights over ДЖ < ВЖ < НП < ВМ < ДМ. A case in one file only is named\n"
    "on standard error.\n"
    "Decimals in these tables have four places and the full stop (the comma with\n"
    "--decimal-comma); an empty cell is a number that is not defined. Exit status: 0 every\n"
    "line counted, 1 some line left out (see standard error), 2 no table: the input cannot\n"
    "be read or holds nothing to count, the report cannot be written, or the arguments are\n"
    "wrong.\n"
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
    "or this copy holds no sealed digest (it was not installed).\n"
    "\n"
    "--sign signs FILE as it is now with the key and certificate of KEY.p12 (its password\n"
    "is the first line of F, or asked on the terminal without showing it) and writes the\n"
    "detached CMS signature FILE.sig beside it, whole or not at all: signing-time,\n"
    "signing-certificate-v2 and the certificate included; SHA-256 for RSA and ECDSA keys,\n"
    "GOST R 34.11-2012 for GOST R 34.10-2012 keys. On Windows --certificate takes the\n"
    "certificate of the user's personal store with that SHA-1 thumbprint instead, its key\n"
    "where its provider keeps it. An expired or not yet valid certificate, one not meant for\n"
    "digital signatures, a wrong password or a refusing key write nothing. Exit status: 0\n"
    "FILE.sig written, 2 not written (the reason on standard error).\n"
    "\n"
    "--verify checks FILE against its signature (FILE.sig unless given) and prints the\n"
    "signer, the algorithm, the signing time the signer's clock gave (not a trusted time\n"
    "stamp), whether the signature holds over FILE's bytes as they are, whether the\n"
    "certificate was valid at the signing time, and whether it chains to a trusted root\n"
    "(the system's, or only the certificates of --ca); for an appendix that carries its\n"
    "case, the case graded again. Exit status: 0 valid and trusted, 1 not valid or not\n"
    "trusted (each reason named), 2 nothing to check.\n";

// Returns 2 so that main can end with "return UsageError(...)". Everything goes to standard error,
// which leaves a redirected table empty instead of filling it with the usage text.
int UsageError(const std::string& message) {
    std::cerr << "vertebra-grade: " << message << '\n' << kUsage << '\n';
    return 2;
}

std::string ReadAll(std::istream& in) {
    std::string bytes;
    char buffer[1 << 16];
    // The last read comes up short and fails, yet its bytes count, hence the test of gcount. For
    // 70000 bytes the first read gives 65536, the second fails with 4464 still to append, and the
    // third gives 0 and ends the loop. An empty input ends it at once and returns an empty string.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Both forms are kept because they serve different ends: the digest in the report is taken over
// the bytes, while counting and grading work on the decoded text.
struct Input {
    std::string name;   // as the user gave it, or "standard input"
    std::string bytes;  // as read
    std::string text;   // decoded
};

// Reads a file, or standard input for none or "-", and decodes it; says on standard error what
// went wrong, or that it is read as Windows-1251.
// `oneOfTwo` names the file in that message.
std::optional<Input> ReadInput(const char* file, bool oneOfTwo = false) {
    const bool fromFile = file != nullptr && std::strcmp(file, "-") != 0;
    Input input;
    input.name = fromFile ? file : "standard input";
    const std::string& name = input.name;
    if (fromFile) {
        std::error_code ec;
        // On Linux a folder can be opened like a file and fails only when read, so it is caught
        // first to give a clear reason. With the error code the call does not throw; a missing
        // file gives false here and is reported by the failed open below.
        if (std::filesystem::is_directory(file, ec)) {
            std::cerr << "vertebra-grade: cannot read " << name << ": it is a folder\n";
            return std::nullopt;
        }
        std::ifstream stream(file, std::ios::binary);
        if (!stream) {
            std::cerr << "vertebra-grade: cannot read " << name << ": " << std::strerror(errno)
                      << '\n';
            return std::nullopt;
        }
        input.bytes = ReadAll(stream);
        // Reaching the end of the file sets eof and fail but not bad, so bad alone tells a real
        // read error from a normal end. Without this check a half-read file would be graded as if
        // it were whole.
        if (stream.bad()) {
            std::cerr << "vertebra-grade: reading " << name << " failed\n";
            return std::nullopt;
        }
    } else {
        input.bytes = ReadAll(std::cin);
        if (std::cin.bad()) {
            std::cerr << "vertebra-grade: reading " << name << " failed\n";
            return std::nullopt;
        }
    }

    vertebra::DecodedInput decoded = vertebra::DecodeInput(input.bytes);
    if (decoded.encoding == vertebra::InputEncoding::Utf16) {
        std::cerr << "vertebra-grade: cannot read " << name
                  << ": it is UTF-16 text; save it as CSV (UTF-8 or Windows-1251)\n";
        return std::nullopt;
    }
    // Only a notice: the work goes on with the decoded text, and the exit status does not change.
    // The line number lets the user find the first place to look at if the guess is wrong.
    if (decoded.encoding == vertebra::InputEncoding::Windows1251) {
        std::cerr << "vertebra-grade: " << (oneOfTwo ? name : "the input") << " is not UTF-8 (line "
                  << decoded.invalidLine << "), so it is read as Windows-1251\n";
    }
    input.text = std::move(decoded.text);
    return input;
}

// Silent for zero, so a collection read cleanly leaves no such line. The callers use it after
// their tables are written, and the count has no part in their exit status.
void SayPartlyGraded(long count) {
    if (count > 0) {
        std::cerr << "vertebra-grade: measurement fields graded by a part of their text: " << count
                  << '\n';
    }
}

// Reads and counts the whole collection first, then writes the report if one is asked for, and the
// tables last. Each failure returns 2 before anything is written to standard output, so a table
// that appears there means that the report, if asked for, was written too.
int Study(const char* file, bool decimalComma, const char* report) {
    const std::optional<Input> input = ReadInput(file);
    if (!input) return 2;
    std::error_code same;
    // Compares the files themselves, not their names, so "bones.csv" and "./bones.csv" are found
    // to be one file, as are two links to it. A report that does not exist yet makes the call
    // fail, which through the error code means false instead of an exception. This has to come
    // before WriteStudyReport, which would otherwise write over the collection.
    if (report != nullptr && file != nullptr &&
        std::filesystem::equivalent(vertebra::PathOfArgument(file),
                                    vertebra::PathOfArgument(report), same)) {
        std::cerr << "vertebra-grade: the report " << report << " would replace " << input->name
                  << ", the collection it is made of\n";
        return 2;
    }
    const vertebra::StudyCounts counts = vertebra::CountStudy(input->text, decimalComma, std::cerr);
    // Lines that are left out are counted in leftOut and still allow tables; a text in fatal means
    // that there is nothing to make them from.
    if (!counts.fatal.empty()) {
        std::cerr << "vertebra-grade: no study of " << input->name << ": " << counts.fatal << '\n';
        return 2;
    }
    vertebra::StudyTables tables = vertebra::MakeStudyTables(counts, decimalComma);
    if (report != nullptr) {
        vertebra::Sha256 hash;
        // Hashes the bytes as read, not the decoded text. For a Windows-1251 file the two differ,
        // and only the digest of the bytes can be compared with what another SHA-256 tool gives
        // for the same file.
        hash.Update(input->bytes);
        const std::optional<std::string> inputDigest = hash.HexDigest();
        const std::optional<std::string> tableDigest = vertebra::ThresholdTableDigest();
        // The report names both the collection and the table of bounds by digest, so it is not
        // written with either one missing.
        if (!inputDigest || !tableDigest) {
            std::cerr << "vertebra-grade: the report " << report
                      << " was not written: the system's SHA-256 failed\n";
            return 2;
        }
        vertebra::StudyReportRequest request;
        request.output = vertebra::PathOfArgument(report);
        // The file's own name: the folders it lies in are the researcher's machine's, not the
        // study's.
        const std::u8string name = vertebra::PathOfArgument(file).filename().u8string();
        // Given "data/bones.csv" the report says "bones.csv". For "-" there is no file name to
        // show, so it takes "standard input" from ReadInput.
        request.inputName = file != nullptr && std::strcmp(file, "-") != 0
                                ? std::string(name.begin(), name.end())
                                : input->name;
        request.inputSha256 = *inputDigest;
        request.program = kVersion;
        request.tableSha256 = *tableDigest;
        request.decimalComma = decimalComma;
        // Copied, not moved: counts and tables are both used again below, after the request has
        // been handed over.
        request.counts = counts;
        request.tables = tables;
        const std::string error = vertebra::WriteStudyReport(std::move(request));
        if (!error.empty()) {
            std::cerr << "vertebra-grade: the report " << report << " was not written: " << error
                      << '\n';
            return 2;
        }
    }
    // Comes after the report on purpose of order: once the tables are out, a failed report could
    // no longer leave standard output empty.
    vertebra::WriteTables(std::cout, {&tables.grades, &tables.errorRates, &tables.differences});
    SayPartlyGraded(counts.partlyGraded);
    std::cout.flush();
    // Only lines left out make the status 1. A field graded by a part of its text, such as "70mm",
    // is counted above but its line still belongs to the study.
    return counts.leftOut > 0 ? 1 : 0;
}

// The order of the files matters, since the differences are SECOND - FIRST. Both are read
// completely before anything is compared, and passing true to ReadInput makes its encoding notice
// name the file, as "the input" could mean either.
int Repeatability(const char* first, const char* second, bool decimalComma) {
    const std::optional<Input> a = ReadInput(first, true);
    if (!a) return 2;
    const std::optional<Input> b = ReadInput(second, true);
    if (!b) return 2;
    const vertebra::RepeatabilityCounts counts =
        vertebra::CountRepeatability(a->text, a->name, b->text, b->name, decimalComma, std::cerr);
    if (!counts.fatal.empty()) {
        std::cerr << "vertebra-grade: no repeatability table: " << counts.fatal << '\n';
        return 2;
    }
    const vertebra::TableRows table = vertebra::MakeRepeatabilityTable(counts, decimalComma);
    vertebra::WriteTables(std::cout, {&table});
    SayPartlyGraded(counts.partlyGraded);
    std::cout.flush();
    // A table was written in both cases; 1 tells the caller that it does not rest on everything
    // the two files hold.
    return counts.problems > 0 ? 1 : 0;
}

// Only gathers what the record has to state about this program and system, and leaves the checking
// to WriteValidationRecord, whose status becomes the exit status unchanged. Without the program's
// own path there is no installation folder to look in, so that ends the check first.
int Validate() {
    const std::filesystem::path program = vertebra::RunningProgram();
    if (program.empty()) {
        std::cerr << "vertebra-grade: the check could not be made: the system does not tell "
                     "where this program is\n";
        return 2;
    }
    // The fields are filled by position, so their order must stay that of RecordContext.
    // IsStandardOutput is passed without being called, unlike the functions beside it.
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

// Grades the cases the appendices carry; see kHelp.
int GradeAppendixFiles(const std::vector<const char*>& files,
                       const vertebra::BatchOptions& options) {
    // All files are read before the first is graded, so their order is kept and the grading gets a
    // single list. An unreadable file is named and skipped without stopping the rest.
    std::vector<vertebra::Appendix> read;
    for (const char* file : files) {
        vertebra::AppendixReadResult result =
            vertebra::ReadSavedAppendix(vertebra::PathOfArgument(file));
        if (!result.record) {
            std::cerr << file << ": " << result.Reason() << ", left out\n";
            continue;
        }
        // Keeps the argument as the user typed it, and takes the record out of result, which is
        // not used again in this round.
        read.push_back({file, std::move(*result.record)});
    }
    if (read.empty()) {
        std::cerr << "vertebra-grade: no appendix could be read\n";
        return 2;
    }
    // Unlike in Study, a digest that cannot be computed does not stop the work here: grading goes
    // on without one.
    const vertebra::BatchSummary summary =
        vertebra::GradeAppendices(read, vertebra::ThresholdTableDigest().value_or(std::string()),
                                  std::cout, std::cerr, options);
    SayPartlyGraded(summary.partlyGraded);
    std::cout.flush();
    // The summary knows only the appendices that were read, so the sizes are compared as well.
    // With three files and one unreadable, read holds 2 and the status is 1 even when both others
    // are graded without a fault.
    return summary.allGraded && read.size() == files.size() ? 0 : 1;
}

// Checks the signature and, for an appendix carrying its case, grades the case again.
int Verify(const std::vector<const char*>& files, const std::vector<std::filesystem::path>& caFiles,
           const vertebra::BatchOptions& options) {
    const std::filesystem::path file = vertebra::PathOfArgument(files[0]);
    // Stays empty when only FILE is given, which leaves it to VerifyCommand to find the signature
    // that belongs to it.
    std::optional<std::filesystem::path> signature;
    if (files.size() == 2) signature = vertebra::PathOfArgument(files[1]);
    const int status = vertebra::VerifyCommand(file, signature, caFiles, std::cout, std::cerr);
    // Status 2 means that there was nothing to check, so the case is not graded either. A
    // signature that does not hold gives 1, and then the case is still shown.
    if (status != 2 && vertebra::IsAppendixName(file)) {
        vertebra::AppendixReadResult read = vertebra::ReadSavedAppendix(file);
        if (read.record) {
            std::cout << "case graded again:\n";
            std::cout.flush();
            // The record is moved into a list of one because GradeAppendices takes a list, the
            // same call that grades many appendices.
            const std::vector<vertebra::Appendix> one{{files[0], std::move(*read.record)}};
            vertebra::GradeAppendices(one, vertebra::ThresholdTableDigest().value_or(std::string()),
                                      std::cout, std::cerr, options);
        } else {
            std::cout << "case: none (" << read.Reason() << ")\n";
            // Not the file's doing but the installation's: said where faults are said too.
            if (read.problem == vertebra::AppendixProblem::NoReader)
                std::cerr << "vertebra-grade: " << read.detail << '\n';
        }
    }
    std::cout.flush();
    // This is the signature's status alone. The summary of the second grading is not looked at, so
    // a case that grades differently shows in the output but does not change the exit status.
    return status;
}

}  // namespace

// Works in three stages: one pass over the arguments collects flags, values and file names, then
// the combinations are checked, and only then is one task run. The checks let the tasks take what
// they need for granted, such as files[0] in Study or files[1] in Repeatability, so a new task
// needs its own check before its call. Because nothing is judged during the pass except unknown
// options and missing values, options and files may come in any order.
int main(int argc, char** argv) {
    vertebra::BatchOptions options;
    // Holds the pointers from argv, which last as long as the program, so the texts need no copy.
    std::vector<const char*> files;
    bool validate = false;
    bool study = false;
    bool repeatability = false;
    bool sign = false;
    bool verify = false;
    vertebra::SignArguments signing;
    std::vector<std::filesystem::path> caFiles;
    const char* report = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help and version answer at once, so what follows them is not looked at; a wrong argument
        // before them is still reported first.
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
        } else if (arg == "--study") {
            study = true;
        } else if (arg == "--repeatability") {
            repeatability = true;
        } else if (arg == "--report") {
            // Takes the next word whatever it is, even one that starts with a dash: "--report
            // --study" makes "--study" the report's name and does not set the study flag.
            if (++i == argc) return UsageError("--report needs the PDF file's name");
            report = argv[i];
        } else if (arg == "--sign") {
            sign = true;
        } else if (arg == "--verify") {
            verify = true;
        } else if (arg == "--pkcs12" || arg == "--password-file" || arg == "--certificate" ||
                   arg == "--ca") {
            // Steps to the value once for all four options; arg still holds the option's name, so
            // the tests below tell which one it was.
            if (++i == argc) return UsageError(arg + " needs a value");
            if (arg == "--pkcs12") signing.pkcs12 = vertebra::PathOfArgument(argv[i]);
            if (arg == "--password-file") signing.passwordFile = vertebra::PathOfArgument(argv[i]);
            if (arg == "--certificate") signing.thumbprint = argv[i];
            // May be given several times, and each certificate file is added. For the other three
            // the last value given counts.
            if (arg == "--ca") caFiles.push_back(vertebra::PathOfArgument(argv[i]));
        } else if (arg == "--values") {
            options.withValues = true;
        } else if (arg == "--decimal-comma") {
            options.decimalComma = true;
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here, as its size is 1: it is taken as a file name, which
            // ReadInput understands as standard input.
            return UsageError("unknown option " + arg);
        } else {
            files.push_back(argv[i]);
        }
    }

    // The two are the program's name and --validate itself, so with this one test the later checks
    // need not mention validate.
    if (validate && (argc != 2)) return UsageError("--validate takes no other argument");
    if ((sign || verify) && (study || repeatability || report != nullptr || options.withValues ||
                             options.csv || options.decimalComma || (sign && verify)))
        return UsageError("--sign and --verify take no other task's options");
    // Equal means that both are empty or both are given, and both are wrong: no key at all, or two
    // to choose from. With only --pkcs12 the sides are false and true, and the check passes.
    if (sign && (files.size() != 1 || signing.pkcs12.empty() == signing.thumbprint.empty()))
        return UsageError("--sign takes one FILE and either --pkcs12 KEY.p12 or --certificate");
    // Keeps a forgotten --sign from passing unnoticed: without this the key would be ignored and
    // FILE graded instead.
    if (!sign && (!signing.pkcs12.empty() || signing.passwordFile || !signing.thumbprint.empty()))
        return UsageError("--pkcs12, --password-file and --certificate are for --sign");
    if (sign && signing.passwordFile && signing.pkcs12.empty())
        return UsageError("--password-file is the password of --pkcs12");
    // A second name that looks like an appendix is refused because it can only be a signature
    // here: "--verify a.pdf b.pdf" most likely means two documents, and b.pdf would be read as the
    // signature of a.pdf.
    if (verify &&
        (files.empty() || files.size() > 2 ||
         (files.size() == 2 && vertebra::IsAppendixName(std::filesystem::path(files[1])))))
        return UsageError("--verify takes FILE and, when it is not FILE.sig, its signature");
    if (!verify && !caFiles.empty()) return UsageError("--ca is for --verify");
    if (study && repeatability) return UsageError("--study and --repeatability are two tasks");
    // --decimal-comma is missing here because both tasks use it, for reading numbers and for
    // writing their tables.
    if ((study || repeatability) && (options.withValues || options.csv))
        return UsageError("--values and --csv are for grading, not for a study");
    if (report != nullptr && !study) return UsageError("--report is for --study");
    if (study && files.size() != 1) return UsageError("--study takes one FILE");
    if (repeatability && files.size() != 2)
        return UsageError("--repeatability takes two FILEs, FIRST and SECOND");
    // The test for an empty list is needed since all_of is true for no elements; without it a call
    // with no file would count as appendices and never read standard input.
    const bool appendices =
        !files.empty() && std::all_of(files.begin(), files.end(), [](const char* file) {
            return vertebra::IsAppendixName(std::filesystem::path(file));
        });
    // Reached with several names that are not all appendices, such as "a.pdf b.csv": the two kinds
    // are graded by different functions, so they cannot be mixed in one call.
    if (!study && !repeatability && !verify && !appendices && files.size() > 1)
        return UsageError("only one FILE may be given, or appendices (FILE.pdf) only");

#ifdef _WIN32
    // The same bytes on every system: no line-end translation on the way in or out. What it
    // writes is UTF-8, and a console shows it as such.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // Needs its name: it must live until main returns, so that its destructor runs after the task
    // below has written everything.
    const ConsoleOutputUtf8 console;
#endif
    // Has to come before the tasks read or write anything. From here on std::cout keeps its own
    // buffer, apart from that of C's stdout, so the two must not be mixed.
    std::ios::sync_with_stdio(false);
    if (validate) return Validate();
    if (sign) {
        signing.file = vertebra::PathOfArgument(files[0]);
        return vertebra::SignCommand(signing, std::cout, std::cerr);
    }
    if (verify) return Verify(files, caFiles, options);
    if (study) return Study(files[0], options.decimalComma, report);
    if (repeatability) return Repeatability(files[0], files[1], options.decimalComma);

    // A single appendix comes here as well; only what is left after this line is read as lines of
    // cases.
    if (appendices) return GradeAppendixFiles(files, options);

    // No file name becomes a null pointer, which ReadInput takes as standard input, the same as
    // "-".
    const std::optional<Input> input = ReadInput(files.empty() ? nullptr : files[0]);
    if (!input) return 2;
    const vertebra::BatchSummary summary =
        vertebra::GradeBatch(input->text, std::cout, std::cerr, options);
    SayPartlyGraded(summary.partlyGraded);
    std::cout.flush();
    // As in the other tasks, fields graded by a part of their text are reported but do not count
    // as failed cases.
    return summary.allGraded ? 0 : 1;
}
