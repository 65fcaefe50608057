// GUID texts, BSTR allocation and the VARIANT subset.
#include "base/com/com.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/cp1252.h"

namespace vexa::com {

// The text is 38 characters, which with the closing zero fits the 40-byte buffer. Hex digits are
// upper case, and the first two bytes of Data4 form the fourth group.
std::string GuidToString(REFGUID g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

namespace {
// Gives -1 for anything that is no hex digit, a dash included, which is how GuidFromString notices
// a dash in the middle of a byte.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Accepts only the braced form, in either letter case. The bytes are collected on the side and
// `out` is written after the last check, so a bad text leaves it unchanged.
bool GuidFromString(std::string_view t, GUID& out) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (t.size() != 38 || t.front() != '{' || t.back() != '}') return false;
  if (t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-') return false;
  std::uint8_t bytes[16];
  int n = 0;
  for (std::size_t i = 1; i < 37; ++i) {
    if (t[i] == '-') continue;
    const int hi = HexDigit(t[i]);
    // The bound keeps the closing brace from being read as a second digit.
    const int lo = i + 1 < 37 ? HexDigit(t[i + 1]) : -1;
    if (hi < 0 || lo < 0 || n >= 16) return false;
    bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
    ++i;
  }
  // Catches extra dashes that the loop skipped: two of them in place of one byte's digits leave
  // only 15 bytes.
  if (n != 16) return false;
  out.Data1 =
      (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  out.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  out.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(out.Data4, bytes + 8, 8);
  return true;
}

namespace {
std::atomic<BstrAllocator> g_allocator{nullptr};
}

// Returns the allocator that was set before, so a caller can put it back; null selects malloc.
// Blocks are released with std::free, so a replacement must hand out memory that free accepts.
BstrAllocator SetBstrAllocator(BstrAllocator allocator) { return g_allocator.exchange(allocator); }

}  // namespace vexa::com

// --- BSTR -----------------------------------------------------------------
// Block layout: [uint32 byte length][characters][char16_t 0]; the BSTR points
// at the first character.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // The largest length is 2147483643 characters, or 4294967286 bytes. With the prefix and
  // terminator that makes 4294967292, so the prefix and the whole block size still fit in 32 bits.
  constexpr std::uint64_t kMaxChars = (std::numeric_limits<std::uint32_t>::max() - 8) / sizeof(OLECHAR);
  if (length > kMaxChars) return nullptr;
  const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
  // For "ab" this is 4 + 4 + 2 = 10 bytes, and the prefix holds 4: the terminator is allocated but
  // not counted.
  const std::size_t total = sizeof(std::uint32_t) + bytes + sizeof(OLECHAR);
  vexa::com::BstrAllocator alloc = vexa::com::g_allocator.load();
  void* block = alloc ? alloc(total) : std::malloc(total);
  if (!block) return nullptr;
  const std::uint32_t prefix = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &prefix, sizeof prefix);
  auto* chars = reinterpret_cast<OLECHAR*>(static_cast<char*>(block) + sizeof(std::uint32_t));
  // Without a text the characters are zeroed, so null with length 0 gives a real empty string and
  // not a null BSTR.
  if (text)
    std::memcpy(chars, text, bytes);
  else
    std::memset(chars, 0, bytes);
  chars[length] = 0;
  return chars;
}

// Null stays null, and the copy ends at the first zero. Texts with zeros inside must go through
// SysAllocStringLen.
BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  UINT n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, n);
}

// Steps back over the length prefix to the address the allocator gave out, so it must get only
// null or a pointer that SysAllocStringLen returned.
void SysFreeString(BSTR bstr) {
  if (bstr) std::free(reinterpret_cast<char*>(bstr) - sizeof(std::uint32_t));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  std::uint32_t prefix;
  std::memcpy(&prefix, reinterpret_cast<const char*>(bstr) - sizeof prefix, sizeof prefix);
  return prefix;
}

// The prefix counts bytes, so "ab" has 4 there and 2 here; null counts as 0.
UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }

namespace vexa::com {

BSTR BstrFromUtf16(std::u16string_view text) {
  // Without this check the cast would wrap a huge size and quietly give a shortened string.
  if (text.size() > std::numeric_limits<UINT>::max()) return nullptr;
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}
BSTR BstrFromCp1252(std::string_view text) { return BstrFromUtf16(Cp1252ToUtf16(text)); }

// Null and empty both become an empty string. The length comes from the prefix, so zeros inside
// the text survive.
std::u16string BstrToUtf16(BSTR bstr) {
  if (!bstr) return {};
  return std::u16string(bstr, SysStringLen(bstr));
}
std::string BstrToCp1252(BSTR bstr) { return Utf16ToCp1252(BstrToUtf16(bstr)); }

BSTR BstrFromUtf8(std::string_view text) { return BstrFromUtf16(Utf8ToUtf16(text)); }

std::string BstrToUtf8(BSTR bstr) { return Utf16ToUtf8(BstrToUtf16(bstr)); }

}  // namespace vexa::com

// --- VARIANT --------------------------------------------------------------
void VariantInit(VARIANT* v) {
  // Overwrites without freeing, so it is for fresh variants; one that may own a string needs
  // VariantClear, or the string leaks.
  if (!v) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_R8:
    case VT_BOOL:
    // A by-reference string belongs to someone else: the pointer is dropped and the string is not
    // freed.
    case VT_BYREF | VT_BSTR: break;
    // An unsupported type is left exactly as it was, since its contents might own something.
    default: return DISP_E_BADVARTYPE;
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (dest == src) return S_OK;
  VARIANT copy = *src;
  // The string is duplicated before `dest` is touched, so running out of memory leaves `dest`
  // intact. A null string stays null, and a by-reference one copies only the pointer.
  if (src->vt == VT_BSTR && src->bstrVal) {
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  }
  const HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    if (copy.vt == VT_BSTR) SysFreeString(copy.bstrVal);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

namespace {

// A numeric view of a variant: the value as a double, or a failure.
HRESULT AsDouble(const VARIANT& v, double& out) {
  switch (v.vt) {
    case VT_EMPTY: out = 0; return S_OK;
    case VT_I2: out = v.iVal; return S_OK;
    case VT_I4: out = v.lVal; return S_OK;
    case VT_I8: out = static_cast<double>(v.llVal); return S_OK;
    case VT_R8: out = v.dblVal; return S_OK;
    // True is -1, the number behind VARIANT_TRUE.
    case VT_BOOL: out = v.boolVal ? -1.0 : 0.0; return S_OK;
    case VT_BSTR:
    case VT_BYREF | VT_BSTR: return DISP_E_TYPEMISMATCH;
    default: return DISP_E_BADVARTYPE;
  }
}

// Rounds half to even and checks the range of the target type.
HRESULT ToInteger(const VARIANT& v, double lo, double hi, LONGLONG& out) {
  // A 64-bit value goes through double only for the range test. Converting it would lose digits
  // above 2^53: 9007199254740993 would come out as 9007199254740992.
  if (v.vt == VT_I8) {
    if (static_cast<double>(v.llVal) < lo || static_cast<double>(v.llVal) > hi) return DISP_E_OVERFLOW;
    out = v.llVal;
    return S_OK;
  }
  double d;
  const HRESULT hr = AsDouble(v, d);
  if (FAILED(hr)) return hr;
  // NaN compares false with both limits, so the range check below would let it through to a cast
  // with undefined behaviour.
  if (std::isnan(d)) return DISP_E_OVERFLOW;
  const double r = std::nearbyint(d);  // the default rounding mode: half to even
  // The range is checked after rounding: for VT_I2, 32767.4 becomes 32767 and fits, while 32767.5
  // becomes 32768 and overflows.
  if (r < lo || r > hi) return DISP_E_OVERFLOW;
  out = static_cast<LONGLONG>(r);
  return S_OK;
}

}  // namespace

// The result is built completely before `dest` is cleared, so a failed conversion keeps the old
// value and `dest` may be the same variant as `src`.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT /*flags*/, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  VARIANT result;
  VariantInit(&result);
  result.vt = vt;
  switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_I8: {
      const double lo = vt == VT_I2 ? -32768.0 : vt == VT_I4 ? -2147483648.0 : -9223372036854775808.0;
      // The 64-bit limit is the largest double below 2^63. Written as 2^63 - 1 it would round up
      // to 2^63, and a double of that size would pass the check and overflow the cast.
      const double hi = vt == VT_I2 ? 32767.0 : vt == VT_I4 ? 2147483647.0 : 9223372036854774784.0;
      LONGLONG n = 0;
      const HRESULT hr = ToInteger(*src, lo, hi, n);
      if (FAILED(hr)) return hr;
      if (vt == VT_I2)
        result.iVal = static_cast<SHORT>(n);
      else if (vt == VT_I4)
        result.lVal = static_cast<LONG>(n);
      else
        result.llVal = n;
      break;
    }
    case VT_R8: {
      const HRESULT hr =
          src->vt == VT_I8 ? (result.dblVal = static_cast<double>(src->llVal), S_OK) : AsDouble(*src, result.dblVal);
      if (FAILED(hr)) return hr;
      break;
    }
    case VT_BOOL: {
      double d;
      const HRESULT hr = AsDouble(*src, d);
      if (FAILED(hr)) return hr;
      // Nothing is rounded first, so 0.4 is true as well.
      result.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    }
    case VT_BSTR: {
      // Only borrowed from the source. It stays null for an empty variant or a null string, and
      // the allocation below then makes an empty string of it.
      BSTR from = nullptr;
      if (src->vt == VT_BSTR)
        from = src->bstrVal;
      else if (src->vt == (VT_BYREF | VT_BSTR))
        from = src->pbstrVal ? *src->pbstrVal : nullptr;
      else if (src->vt != VT_EMPTY)
        return DISP_E_TYPEMISMATCH;
      result.bstrVal = SysAllocStringLen(from, SysStringLen(from));
      if (!result.bstrVal) return E_OUTOFMEMORY;
      break;
    }
    default: return DISP_E_BADVARTYPE;
  }
  const HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    // `dest` could not be cleared, so the new string has no owner and must be freed here.
    VariantClear(&result);
    return hr;
  }
  *dest = result;
  return S_OK;
}
