/*
 * Converts text among CP-1252, UTF-8 and UTF-16 and maps the case of CP-1252 letters. Conversions
 * from UTF-8 or UTF-16 run a decoder that hands code points one at a time to a lambda, which
 * encodes them for the target. Malformed input travels that path as a marker value, so each target
 * picks its own replacement: '?' for CP-1252, U+FFFD for the Unicode forms. The per-character case
 * functions also fill the 256-entry tables that whole-string copies use.
 */
#include "cp1252.h"

#include <array>

namespace vexa {
namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Checks nothing, so callers must replace kInvalid first. U+20AC takes the three-byte branch and
// gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Lies above 0x10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Calls `emit` with each code point of the UTF-8 text, kInvalid for every
// malformed sequence.
template <typename Emit>
void DecodeUtf8(std::string_view text, Emit emit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t cp;
    std::size_t len;
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      len = 4;
    } else {
      emit(kInvalid);
      ++i;
      continue;
    }
    // The text ends inside a sequence: one kInvalid stands for all the bytes left.
    if (i + len > text.size()) {
      emit(kInvalid);
      return;
    }
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(text[i + k]);
      if ((cb & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cb & 0x3F);
    }
    if (!ok) {
      // Skips only the lead byte, so what follows is decoded afresh: E2 41 42 gives kInvalid, 'A',
      // 'B'.
      emit(kInvalid);
      ++i;
      continue;
    }
    // Four bytes can carry values past the Unicode limit, and three can carry a surrogate. Either
    // one yields a single kInvalid for the whole sequence.
    emit(cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? kInvalid : cp);
    i += len;
  }
}

// Calls `emit` with each code point of the UTF-16 text; a lone surrogate is kInvalid.
template <typename Emit>
void DecodeUtf16(std::u16string_view text, Emit emit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kInvalid;
    }
    emit(cp);
  }
}

char ToByte(char32_t cp) {
  // UnicodeToCp1252 leaves its output alone on failure, so the '?' stands and the result needs no
  // test. kInvalid ends here too.
  unsigned char b = '?';
  UnicodeToCp1252(cp, b);
  return static_cast<char>(b);
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

// Code points 0x80 to 0x9F go through the table search as well: U+0081 is found there, while
// U+0080 is not and returns false. `byte` is written only on success.
bool UnicodeToCp1252(char32_t cp, unsigned char& byte) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    byte = static_cast<unsigned char>(cp);
    return true;
  }
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::u16string Cp1252ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out += Cp1252ToUnicode(static_cast<unsigned char>(c));
  return out;
}

std::string Utf16ToCp1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  DecodeUtf16(text, [&](char32_t cp) { out += ToByte(cp); });
  return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  DecodeUtf8(text, [&](char32_t cp) { out += ToByte(cp); });
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  DecodeUtf8(text, [&](char32_t cp) {
    // Must come before the range test below, or the marker would be split into a bogus surrogate
    // pair.
    if (cp == kInvalid) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // 0x1F600 becomes 0xF600, whose upper bits 0x3D give D83D and lower bits 0x200 give DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  });
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  DecodeUtf16(text, [&](char32_t cp) { AppendUtf8(out, cp == kInvalid ? 0xFFFD : cp); });
  return out;
}

char Cp1252Upper(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  // Accented letters sit 32 apart, as in ASCII: 0xE9 becomes 0xC9. 0xF7 is the division sign, not
  // a letter.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
  // These four letters have their capitals at other distances, in the 0x80 to 0x9F block.
  switch (b) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
  }
}

char Cp1252Lower(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
  // 0xD7 is the multiplication sign, the counterpart of 0xF7 in Cp1252Upper.
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
  switch (b) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
  }
}

namespace {

// Taking the function as a template argument lets one loop build both tables.
template <char (*Map)(char)>
std::array<char, 256> CaseTable() {
  std::array<char, 256> table{};
  for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = Map(static_cast<char>(b));
  return table;
}

std::string MappedCopy(std::string_view text, const std::array<char, 256>& map) {
  std::string out(text);
  // Without the cast, a signed char such as 0xE9 would index outside the table.
  for (char& c : out) c = map[static_cast<unsigned char>(c)];
  return out;
}

}  // namespace

const std::array<char, 256>& Cp1252UpperTable() {
  // Built on the first call, once even when threads race, so the returned reference stays good
  // afterwards.
  static const std::array<char, 256> upper = CaseTable<Cp1252Upper>();
  return upper;
}

const std::array<char, 256>& Cp1252LowerTable() {
  static const std::array<char, 256> lower = CaseTable<Cp1252Lower>();
  return lower;
}

std::string Cp1252UpperCopy(std::string_view text) { return MappedCopy(text, Cp1252UpperTable()); }

std::string Cp1252LowerCopy(std::string_view text) { return MappedCopy(text, Cp1252LowerTable()); }

bool Cp1252IsAlpha(char c) {
  // A byte that case mapping changes is a letter. The four listed bytes are letters without a case
  // partner in the code page, so they must be named.
  return Cp1252Upper(c) != Cp1252Lower(c) || static_cast<unsigned char>(c) == 0xDF ||
         static_cast<unsigned char>(c) == 0xAA || static_cast<unsigned char>(c) == 0xBA ||
         static_cast<unsigned char>(c) == 0xB5;
}

}  // namespace vexa
