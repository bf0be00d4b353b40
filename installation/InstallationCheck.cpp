/*
 * Compares an installed copy with its file list and its known answers, and writes the findings as
 * a record in Russian with a verdict. WriteValidationRecord drives the rest: it takes the digests
 * of the threshold table, the checker and the file list, parses the list, grades the cases, then
 * compares the files on disk. Input that cannot be read ends the run with code 2 before any result
 * is written, while mismatches are collected and reported together with code 1. List paths and
 * disk paths meet as UTF-8 strings with "/" between the parts, which is what the conversion
 * helpers are for.
 */
#include "installation/InstallationCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "batch/BatchGrader.h"
#include "core/ThresholdTable.h"
#include "installation/Sha256.h"

namespace vertebra {

namespace {

// Goes through char8_t because a path built from plain chars would be read in the system's narrow
// encoding, which on Windows need not be UTF-8.
std::filesystem::path FromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string ToUtf8(const std::filesystem::path& path) {
    // The generic form has "/" on every platform, so the result can be looked up among the paths
    // of the file list.
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// The path without "." and "..", and without a separator at its end.
std::filesystem::path Normal(const std::filesystem::path& path) {
    // Works on the text alone: the disk is not touched and links are not resolved.
    std::filesystem::path normal = path.lexically_normal();
    // "/opt/v/bin/.." becomes "/opt/v/", which has no filename, so its parent "/opt/v" is
    // returned. A bare root such as "/" has no relative part and stays as it is.
    return normal.has_relative_path() && !normal.has_filename() ? normal.parent_path() : normal;
}

// A path as the system writes it, for the record: "C:\\Program Files\\Vertebra", "/usr".
std::string Shown(std::filesystem::path path) {
    const std::u8string text = path.make_preferred().u8string();
    return std::string(text.begin(), text.end());
}

// The lines are views into `text`, which must outlive them. "a\r\n\r\nb\n" gives "a", "" and "b":
// blank lines are kept, so that line numbers stay right, and the final line break adds no empty
// line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        // Without a line break at the end, `end` is already the size and `end + 1` would pass it,
        // which remove_prefix does not allow.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// There is at least one column even for an empty line, so callers may take front() unchecked.
// "7\t\tx" gives "7", "" and "x"; the views point into the caller's text.
std::vector<std::string_view> Columns(std::string_view line) {
    std::vector<std::string_view> columns;
    for (;;) {
        const std::size_t tab = line.find('\t');
        columns.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return columns;
        line.remove_prefix(tab + 1);
    }
}

// Capital digits are refused because digests are compared as strings with the small digits that
// Sha256::HexDigest writes.
bool IsHexDigest(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// What is wrong with a path of the list, or nothing.
Problem PathProblem(std::string_view path) {
    const std::string quoted(path);
    // front() needs a path that is not empty; ParseManifest ensures that by the length it demands
    // of a line.
    if (path.front() == '/') {
        return {"the file \"" + quoted + "\" has an absolute path",
                "у файла «" + quoted + "» абсолютный путь"};
    }
    // On Windows a backslash separates parts and a colon can follow a drive letter, and the split
    // at "/" below would see neither.
    if (path.find_first_of("\\:") != std::string_view::npos) {
        return {"the file \"" + quoted + "\" has a backslash or colon in it",
                "в пути файла «" + quoted + "» обратная косая черта или двоеточие"};
    }
    // Takes the path part by part. "bin//x" gives "bin", then an empty part, and is refused;
    // "bin/" is refused the same way, by the empty part after its last slash.
    for (std::string_view rest = path;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // ".." could lead out of the installation's folder, and "." or an empty part would give
        // one file several spellings, which the duplicate check and the search for extra files
        // compare as plain text.
        if (part.empty() || part == "." || part == "..") {
            return {"the file \"" + quoted + "\" has \".\", \"..\" or an empty part",
                    "в пути файла «" + quoted + "» есть «.», «..» или пустая часть"};
        }
        if (slash == std::string_view::npos) return {};
        rest.remove_prefix(slash + 1);
    }
}

// Writes to `problem` only when it returns nothing. An empty file is no failure here: it gives an
// empty string, and the callers decide what that means.
std::optional<std::string> ReadFile(const std::filesystem::path& path, Problem* problem) {
    std::error_code ec;
    // Asked before opening, because on some systems a folder opens as a stream and fails only when
    // it is read.
    if (std::filesystem::is_directory(path, ec)) {
        *problem = {"it is a folder", "это папка"};
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *problem = std::filesystem::exists(path, ec)
                       ? Problem{"it cannot be opened", "его нельзя открыть"}
                       : Problem{"it does not exist", "его нет"};
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        *problem = {"reading it failed", "его не удалось прочитать"};
        return std::nullopt;
    }
    return std::move(bytes).str();
}

}  // namespace

// Puts the paths together from the program's own place and build-time constants, without asking
// whether anything exists there. With ".." as the way to the root, "/opt/v/bin/vertebra" gives the
// root "/opt/v".
InstallationLayout LayoutOfInstallation(const std::filesystem::path& program) {
    InstallationLayout layout;
    layout.root = Normal(program.parent_path() / FromUtf8(VERTEBRA_ROOT_FROM_PROGRAM));
    layout.validation = layout.root / FromUtf8(VERTEBRA_VALIDATION_FOLDER);
    // The folders stand in one string with "|" between them: "a|b" gives "a" and "b". An empty
    // string gives none, and CheckFiles then looks for no extra files.
    for (std::string_view folders = VERTEBRA_OWN_FOLDERS; !folders.empty();) {
        const std::size_t bar = std::min(folders.find('|'), folders.size());
        layout.ownFolders.push_back(FromUtf8(folders.substr(0, bar)));
        folders.remove_prefix(std::min(bar + 1, folders.size()));
    }
    return layout;
}

// Stops at the first faulty line, so `error` names one line. The set holds views into `text` for
// the length of the call, while the entries own copies and may outlive it.
Manifest ParseManifest(std::string_view text) {
    Manifest manifest;
    std::set<std::string_view> named;
    long number = 0;
    for (const std::string_view line : Lines(text)) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::string russianWhere = "строка " + std::to_string(number) + ": ";
        // 67 is 64 digits, two spaces and at least one character of path. The length is tested
        // first, which keeps the later substr calls in range and the path from being empty.
        if (line.size() < 67 || !IsHexDigest(line.substr(0, 64)) || line.substr(64, 2) != "  ") {
            manifest.error = {where + "not \"<SHA-256 in 64 small hex digits>  <file>\"",
                              russianWhere +
                                  "не в виде «<SHA-256 из 64 строчных шестнадцатеричных "
                                  "цифр>  <файл>»"};
            break;
        }
        const std::string_view path = line.substr(66);
        if (const Problem problem = PathProblem(path); !problem.empty()) {
            manifest.error = {where + problem.english, russianWhere + problem.russian};
            break;
        }
        // Names are compared byte by byte, so two that differ only in case count as two files.
        if (!named.insert(path).second) {
            manifest.error = {where + "the file \"" + std::string(path) + "\" is named twice",
                              russianWhere + "файл «" + std::string(path) + "» назван дважды"};
            break;
        }
        manifest.entries.push_back({std::string(line.substr(0, 64)), std::string(path)});
    }
    // A fault in the first line also leaves the entries empty; testing `error` first keeps that
    // more exact message.
    if (manifest.error.empty() && manifest.entries.empty())
        manifest.error = {"it names no file", "в нем не назван ни один файл"};
    // The entries found before a fault are dropped, so a caller cannot check against half a list.
    if (!manifest.error.empty()) manifest.entries.clear();
    return manifest;
}

// Works in two passes: the first settles a state for each listed file and gathers the names in
// `listed`, the second walks the own folders and reports what is not in that set.
std::vector<FileResult> CheckFiles(
    const InstallationLayout& layout, const std::vector<ManifestEntry>& entries,
    const std::function<bool(const std::filesystem::path&)>& ignored) {
    std::vector<FileResult> results;
    std::set<std::string> listed;
    for (const ManifestEntry& entry : entries) {
        listed.insert(entry.path);
        const std::filesystem::path path = layout.root / FromUtf8(entry.path);
        std::error_code ec;
        FileState state = FileState::Missing;
        // This follows links, unlike the search below: a listed link is judged by the bytes it
        // leads to.
        if (std::filesystem::is_regular_file(path, ec)) {
            std::ifstream in(path, std::ios::binary);
            // A file that does not open and a file whose hashing fails both leave `digest` empty,
            // so neither can be taken for a match.
            const std::optional<std::string> digest =
                in ? Sha256OfStream(in) : std::optional<std::string>();
            state = !digest                   ? FileState::Unreadable
                    : *digest == entry.digest ? FileState::Matches
                                              : FileState::Differs;
        } else if (std::filesystem::exists(path, ec)) {
            state = FileState::Differs;  // a folder or a device where the file belongs
        }
        results.push_back({entry.path, state});
    }

    // The file list itself is not in the list; its digest stands in the record.
    const std::filesystem::path root = Normal(layout.root);
    // With the root "/opt/v" and the validation folder "/opt/v/check" this adds
    // "check/manifest.sha256". Both sides are normalised first because lexically_relative compares
    // only their text.
    listed.insert(ToUtf8(Normal(layout.validation / ManifestFile).lexically_relative(root)));
    // A set gives the path order of the results and counts a file once when own folders overlap.
    std::set<std::string> extra;
    std::vector<std::string> unsearched;
    for (const std::filesystem::path& folder : layout.ownFolders) {
        std::error_code ec;
        // With `ec` given, a folder that cannot be opened yields the end iterator and an error
        // instead of an exception.
        std::filesystem::recursive_directory_iterator it(Normal(root / folder), ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // A link is no file of the installation, wherever it leads: it is not followed.
            const std::filesystem::file_status status = it->symlink_status(ec);
            if (ec) break;
            // A folder is no finding in itself; only what it holds is. A link to a folder does not
            // count as one here, since its own status was asked for.
            if (std::filesystem::is_directory(status)) continue;
            const std::string path = ToUtf8(it->path().lexically_relative(root));
            // `ignored` is asked only about files the list does not name, so it cannot excuse a
            // listed file from its digest.
            if (!listed.contains(path) && !(ignored && ignored(it->path()))) extra.insert(path);
        }
        // An own folder that does not exist holds nothing extra and is passed over; listed files
        // in it are already Missing. The same error met while looking at an entry leaves `it`
        // short of the end and is reported. Extra files found before an error are kept.
        if (ec && !(ec == std::errc::no_such_file_or_directory && it == end)) {
            unsearched.push_back(ToUtf8(Normal(root / folder).lexically_relative(root)));
        }
    }
    for (const std::string& path : extra)
        results.push_back({path, FileState::Extra});
    for (const std::string& path : unsearched)
        results.push_back({path, FileState::Unsearchable});
    return results;
}

// Grades the cases into a table in memory and matches its rows with the expected ones by the id in
// the first column, so the order of the rows does not matter.
AnswersResult CheckKnownAnswers(std::string_view cases, std::string_view expected) {
    AnswersResult result;
    std::ostringstream got;
    std::ostringstream notes;  // texts graded by a part of them are among the cases on purpose
    BatchOptions options;
    // The expected table was printed with the values, so the new one must have those columns too
    // or the rows would differ.
    options.withValues = true;
    GradeBatch(cases, got, notes, options);
    // Kept in a variable of its own because the lines, the header and the rows below are views
    // into it.
    const std::string gotText = std::move(got).str();
    const std::vector<std::string_view> gotLines = Lines(gotText);
    const std::vector<std::string_view> expectedLines = Lines(expected);
    if (expectedLines.empty() || expectedLines.front().substr(0, 3) != "id\t") {
        result.error = {"the expected answers do not begin with the table's column names",
                        "ожидаемые ответы не начинаются с названий столбцов таблицы"};
        return result;
    }
    // The first line graded is taken as the column names; the count of cases below relies on that
    // too.
    const std::vector<std::string_view> header = Columns(gotLines.front());
    // Other column names are a failure and not an error: the rows are still compared, and the
    // record shows both.
    if (expectedLines.front() != gotLines.front()) {
        result.failures.push_back(
            {"(названия столбцов)", "ожидалось «" + std::string(expectedLines.front()) +
                                        "», получено «" + std::string(gotLines.front()) + "»"});
    }

    // emplace keeps the first row of an id and drops later ones, yet `cases` counts them all. Two
    // cases with id "7" and one expected answer give at most one pass out of two, so
    // WriteValidationRecord cannot report success.
    std::map<std::string_view, std::string_view> gotRows;
    for (std::size_t i = 1; i < gotLines.size(); ++i)
        gotRows.emplace(Columns(gotLines[i]).front(), gotLines[i]);
    result.cases = long(gotLines.size()) - 1;
    if (result.cases == 0) {
        result.error = {"there is no case to grade", "нет ни одного примера"};
        return result;
    }

    std::set<std::string_view> answered;
    for (std::size_t i = 1; i < expectedLines.size(); ++i) {
        const std::vector<std::string_view> want = Columns(expectedLines[i]);
        const std::string id(want.front());
        if (!answered.insert(want.front()).second) {
            result.failures.push_back({id, "ожидаемый ответ дан дважды"});
            continue;
        }
        const auto row = gotRows.find(want.front());
        if (row == gotRows.end()) {
            result.failures.push_back({id, "такого примера нет среди контрольных"});
            continue;
        }
        const std::vector<std::string_view> have = Columns(row->second);
        std::string difference;
        // Column 0 is the id, already matched. The loop runs to the end of the longer row, so a
        // missing column shows: expected "7\ta\tb" against "7\ta" reports column 2 as expected
        // "b", got "(нет)".
        for (std::size_t c = 1; c < std::max(want.size(), have.size()); ++c) {
            const std::string_view w = c < want.size() ? want[c] : "(нет)";
            const std::string_view h = c < have.size() ? have[c] : "(нет)";
            if (w == h) continue;
            if (!difference.empty()) difference += "; ";
            difference += "столбец " + std::string(c < header.size() ? header[c] : "?") +
                          ": ожидалось «" + std::string(w) + "», получено «" + std::string(h) + "»";
        }
        if (difference.empty()) {
            ++result.passed;
        } else {
            result.failures.push_back({id, difference});
        }
    }
    // Catches the cases the loop above never reached, so a shortened table of expected answers
    // does not go unnoticed.
    for (const auto& [id, line] : gotRows) {
        if (!answered.contains(id))
            result.failures.push_back({std::string(id), "для примера нет ожидаемого ответа"});
    }
    return result;
}

std::optional<std::string> ThresholdTableDigest() {
    Sha256 hash;
    hash.Update(ThresholdTableRows());
    return hash.HexDigest();
}

// Everything that can stop the check is tried before section 1 is written, so a record that ends
// as not made holds no results that could be mistaken for a verdict.
int WriteValidationRecord(const InstallationLayout& layout, const RecordContext& context,
                          std::ostream& record, std::ostream& errors) {
    const std::filesystem::path manifestPath = layout.validation / ManifestFile;
    const std::optional<std::string> tableDigest = ThresholdTableDigest();
    record << "ПРОТОКОЛ ПРОВЕРКИ УСТАНОВКИ ПРОГРАММЫ VERTEBRA\n\n"
           << "Программа:              " << context.program << '\n'
           << "Дата и время проверки:  " << context.when << '\n'
           << "Система:                " << context.system << '\n'
           << "Папка установки:        " << Shown(layout.root) << '\n'
           << "Таблица границ:         SHA-256 " << tableDigest.value_or("не вычислен") << '\n';

    // What could not be checked ends the record with that, never with a verdict.
    auto notChecked = [&](const char* what, const std::filesystem::path& file,
                          const Problem& problem) {
        record << "\nЗАКЛЮЧЕНИЕ: ПРОВЕРКА НЕ ВЫПОЛНЕНА: " << what << ' ' << Shown(file)
               << " не читается: " << problem.russian << ".\n";
        errors << "vertebra-grade: the check could not be made: " << Shown(file) << ": "
               << problem.english << '\n';
        // Returned so that each caller can pass it straight on as the exit code.
        return 2;
    };
    const Problem noCryptography{"the system's SHA-256 (its cryptography library) failed",
                                 "не удалось вычислить SHA-256 средствами системы"};
    // Tested only after the heading is written, so that the record also shows the digest as not
    // computed.
    if (!tableDigest)
        return notChecked("таблица границ в программе", context.checker, noCryptography);

    // The checker cannot be in the list it holds the digest of: its own digest stands here, to be
    // compared with the release's.
    Problem problem;
    std::ifstream checkerFile(context.checker, std::ios::binary);
    const std::optional<std::string> checkerDigest =
        checkerFile ? Sha256OfStream(checkerFile) : std::optional<std::string>();
    if (!checkerDigest) {
        return notChecked("программа проверки", context.checker,
                          {"it cannot be read", "ее не удалось прочитать"});
    }
    record << "Программа проверки:     " << Shown(context.checker) << ", SHA-256 " << *checkerDigest
           << "\n                        (в перечень не входит: в нее заложен SHA-256 перечня; "
              "ее SHA-256 сверяется с файлом vertebra-grade.sha256 выпуска, заверенным его "
              "SHA256SUMS)\n";

    // The file is read once, and the same text is hashed and parsed: the digest in the record
    // belongs to the very list the files are compared with.
    const std::optional<std::string> manifestText = ReadFile(manifestPath, &problem);
    if (!manifestText) return notChecked("перечень файлов", manifestPath, problem);
    Sha256 manifestHash;
    manifestHash.Update(*manifestText);
    const std::optional<std::string> manifestDigest = manifestHash.HexDigest();
    if (!manifestDigest) return notChecked("перечень файлов", manifestPath, noCryptography);
    record << "Перечень файлов:        " << Shown(manifestPath) << ", SHA-256 " << *manifestDigest
           << '\n';
    // Without a sealed digest there is nothing to compare the list with, so this counts as a check
    // not made, code 2, and not as a failed one. The digest of the list found is already in the
    // record.
    if (!context.sealedListDigest) {
        record << "\nЗАКЛЮЧЕНИЕ: ПРОВЕРКА НЕ ВЫПОЛНЕНА: в программу проверки не заложен SHA-256 "
                  "перечня файлов: это не установленная копия программы.\n";
        errors << "vertebra-grade: the check could not be made: this copy of the program holds "
                  "no digest of its installation's file list (it was not installed)\n";
        return 2;
    }
    // Another list does not stop the run: the files and cases are still checked and recorded, but
    // `passed` below can no longer be true.
    const bool listIsSealed = *manifestDigest == *context.sealedListDigest;
    if (listIsSealed) {
        record << "                        тот же, с которым собрана эта версия (SHA-256 "
                  "заложен в программу проверки)\n";
    } else {
        record << "                        НЕ ТОТ, с которым собрана эта версия: при сборке "
                  "SHA-256 "
               << *context.sealedListDigest << '\n';
    }
    // A list that cannot be parsed gives code 2 even when its digest has already been found to
    // differ.
    const Manifest manifest = ParseManifest(*manifestText);
    if (!manifest.error.empty()) return notChecked("перечень файлов", manifestPath, manifest.error);

    const std::filesystem::path casesPath = layout.validation / KnownAnswersFile;
    const std::filesystem::path expectedPath = layout.validation / ExpectedAnswersFile;
    const std::optional<std::string> cases = ReadFile(casesPath, &problem);
    if (!cases) return notChecked("файл примеров", casesPath, problem);
    const std::optional<std::string> expected = ReadFile(expectedPath, &problem);
    if (!expected) return notChecked("файл ожидаемых ответов", expectedPath, problem);
    // Graded before the files are compared, although reported after them, because an error here
    // must end the record before its first section.
    const AnswersResult answers = CheckKnownAnswers(*cases, *expected);
    if (!answers.error.empty()) {
        return notChecked("файл примеров или ожидаемых ответов", expectedPath, answers.error);
    }

    // Neither the record nor the checker is a stranger in the installation's own folders.
    const auto ignored = [&](const std::filesystem::path& file) {
        std::error_code ec;
        // An empty std::function throws when called, hence the test first. equivalent() asks the
        // disk whether both paths are one file, so another spelling of the checker's path is
        // recognised; if it fails, the file stays extra.
        return (context.isRecord && context.isRecord(file)) ||
               std::filesystem::equivalent(file, context.checker, ec);
    };
    const std::vector<FileResult> files = CheckFiles(layout, manifest.entries, ignored);
    long matching = 0;
    std::vector<std::string> faults;
    record << "\n1. ФАЙЛЫ УСТАНОВКИ (в перечне: " << manifest.entries.size() << ")\n";
    for (const FileResult& file : files) {
        // The labels are padded to 11 characters to align the paths, apart from the long one for
        // folders. A new state needs a case here, or its label stays empty, though it would still
        // count as a fault.
        const char* state = "";
        switch (file.state) {
            case FileState::Matches:
                state = "совпадает  ";
                ++matching;
                break;
            case FileState::Differs:
                state = "ОТЛИЧАЕТСЯ ";
                break;
            case FileState::Missing:
                state = "ОТСУТСТВУЕТ";
                break;
            case FileState::Extra:
                state = "ЛИШНИЙ     ";
                break;
            case FileState::Unreadable:
                state = "НЕ ЧИТАЕТСЯ";
                break;
            case FileState::Unsearchable:
                state = "ПАПКА НЕ ПРОСМОТРЕНА";
                break;
        }
        record << "   " << state << "  " << file.path << '\n';
        if (file.state != FileState::Matches) faults.push_back(file.path);
    }
    record << "   Совпадают с перечнем: " << matching << " из " << manifest.entries.size()
           << "; не совпадают, отсутствуют, лишние или не проверены: " << faults.size() << ".\n";

    // The count of cases that gave no expected answer can differ from the number of failures
    // listed. With 3 cases all passed and an expected answer for a fourth id, it is 0 while one
    // failure follows.
    record << "\n2. КОНТРОЛЬНЫЕ ПРИМЕРЫ (" << Shown(casesPath) << ")\n"
           << "   Примеров: " << answers.cases << "; дали ожидаемый ответ: " << answers.passed
           << "; не дали: " << answers.cases - answers.passed << ".\n";
    for (const CaseFailure& failure : answers.failures)
        record << "   " << failure.id << ": " << failure.difference << '\n';

    // Each condition is needed: an empty list of failures does not prove that every case passed,
    // since cases that repeat an id lower only `passed`.
    const bool passed = listIsSealed && faults.empty() && answers.failures.empty() &&
                        answers.passed == answers.cases && answers.cases > 0;
    if (passed) {
        record << "\nЗАКЛЮЧЕНИЕ: ПРОВЕРКА ПРОЙДЕНА. Перечень файлов тот, с которым собрана эта "
                  "версия; файлы установки совпадают с ним (все, "
               << manifest.entries.size() << "), лишних файлов нет; контрольные примеры дали "
               << "ожидаемые ответы (все, " << answers.cases << ").\n";
    } else {
        record << "\nЗАКЛЮЧЕНИЕ: ПРОВЕРКА НЕ ПРОЙДЕНА.";
        // The reasons are independent, so one record can give several of them.
        if (!listIsSealed) {
            record << " Перечень файлов не тот, с которым собрана эта версия: файлы сверены с "
                      "подменённым перечнем, и совпадение с ним ничего не доказывает.";
        }
        if (!faults.empty()) {
            record << " Не совпадают с перечнем, отсутствуют, лишние или не проверены файлы: "
                   << faults.size() << '.';
        }
        if (!answers.failures.empty())
            record << " Расхождений в контрольных примерах: " << answers.failures.size() << '.';
        record << " Не пользуйтесь программой для экспертиз, пока причина не устранена и "
                  "проверка не пройдена (руководство пользователя, глава «Проверка "
                  "установки»).\n";
    }
    record << "\nПроверку провёл: ______________________  Подпись: __________  Дата: __________\n";
    return passed ? 0 : 1;
}

}  // namespace vertebra
