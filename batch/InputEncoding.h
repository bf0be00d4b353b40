#pragma once

#include <cstddef>
#include <string>

namespace vertebra {

// The batch input's bytes as UTF-8 text. A spreadsheet saves a table as "CSV UTF-8" (a byte-order
// mark, then UTF-8) or, with Russian settings, as plain "CSV" in Windows-1251, and the two cannot
// be told apart by the file's name; so the bytes are looked at all at once:
//
//   valid UTF-8, with or without a byte-order mark -> Utf8, the text is the bytes as they are
//   "Ёж;№1" in Windows-1251 (A8 E6 3B B9 31)        -> Windows1251, "Ёж;№1" in UTF-8, and
//                                                     invalidLine 1: the line of the first byte
//                                                     that is not UTF-8
//   a UTF-16 byte-order mark (FF FE or FE FF) first -> Utf16 and no text: neither reading would
//                                                     give the table, and the caller refuses it
//
// Valid UTF-8 is RFC 3629's: no overlong forms, no surrogates, nothing above U+10FFFF. Every
// Windows-1251 byte becomes one character, 0x98, which that code page leaves unused, U+0098,
// so that no byte is lost; a UTF-8 byte-order mark before them is left out. Line ends, and the
// byte-order mark of valid UTF-8, are left for the reader.
// It never throws but for std::bad_alloc, and takes time linear in the input's length.
enum class InputEncoding { Utf8, Windows1251, Utf16 };

struct DecodedInput {
    InputEncoding encoding;
    std::string text;
    std::size_t invalidLine;  // from 1 for Windows1251, otherwise 0
};

DecodedInput DecodeInput(std::string bytes);

}  // namespace vertebra
