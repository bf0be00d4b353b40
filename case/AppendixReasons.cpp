// What the window and the batch tool say of an appendix read or refused, and which files are
// taken for appendices: apart from the reading itself, so that a program can say it without
// linking the PDF library.

#include <string>

#include "case/AppendixFile.h"

namespace vertebra {

std::string AppendixReadResult::Reason() const {
    switch (problem) {
        case AppendixProblem::None:
            return std::string();
        case AppendixProblem::Unreadable:
            return "файл не удалось прочитать";
        case AppendixProblem::TooLarge:
            return "файл слишком велик для приложения";
        case AppendixProblem::NotPdf:
            return "файл не является PDF";
        case AppendixProblem::Damaged:
            return "PDF повреждён или обрезан";
        case AppendixProblem::Encrypted:
            return "PDF защищён паролем";
        case AppendixProblem::NoCase:
            return "в PDF нет сохранённого случая этой программы";
        case AppendixProblem::NoReader:
            return "программа не может читать PDF: " + detail;
        case AppendixProblem::Case:
            break;
    }
    switch (caseProblem) {
        case CaseProblem::NewerFormat:
            return "случай записан более новой версией программы, версия формата " + detail;
        case CaseProblem::WrongCount:
            return "в сохранённом случае не шестнадцать размеров, а " + detail;
        case CaseProblem::NoCase:
            return "в PDF нет сохранённого случая этой программы";
        case CaseProblem::NotXml:
        case CaseProblem::Malformed:
        case CaseProblem::None:
            break;
    }
    return "сохранённый случай повреждён: " + detail;
}

bool IsAppendixName(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".pdf";
}

}  // namespace vertebra
