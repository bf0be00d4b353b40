#pragma once

// The check a bureau's quality manager runs after installing the program and after every update,
// and the dated record it writes for the bureau's files:
//
// - the file list itself against the digest sealed into the checker when the installation was
//   made, so that a changed file with the list rewritten to match cannot pass;
// - every file of the installation against that list (a digest a file), and no file besides
//   them in the folders that are the installation's own. The checker is no file of the list (it
//   holds the list's digest): the record gives its own digest, for the release's list of
//   checkers' digests (vertebra-grade.sha256, covered by the release's SHA256SUMS);
// - the known answers: cases with answers derived from the published table, graded by the same
//   code the programs grade with, compared with those answers.
//
// It only reads. A check that could not be made is never reported as passed.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertebra {

// Where an installation keeps what the check reads.
struct InstallationLayout {
    std::filesystem::path root;        // the installation's folder; the file list counts from it
    std::filesystem::path validation;  // the folder of the file list and the known answers
    // Folders under root that hold the installation's files and nothing else: a file there that
    // the list does not name is reported.
    std::vector<std::filesystem::path> ownFolders;
};

// Why something could not be read: in English for standard error, in Russian for the record.
struct Problem {
    std::string english;
    std::string russian;
    bool empty() const { return english.empty(); }
};

// The files the check reads in the validation folder.
inline constexpr std::string_view ManifestFile = "manifest.sha256";
inline constexpr std::string_view KnownAnswersFile = "known-answers.txt";
inline constexpr std::string_view ExpectedAnswersFile = "known-answers.expected.tsv";

// The layout of the installation that holds `program`, given where an installation puts its
// programs, its validation folder and its own folders relative to its folder.
InstallationLayout LayoutOfInstallation(const std::filesystem::path& program);

// The file list, as sha256sum writes it: a line a file, "<64 small hex digits>  <path>", the
// path relative to the installation's folder with "/" between its parts; LF or CR LF.
//
//   "ba78...15ad  bin/vertebra\n"   -> {"ba78...15ad", "bin/vertebra"}
//
// Refused, with `error` naming the line: any other form, an absolute path, a path with "." or
// ".." or an empty part, a backslash or a colon in it, a file named twice, and a list that
// names no file at all.
//   "line 2: not \"<SHA-256 in 64 small hex digits>  <file>\""
//   "line 1: the file \"/etc/passwd\" has an absolute path"           "it names no file"
struct ManifestEntry {
    std::string digest;
    std::string path;
};
struct Manifest {
    std::vector<ManifestEntry> entries;
    Problem error;  // empty when the list could be read
};
Manifest ParseManifest(std::string_view text);

// Unsearchable: an own folder, or a folder in it, could not be searched for extra files.
enum class FileState { Matches, Differs, Missing, Extra, Unreadable, Unsearchable };
struct FileResult {
    std::string path;  // as the list names it; for an extra file, relative to the root likewise
    FileState state;
};
// Each listed file in the list's order, then each extra file found in the own folders, in
// path order, then each own folder that could not be searched whole. A link there is extra,
// whatever it points to; `ignored` names a file that is not the installation's (the record
// being written) and is passed over.
std::vector<FileResult> CheckFiles(
    const InstallationLayout& layout, const std::vector<ManifestEntry>& entries,
    const std::function<bool(const std::filesystem::path&)>& ignored = {});

// The known answers: `cases` in the batch tool's input, `expected` what the batch tool prints
// for them with --values. Each case is graded anew and its row compared with the expected row of
// the same id.
struct CaseFailure {
    std::string id;
    std::string difference;  // in Russian: each column that differs, expected and got
};
struct AnswersResult {
    long cases = 0;   // the cases graded
    long passed = 0;  // of them, those whose row is the expected row
    // Each case that failed, and each expected answer without its case, in the expected order.
    std::vector<CaseFailure> failures;
    // The answers are no table of answers, or there is no case at all: nothing was compared.
    Problem error;
};
AnswersResult CheckKnownAnswers(std::string_view cases, std::string_view expected);

// An identifier of the table of bounds built into the program: the SHA-256 of ThresholdTableRows;
// nothing when the system's cryptography refused.
std::optional<std::string> ThresholdTableDigest();

// What the record says of the run besides the results.
struct RecordContext {
    std::string program;  // "vertebra-grade 1.0.0"
    std::string when;     // the date and time, with the offset from UTC
    std::string system;   // the operating system and its version
    // Whether a file is where the record itself goes, so that it is not taken for a stranger.
    std::function<bool(const std::filesystem::path&)> isRecord;
    std::filesystem::path checker;  // the checking program's own file
    // The SHA-256 of the file list, sealed into the checker when the installation was made;
    // nothing in a copy that was never sealed (one run from its build folder).
    std::optional<std::string> sealedListDigest;
};

// Checks the installation and writes the record in Russian to `record`; the reason a check
// could not be made also goes to `errors`. Returns 0 when the file list is the one sealed into
// the checker, every listed file matches, no extra file is found and every case gives its
// expected answer; 1 when the list is another or some file or case does not; 2 when the file
// list, the known answers or the checker cannot be read, or the checker holds no sealed digest.
int WriteValidationRecord(const InstallationLayout& layout, const RecordContext& context,
                          std::ostream& record, std::ostream& errors);

}  // namespace vertebra
