/*
 * Recognises the words for a known sex, and the name of its column, by trimming blanks, lowering
 * the case and comparing whole words. The lowering works on UTF-8 bytes and no locale, so the word
 * literals must be UTF-8 too.
 */
#include "study/KnownSex.h"

#include <array>
#include <string>

#include "batch/BatchGrader.h"

namespace vertebra {

namespace {

// Latin A to Z and Russian А to Я and Ё in lower case; every other byte as it is.
std::string Lowered(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + ('a' - 'A'));
        } else if (c == 0xD0 && i + 1 < out.size()) {
            // The lower-case letters are split over two lead bytes. П (D0 9F) becomes D0 BF under
            // the same lead, while Р (D0 A0) becomes D1 80, so from Р on the lead byte changes as
            // well.
            const unsigned char next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x90 && next <= 0x9F) {  // А to П
                out[i + 1] = static_cast<char>(next + 0x20);
            } else if (next >= 0xA0 && next <= 0xAF) {  // Р to Я
                out[i] = static_cast<char>(0xD1);
                out[i + 1] = static_cast<char>(next - 0x20);
            } else if (next == 0x81) {  // Ё
                out[i] = static_cast<char>(0xD1);
                out[i + 1] = static_cast<char>(0x91);
            }
            ++i;
        }
    }
    return out;
}

// Words must be in lower case, as the text is lowered before it is compared. Both arrays need the
// same length and order, since KnownSexWords pairs them by index. A slot left without a word would
// be an empty view and match an empty field.
constexpr std::array<std::string_view, 5> kMale{"м", "m", "муж", "мужской", "male"};
constexpr std::array<std::string_view, 5> kFemale{"ж", "f", "жен", "женский", "female"};

bool OneOf(std::string_view word, const std::array<std::string_view, 5>& words) {
    for (std::string_view w : words) {
        if (w == word) return true;
    }
    return false;
}

}  // namespace

std::optional<Sex> ReadSex(std::string_view text) {
    const std::string word = Lowered(WithoutBlanks(text));
    if (OneOf(word, kMale)) return Sex::Male;
    if (OneOf(word, kFemale)) return Sex::Female;
    return std::nullopt;
}

std::string KnownSexWords() {
    std::string words;
    for (std::size_t i = 0; i < kMale.size(); ++i) {
        if (i > 0) words += ", ";
        words += std::string(kMale[i]) + ", " + std::string(kFemale[i]);
    }
    return words;
}

bool IsSexColumnName(std::string_view name) {
    const std::string word = Lowered(WithoutBlanks(name));
    return word == "sex" || word == "пол";
}

}  // namespace vertebra
