/*
 * Carries out signing and verifying for the command line and turns the library's answers into text
 * and exit codes. SignCommand fills a SigningKey, taking the password of a PKCS#12 file from a
 * password file or the terminal, and hands it to SignFile. VerifyCommand prints what
 * CheckSignature found. Findings go to out, while the reasons for exit code 2 go to err.
 */
#include "tools/SignatureCommands.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <vector>

#include "signature/DetachedSignature.h"
#include "tools/PasswordPrompt.h"

namespace vertebra {
namespace {

// One byte more than this is asked for, so that a file of exactly 4096 bytes can be told from a
// longer one.
constexpr std::size_t MaxPasswordFileBytes = 4096;

// The password file's first line, without its line end; the file's bytes are wiped after.
std::optional<Secret> ReadPasswordFile(const std::filesystem::path& path, std::string& error) {
    // Unbuffered: the stream's own buffer would keep a copy of the password after it is freed.
    std::ifstream in;
    // This has to come before open, since the library may ignore a buffer change on an open file.
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(path, std::ios::binary);
    if (!in) {
        error = "the password file " + path.string() + " cannot be read";
        return std::nullopt;
    }
    std::vector<char> bytes(MaxPasswordFileBytes + 1, '\0');
    // A file shorter than the buffer sets the stream's eof and fail bits, which is the usual case
    // here. That is why only bad() is taken as a read error below and gcount gives the size.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::size_t size = static_cast<std::size_t>(in.gcount());
    std::optional<Secret> password;
    if (in.bad()) {
        error = "the password file " + path.string() + " cannot be read";
    } else if (size > MaxPasswordFileBytes) {
        error = "the password file " + path.string() + " is longer than a password";
    } else {
        // Stops at either line end character, so "abc" followed by CR LF gives three characters.
        // An empty file gives an empty password, which is not the same as nothing.
        std::size_t length = 0;
        while (length < size && bytes[length] != '\n' && bytes[length] != '\r')
            ++length;
        password.emplace(std::string_view(bytes.data(), length));
    }
    // All three outcomes pass through here, so the bytes of a file refused as too long are wiped
    // too. It must stay after the password is made from them.
    WipeMemory(bytes.data(), bytes.size());
    return password;
}

// UTC as "2026-12-14 09:50:00 UTC", by the civil calendar's arithmetic: no C library's time
// zone or locale plays a part.
std::string TimeText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // floor rounds towards the past, where a plain cast would round towards zero. One second
    // before 1970 thus falls on 1969-12-31 at 23:59:59, and the time of day is never negative.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto days = floor<std::chrono::days>(seconds);
    const year_month_day date{days};
    const hh_mm_ss clock{seconds - days};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld UTC",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long>(clock.hours().count()),
                  static_cast<long>(clock.minutes().count()),
                  static_cast<long>(clock.seconds().count()));
    return text;
}

const char* YesNo(bool yes) {
    return yes ? "yes" : "no";
}

}  // namespace

int SignCommand(const SignArguments& arguments, std::ostream& out, std::ostream& err) {
    SigningKey key;
    key.pkcs12 = arguments.pkcs12;
    key.thumbprint = arguments.thumbprint;
    // Without a PKCS#12 file no password is asked for, and the key goes to SignFile with the
    // thumbprint and an empty path.
    if (!arguments.pkcs12.empty()) {
        std::string error;
        std::optional<Secret> password;
        if (arguments.passwordFile) {
            password = ReadPasswordFile(*arguments.passwordFile, error);
        } else {
            password = AskPassword("Password of " + arguments.pkcs12.string() + ": ");
            if (!password) error = "no terminal to ask the key's password on: give --password-file";
        }
        // Either way of getting the password may come back with nothing, and error then holds the
        // reason. Returning here means SignFile is not called without the password.
        if (!password) {
            err << "vertebra-grade: " << arguments.file.string() << " was not signed: " << error
                << '\n';
            return 2;
        }
        key.password = std::move(*password);
    }
    const std::filesystem::path signature = SignatureFileOf(arguments.file);
    const SignOutcome outcome = SignFile(arguments.file, signature, key);
    if (!outcome.written) {
        err << "vertebra-grade: " << arguments.file.string() << " was not signed: " << outcome.error
            << '\n';
        return 2;
    }
    out << "signed: " << arguments.file.string() << '\n'
        << "signature: " << signature.string() << '\n'
        << "signer: " << outcome.signer.subject << '\n'
        << "issuer: " << outcome.signer.issuer << '\n'
        << "serial: " << outcome.signer.serial << '\n'
        << "algorithm: " << outcome.algorithm << '\n';
    return 0;
}

int VerifyCommand(const std::filesystem::path& file,
                  const std::optional<std::filesystem::path>& signature,
                  const std::vector<std::filesystem::path>& caFiles, std::ostream& out,
                  std::ostream& err) {
    // The default comes from SignatureFileOf, as in SignCommand, so a file signed here is found
    // again without naming its signature.
    const std::filesystem::path signatureFile = signature ? *signature : SignatureFileOf(file);
    const SignatureCheck check = CheckSignature(file, signatureFile, TrustAnchors{caFiles});
    out << "file: " << file.string() << '\n' << "signature: " << signatureFile.string() << '\n';
    // The reasons go to err, but the result line still goes to out, so a script finds a last line
    // starting with "result: " for each of the three exit codes.
    if (check.status == SignatureCheck::Status::NothingToCheck) {
        for (const std::string& problem : check.problems)
            err << "vertebra-grade: nothing to check: " << problem << '\n';
        out << "result: nothing to check\n";
        return 2;
    }
    // An empty subject means there is no signer to describe, so the whole block is left out; the
    // problems and the result still follow.
    if (!check.signer.subject.empty()) {
        out << "signer: " << check.signer.subject << '\n'
            << "issuer: " << check.signer.issuer << '\n'
            << "serial: " << check.signer.serial << '\n'
            << "algorithm: " << check.algorithm << '\n'
            << "signing time: "
            << (check.signingTime ? TimeText(*check.signingTime) +
                                        " (the signer's clock, not a trusted time stamp)"
                                  : std::string("none"))
            << '\n'
            << "matches the file: " << YesNo(check.matches) << '\n'
            << "certificate valid at the signing time: " << YesNo(check.certificateValid) << '\n'
            << "chains to a trusted root: " << YesNo(check.trusted)
            << (caFiles.empty() ? " (the system's roots)" : " (the certificates given with --ca)")
            << '\n';
    }
    // Here the problems belong to the findings and go to out, unlike those of a check that could
    // not be made.
    for (const std::string& problem : check.problems)
        out << "problem: " << problem << '\n';
    // Any status other than Valid gives 1 here, as NothingToCheck has already returned 2.
    const bool valid = check.status == SignatureCheck::Status::Valid;
    out << "result: " << (valid ? "valid" : "NOT VALID") << '\n';
    return valid ? 0 : 1;
}

}  // namespace vertebra
