// A COM-like layer for Linux: the Windows types, codes and calling rules that
// the engine library and its hosts share, without any of Windows itself.
//
// - HRESULT and its codes carry the Windows values, so a code read in a log or
//   compared by a host means what it means on Windows.
// - IUnknown, IClassFactory and IDispatch are abstract classes whose virtual
//   functions come in the Windows vtable order; a host and a library built by
//   the same compiler call each other through those vtables.
// - BSTR is a UTF-16 (char16_t) string with a 4-byte byte-length prefix,
//   allocated and freed only through the Sys* functions below.
// - CoCreateInstance finds an in-process server through the registry store
//   (HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32), loads it and asks its
//   DllGetClassObject. A class is never loaded by file name.
//
// The names are the Windows ones, in the global namespace, so code written
// against them reads like the COM code it stands in for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// --- Basic types ---------------------------------------------------------
using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;
using DOUBLE = double;
using LONG_PTR = std::intptr_t;
using LONGLONG = std::int64_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;
using MEMBERID = DISPID;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using VARIANT_BOOL = std::int16_t;
using VARTYPE = std::uint16_t;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// --- HRESULT codes (Windows values) ---------------------------------------
constexpr HRESULT MakeHresult(std::uint32_t v) { return static_cast<HRESULT>(v); }
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHresult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHresult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHresult(0x80004003u);
constexpr HRESULT E_ABORT = MakeHresult(0x80004004u);
constexpr HRESULT E_FAIL = MakeHresult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeHresult(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = MakeHresult(0x80070005u);
constexpr HRESULT E_HANDLE = MakeHresult(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHresult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHresult(0x80040111u);
constexpr HRESULT REGDB_E_READREGDB = MakeHresult(0x80040150u);
constexpr HRESULT REGDB_E_WRITEREGDB = MakeHresult(0x80040151u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = MakeHresult(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = MakeHresult(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = MakeHresult(0x800401F9u);
constexpr HRESULT SELFREG_E_TYPELIB = MakeHresult(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = MakeHresult(0x80040201u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHresult(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHresult(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHresult(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHresult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHresult(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = MakeHresult(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = MakeHresult(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = MakeHresult(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = MakeHresult(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = MakeHresult(0x8002000Bu);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHresult(0x8002000Eu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeHresult(0x8002000Fu);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeHresult(0x8002802Bu);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// --- GUID -----------------------------------------------------------------
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr IID IID_NULL = GUID_NULL;
constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace vexa::com {
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex, as Windows writes it.
std::string GuidToString(REFGUID guid);
// Accepts the braced form (hex digits in either case). False on anything else.
bool GuidFromString(std::string_view text, GUID& out);
}  // namespace vexa::com

// --- BSTR -----------------------------------------------------------------
// A null BSTR is a valid empty string for every reader.
BSTR SysAllocString(const OLECHAR* text);
// `length` characters; a null `text` gives that many zero characters.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

namespace vexa::com {
// BSTR <-> the engine's CP-1252 texts and the hosts' UTF-8 texts. The
// allocating ones return null when the string cannot be allocated.
BSTR BstrFromCp1252(std::string_view text);
BSTR BstrFromUtf8(std::string_view text);
BSTR BstrFromUtf16(std::u16string_view text);
std::string BstrToCp1252(BSTR bstr);
std::string BstrToUtf8(BSTR bstr);
std::u16string BstrToUtf16(BSTR bstr);

// Replaces the BSTR allocator, so tests can make an allocation fail. The
// function gets the byte count of the whole block (prefix, characters and
// terminator) and returns memory from malloc or null. Null restores malloc.
using BstrAllocator = void* (*)(std::size_t bytes);
BstrAllocator SetBstrAllocator(BstrAllocator allocator);

// Owns one BSTR for the length of a scope.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(BSTR adopt) : b_(adopt) {}
  static Bstr FromUtf8(std::string_view text) { return Bstr(BstrFromUtf8(text)); }
  static Bstr FromCp1252(std::string_view text) { return Bstr(BstrFromCp1252(text)); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& o) noexcept : b_(o.b_) { o.b_ = nullptr; }
  Bstr& operator=(Bstr&& o) noexcept {
    if (this != &o) {
      SysFreeString(b_);
      b_ = o.b_;
      o.b_ = nullptr;
    }
    return *this;
  }
  ~Bstr() { SysFreeString(b_); }
  BSTR get() const { return b_; }
  // For out parameters: frees what it held and hands out its slot.
  BSTR* out() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  BSTR release() {
    BSTR b = b_;
    b_ = nullptr;
    return b;
  }
  std::string utf8() const { return BstrToUtf8(b_); }
  std::string cp1252() const { return BstrToCp1252(b_); }

 private:
  BSTR b_ = nullptr;
};
}  // namespace vexa::com

// --- VARIANT (the subset the system speaks) -------------------------------
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_I8 = 20,  // only to hand back a pointer-sized number that an I4 cannot hold
  VT_BYREF = 0x4000,
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    SHORT iVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    BSTR* pbstrVal;
  };
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* v);
// Frees an owned BSTR and leaves the variant empty. A by-reference value is
// not the variant's to free.
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts `src` (by-reference BSTRs are read through) into `dest` of type
// `vt` (VT_I2, VT_I4, VT_R8, VT_BOOL, VT_BSTR). Numbers convert among
// themselves with Windows' rounding (half to even) and range checks
// (DISP_E_OVERFLOW); a BOOL is -1 or 0 as a number and any non-zero number is
// true; a BSTR converts only to a BSTR (DISP_E_TYPEMISMATCH otherwise).
// `dest` may be `src`.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);

// --- Interfaces -----------------------------------------------------------
struct DISPPARAMS {
  VARIANTARG* rgvarg;  // arguments in reverse order
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  void* pfnDeferredFillIn;
  HRESULT scode;
};

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr LCID LOCALE_USER_DEFAULT = 0x400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_ALL = 0x17;

// Every function of these interfaces uses the platform's one calling
// convention; STDMETHODCALLTYPE is kept so declarations read as on Windows.
#define STDMETHODCALLTYPE

class IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The type information of one dispatch interface: what GetIDsOfNames and
// Invoke of a dual interface are served from.
class ITypeInfo : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(void* pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
  // The member's name and help string (either out pointer may be null).
  virtual HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                                     DWORD* pdwHelpContext, BSTR* pBstrHelpFile) = 0;

 protected:
  ~ITypeInfo() = default;
};

class IDispatch : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                                  DISPID* rgDispId) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                           UINT* puArgErr) = 0;

 protected:
  ~IDispatch() = default;
};

// --- In-process servers ---------------------------------------------------
// The exports an in-process server library provides.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID rclsid, REFIID riid, void** ppv);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
using DllInstallFn = HRESULT (*)(BOOL bInstall, LPCOLESTR pszCmdLine);

// Creates an object of the class registered under
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32. Only in-process servers exist here; an aggregating
// outer object is passed on to the class factory. Results: S_OK, E_POINTER,
// REGDB_E_CLASSNOTREG (no registration, or its path is not absolute),
// CO_E_DLLNOTFOUND (the library does not load), CO_E_ERRORINDLL (it has no
// DllGetClassObject), or what the class factory answers.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);
// The class object itself, found the same way.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* pvReserved, REFIID riid, void** ppv);
// HKEY_CLASSES_ROOT\<progid>\CLSID. CO_E_CLASSSTRING when absent or malformed.
HRESULT CLSIDFromProgID(LPCOLESTR progid, CLSID* clsid);
