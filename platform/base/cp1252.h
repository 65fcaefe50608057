// CP-1252 text: conversion to and from UTF-8 and UTF-16, and letter case.
//
// The engine and the files of the system speak CP-1252 bytes. The five byte
// values that CP-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to
// the C1 control code points of the same number, as Windows does, so that
// every byte survives a round trip.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vexa {

char16_t Cp1252ToUnicode(unsigned char byte);
// Returns false when the code point has no CP-1252 byte.
bool UnicodeToCp1252(char32_t cp, unsigned char& byte);

std::u16string Cp1252ToUtf16(std::string_view text);
// Characters without a CP-1252 byte become '?'.
std::string Utf16ToCp1252(std::u16string_view text);
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

// UTF-8 <-> UTF-16; malformed input and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

char Cp1252Upper(char c);
char Cp1252Lower(char c);
std::string Cp1252UpperCopy(std::string_view text);
std::string Cp1252LowerCopy(std::string_view text);
// Cp1252Upper and Cp1252Lower of every byte, indexed by the byte as
// unsigned char: a loop over many characters looks them up.
const std::array<char, 256>& Cp1252UpperTable();
const std::array<char, 256>& Cp1252LowerTable();
bool Cp1252IsAlpha(char c);

}  // namespace vexa
