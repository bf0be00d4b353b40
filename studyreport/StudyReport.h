#pragma once

// What the study's report module is given, and the one function it exports. The module is
// loaded at run time (tools/StudyReportModule.h), so that the counting needs no Qt; it draws the
// values it is given and computes none of them.

#include <filesystem>
#include <string>

#include "study/Study.h"

namespace vertebra {

struct StudyReportRequest {
    std::filesystem::path output;  // the PDF to write; replaced whole or left as it was
    std::string inputName;         // the input file as the researcher named it
    std::string inputSha256;       // its bytes' digest
    std::string program;           // "vertebra-grade 1.0.0"
    std::string tableSha256;  // the table of bounds' digest, as the installation check gives it
    std::string qtPlatform;   // the Qt platform plugin that needs no display on this system
    std::filesystem::path programFolder;  // where the running program is
    bool decimalComma = false;
    StudyCounts counts;
    StudyTables tables;  // as standard output has them
};

// The module's export: writes the report as PDF/A-1b; `error` is left empty, or says why no file
// was written. It throws nothing.
using WriteStudyReportFunction = void (*)(const StudyReportRequest& request, std::string& error);
inline constexpr const char* WriteStudyReportSymbol = "VertebraWriteStudyReport";

}  // namespace vertebra
