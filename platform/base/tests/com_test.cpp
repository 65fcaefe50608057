/*
 * Pins down the values and layouts COM code relies on: HRESULT codes and type sizes, GUID text,
 * the memory layout and conversions of BSTR, and the converting, copying and clearing of VARIANT.
 * The tests stand alone except for the BSTR allocator, which is shared state that one test swaps
 * and has to put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/com/com.h"

using vexa::com::Bstr;

namespace {

TEST(ComTest, HresultCodesCarryTheWindowsValues) {
  EXPECT_EQ(static_cast<std::uint32_t>(E_NOINTERFACE), 0x80004002u);
  EXPECT_EQ(static_cast<std::uint32_t>(E_OUTOFMEMORY), 0x8007000Eu);
  EXPECT_EQ(static_cast<std::uint32_t>(CLASS_E_CLASSNOTAVAILABLE), 0x80040111u);
  EXPECT_EQ(static_cast<std::uint32_t>(DISP_E_UNKNOWNNAME), 0x80020006u);
  // S_FALSE is 1. SUCCEEDED looks only at the sign, so it counts as success although it is not
  // S_OK.
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(E_POINTER));
  EXPECT_EQ(sizeof(HRESULT), 4u);
  EXPECT_EQ(sizeof(VARIANT_BOOL), 2u);
  EXPECT_EQ(sizeof(GUID), 16u);
}

TEST(ComTest, GuidTextRoundTripsAndRejectsMalformedText) {
  // The last eight bytes print in order, the first two as a group of their own: 0x82, 0x93 become
  // "8293".
  const GUID g = {0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
  const std::string text = vexa::com::GuidToString(g);
  EXPECT_EQ(text, "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
  GUID back{};
  // Parsing takes lower-case digits, though GuidToString writes upper-case ones.
  ASSERT_TRUE(vexa::com::GuidFromString("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}", back));
  EXPECT_EQ(back, g);
  // In turn: empty, no braces, a G that is no hex digit, the first dash one place late, and no
  // closing brace.
  for (const char* bad : {"", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}",
                          "{0A1B2C3D4-E5F-6071-8293-A4B5C6D7E8F9}", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"})
    EXPECT_FALSE(vexa::com::GuidFromString(bad, back)) << bad;
}

TEST(ComTest, BstrHasAByteLengthPrefixAndATerminator) {
  BSTR b = SysAllocString(u"h\u00e9llo");
  ASSERT_NE(b, nullptr);
  // The length counts UTF-16 units without the terminator: five units, the accented letter being
  // one, make ten bytes.
  EXPECT_EQ(SysStringLen(b), 5u);
  EXPECT_EQ(SysStringByteLen(b), 10u);
  std::uint32_t prefix = 0;
  std::memcpy(&prefix, reinterpret_cast<char*>(b) - 4, 4);
  EXPECT_EQ(prefix, 10u);
  EXPECT_EQ(b[5], u'\0');
  SysFreeString(b);

  // Embedded zeros count; a null source gives zeroed characters.
  b = SysAllocStringLen(u"a\0b", 3);
  // The length comes from the prefix, so the zero in the middle does not end the string.
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(b[2], u'b');
  SysFreeString(b);
  b = SysAllocStringLen(nullptr, 4);
  EXPECT_EQ(SysStringLen(b), 4u);
  EXPECT_EQ(b[0], u'\0');
  SysFreeString(b);

  // A null BSTR reads as empty everywhere.
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
  EXPECT_EQ(vexa::com::BstrToUtf8(nullptr), "");
}

TEST(ComTest, BstrConvertsToAndFromCp1252AndUtf8) {
  Bstr fromAnsi = Bstr::FromCp1252("caf\xE9 \x80");  // é and the euro sign
  EXPECT_EQ(vexa::com::BstrToUtf16(fromAnsi.get()), u"caf\u00e9 \u20ac");
  EXPECT_EQ(fromAnsi.utf8(), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(fromAnsi.cp1252(), "caf\xE9 \x80");
  Bstr astral = Bstr::FromUtf8("\xF0\x9F\x98\x80!");
  // U+1F600 takes two UTF-16 units, so the length is 2 + 1 = 3, yet it turns into a single "?" in
  // cp1252.
  EXPECT_EQ(SysStringLen(astral.get()), 3u);  // a surrogate pair and "!"
  EXPECT_EQ(astral.utf8(), "\xF0\x9F\x98\x80!");
  EXPECT_EQ(astral.cp1252(), "?!");
  Bstr broken = Bstr::FromUtf8("a\xC3");
  EXPECT_EQ(vexa::com::BstrToUtf16(broken.get()), u"a\uFFFD");
}

void* FailingAllocator(std::size_t) { return nullptr; }

TEST(ComTest, AFailingAllocatorGivesANullBstr) {
  // Until the old allocator is put back, allocations fail with null; leaving it in place would
  // break the tests that run afterwards.
  auto old = vexa::com::SetBstrAllocator(&FailingAllocator);
  EXPECT_EQ(SysAllocString(u"x"), nullptr);
  EXPECT_EQ(vexa::com::BstrFromCp1252("x"), nullptr);
  vexa::com::SetBstrAllocator(old);
  BSTR b = SysAllocString(u"x");
  EXPECT_NE(b, nullptr);
  SysFreeString(b);
}

// Initialises the variant and then sets only the tag, so the caller must fill the matching union
// member before using it.
VARIANT Make(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

// Halves go to the even neighbour (2.5 to 2, 3.5 to 4), and the range is checked after rounding:
// 32767.4 becomes 32767 and fits VT_I2, 32768 does not. NaN counts as overflow, and any nonzero
// number, even 0.1, is true, which is -1.
TEST(ComTest, VariantNumbersConvertWithWindowsRoundingAndRanges) {
  struct Case {
    double in;
    VARTYPE to;
    HRESULT hr;
    double out;
  };
  const Case cases[] = {
      {2.5, VT_I2, S_OK, 2},
      {3.5, VT_I2, S_OK, 4},
      {-2.5, VT_I4, S_OK, -2},
      {32767.4, VT_I2, S_OK, 32767},
      {32768, VT_I2, DISP_E_OVERFLOW, 0},
      {-32768, VT_I2, S_OK, -32768},
      {3e9, VT_I4, DISP_E_OVERFLOW, 0},
      {NAN, VT_I4, DISP_E_OVERFLOW, 0},
      {0.1, VT_BOOL, S_OK, -1},
      {0, VT_BOOL, S_OK, 0},
  };
  for (const Case& c : cases) {
    VARIANT src = Make(VT_R8), dst = Make(VT_EMPTY);
    src.dblVal = c.in;
    EXPECT_EQ(VariantChangeType(&dst, &src, 0, c.to), c.hr) << c.in;
    // After a failure there is no converted value to compare.
    if (c.hr != S_OK) continue;
    EXPECT_EQ(dst.vt, c.to);
    // Reads the union member that belongs to the target type; the others do not hold the result.
    const double got = c.to == VT_I2 ? dst.iVal : c.to == VT_I4 ? dst.lVal : dst.boolVal;
    EXPECT_EQ(got, c.out) << c.in;
  }
  VARIANT b = Make(VT_BOOL), d = Make(VT_EMPTY);
  b.boolVal = VARIANT_TRUE;
  ASSERT_EQ(VariantChangeType(&d, &b, 0, VT_R8), S_OK);
  EXPECT_EQ(d.dblVal, -1.0);
}

TEST(ComTest, VariantStringsCopyAndReadThroughReferences) {
  Bstr text = Bstr::FromUtf8("abc");
  // The variant points at this local, not at the characters, so it must outlive byRef; text keeps
  // ownership of the string.
  BSTR slot = text.get();
  VARIANT byRef = Make(VT_BYREF | VT_BSTR);
  byRef.pbstrVal = &slot;
  VARIANT copy = Make(VT_EMPTY);
  ASSERT_EQ(VariantChangeType(&copy, &byRef, 0, VT_BSTR), S_OK);
  // The copy must be a separate string, because clearing the variant frees it while text still
  // owns the first one.
  EXPECT_NE(copy.bstrVal, text.get());
  EXPECT_EQ(vexa::com::BstrToUtf8(copy.bstrVal), "abc");
  VARIANT again = Make(VT_EMPTY);
  ASSERT_EQ(VariantCopy(&again, &copy), S_OK);
  EXPECT_NE(again.bstrVal, copy.bstrVal);
  // Source and target are the same variant, so the old string must not be freed before it has been
  // read.
  EXPECT_EQ(VariantChangeType(&again, &again, 0, VT_BSTR), S_OK);  // in place
  EXPECT_EQ(vexa::com::BstrToUtf8(again.bstrVal), "abc");
  VARIANT n = Make(VT_EMPTY);
  EXPECT_EQ(VariantChangeType(&n, &copy, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(copy.vt, VT_EMPTY);
  EXPECT_EQ(VariantClear(&again), S_OK);
  EXPECT_EQ(VariantClear(&byRef), S_OK);  // a reference is not the variant's to free
  EXPECT_EQ(vexa::com::BstrToUtf8(text.get()), "abc");
}

}  // namespace
