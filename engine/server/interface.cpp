// Dispatch of IZUQAiEngine by name and DISPID. The table below is expanded
// from ZUQAI_ENGINE_MEMBERS, the same list that declares the vtable, and each
// entry's invoker is generated from the member's own C++ signature: no member
// is listed a second time anywhere.
#include "server/interface.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace zuq::server {
namespace {

using Kind = ZUQAiMemberKind;

// --- Arguments: VARIANT -> parameter --------------------------------------
template <typename T>
struct In;

// Converts into a temporary and reads the union field of that type with `pick`, so VT and `pick`
// must name the same type. The default coercions apply: a BSTR "12" loads into a SHORT as 12,
// while an I4 of 70000 fails as an overflow. On failure `out` keeps its value.
template <typename T, VARTYPE VT, typename Pick>
HRESULT LoadNumber(const VARIANT& a, T& out, Pick pick) {
  // VariantChangeType clears its destination before writing it, so `t` must be a valid empty
  // VARIANT first.
  VARIANT t;
  VariantInit(&t);
  const HRESULT hr = VariantChangeType(&t, &a, 0, VT);
  if (FAILED(hr)) return hr;
  // No VariantClear is needed afterwards: the number and boolean types requested here own no
  // memory.
  out = static_cast<T>(pick(t));
  return S_OK;
}

template <>
struct In<SHORT> {
  SHORT v = 0;
  HRESULT Load(const VARIANT& a) {
    return LoadNumber<SHORT, VT_I2>(a, v, [](const VARIANT& t) { return t.iVal; });
  }
  SHORT get() { return v; }
};
template <>
struct In<INT> {
  INT v = 0;
  HRESULT Load(const VARIANT& a) {
    return LoadNumber<INT, VT_I4>(a, v, [](const VARIANT& t) { return t.lVal; });
  }
  INT get() { return v; }
};
template <>
struct In<LONG_PTR> {
  LONG_PTR v = 0;
  HRESULT Load(const VARIANT& a) {
    // Goes through VT_I8 so that a value beyond 32 bits is not refused as an overflow.
    return LoadNumber<LONG_PTR, VT_I8>(a, v, [](const VARIANT& t) { return t.llVal; });
  }
  LONG_PTR get() { return v; }
};
template <>
struct In<DOUBLE> {
  DOUBLE v = 0;
  HRESULT Load(const VARIANT& a) {
    return LoadNumber<DOUBLE, VT_R8>(a, v, [](const VARIANT& t) { return t.dblVal; });
  }
  DOUBLE get() { return v; }
};
// VARIANT_BOOL is a SHORT to the compiler; the member list tells them apart.
struct InBool {
  VARIANT_BOOL v = 0;
  HRESULT Load(const VARIANT& a) {
    return LoadNumber<VARIANT_BOOL, VT_BOOL>(a, v, [](const VARIANT& t) { return t.boolVal; });
  }
  VARIANT_BOOL get() { return v; }
};
// A string by value: the caller's BSTR is passed on as it is; anything else
// is converted into a BSTR of our own for the length of the call.
template <>
struct In<BSTR> {
  BSTR v = nullptr;
  // Set only when Load converted the value; a BSTR borrowed from the caller must not be freed
  // here.
  bool owned = false;
  In() = default;
  // A copy would free the same converted BSTR a second time.
  In(const In&) = delete;
  ~In() {
    if (owned) SysFreeString(v);
  }
  HRESULT Load(const VARIANT& a) {
    if (a.vt == VT_BSTR) {
      v = a.bstrVal;
      return S_OK;
    }
    if (a.vt == (VT_BYREF | VT_BSTR)) {
      // A null reference loads as a null BSTR, not as an error.
      v = a.pbstrVal ? *a.pbstrVal : nullptr;
      return S_OK;
    }
    VARIANT t;
    VariantInit(&t);
    const HRESULT hr = VariantChangeType(&t, &a, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    // The BSTR moves from `t` to this object, so `t` must not be cleared.
    v = t.bstrVal;
    owned = true;
    return S_OK;
  }
  BSTR get() { return v; }
};
// A string by reference, which the members only read.
template <>
struct In<BSTR*> {
  // Holds the string when the argument is not already a BSTR reference; its destructor frees a
  // converted one after the call.
  In<BSTR> value;
  BSTR* p = nullptr;
  HRESULT Load(const VARIANT& a) {
    if (a.vt == (VT_BYREF | VT_BSTR)) {
      p = a.pbstrVal;
      return S_OK;
    }
    const HRESULT hr = value.Load(a);
    // `p` points into this object, so the slot must stay where it is between Load and get().
    p = &value.v;
    return hr;
  }
  BSTR* get() { return p; }
};

// --- The out value of a property get: parameter -> VARIANT ----------------
template <typename T>
struct Out;

// The value starts at zero, so a member that succeeds without writing it yields 0. The unnamed
// VARTYPE is not used; each derived Store sets `vt` itself.
template <typename T, VARTYPE>
struct OutNumber {
  T v{};
  T* get() { return &v; }
};
template <>
struct Out<SHORT*> : OutNumber<SHORT, VT_I2> {
  void Store(VARIANT& r) { r.vt = VT_I2, r.iVal = v; }
};
template <>
struct Out<DOUBLE*> : OutNumber<DOUBLE, VT_R8> {
  void Store(VARIANT& r) { r.vt = VT_R8, r.dblVal = v; }
};
// Needed apart from Out<SHORT*>, which has the same C++ type but would report the value as VT_I2.
struct OutBool : OutNumber<VARIANT_BOOL, VT_BOOL> {
  void Store(VARIANT& r) { r.vt = VT_BOOL, r.boolVal = v; }
};
template <>
struct Out<LONG_PTR*> : OutNumber<LONG_PTR, VT_I8> {
  // An I4 where the number fits, as scripting clients expect of a long.
  void Store(VARIANT& r) {
    // For example, 5 is returned as VT_I4 and 3000000000 as VT_I8.
    if (v >= INT32_MIN && v <= INT32_MAX)
      r.vt = VT_I4, r.lVal = static_cast<LONG>(v);
    else
      r.vt = VT_I8, r.llVal = v;
  }
};
template <>
struct Out<BSTR*> {
  BSTR v = nullptr;
  Out() = default;
  Out(const Out&) = delete;
  // Frees a string that was never stored, as when the call fails or the caller wants no result;
  // null is allowed.
  ~Out() { SysFreeString(v); }
  BSTR* get() { return &v; }
  void Store(VARIANT& r) {
    r.vt = VT_BSTR;
    r.bstrVal = v;
    // The VARIANT owns the string now; without this the destructor would free it too.
    v = nullptr;
  }
};

// --- Invokers ---------------------------------------------------------------
template <typename>
struct Signature;
// Takes a member pointer apart into its parameter types. The general template has no definition,
// so a listed member of another shape, such as one not returning HRESULT, does not compile.
template <typename... A>
struct Signature<HRESULT (IZUQAiEngine::*)(A...)> {
  using Args = std::tuple<A...>;
  static constexpr std::size_t kCount = sizeof...(A);
};

using Invoker = HRESULT (*)(IZUQAiEngine* self, DISPPARAMS* dp, VARIANT* result, UINT* argErr);

// Whether parameter `index` of a declared parameter list is a VARIANT_BOOL.
constexpr bool IsBoolParam(std::string_view params, std::size_t index) {
  std::size_t start = 1;  // after "("
  // Steps over `index` commas. In "(BSTR* s, VARIANT_BOOL b)" with index 1 the comma is at 8, so
  // start becomes 9 and, past the space, 10. `index` must be below the number of parameters, and
  // no type may contain a comma.
  for (std::size_t i = 0; i < index; ++i) start = params.find(',', start) + 1;
  while (start < params.size() && params[start] == ' ') ++start;
  // Only the first 12 characters are compared, so "VARIANT_BOOL*" matches as well; that is how a
  // boolean get is given OutBool.
  return params.substr(start, 12) == "VARIANT_BOOL";
}

// Slot j holds parameter j: an In for an argument, an Out for a get's value.
template <std::size_t M, std::size_t J, std::size_t N, typename T>
struct SlotOf {
  // For a get declared "(BSTR* sMessage, BSTR* pVal)" N is 2: slot 0 becomes In<BSTR*> and slot 1
  // Out<BSTR*>, although both have the same C++ type.
  static constexpr bool kOut = kZUQAiMembers[M].kind == Kind::Get && J == N - 1;
  static constexpr bool kBool = IsBoolParam(kZUQAiMembers[M].params, J);
  using type =
      std::conditional_t<kOut, std::conditional_t<kBool, OutBool, Out<T>>, std::conditional_t<kBool, InBool, In<T>>>;
};

// The member pointers in list order (the trailing 0 closes the list).
#define ZUQAI_MEMBER_POINTER(kind, name, dispid, params) &IZUQAiEngine::ZUQAI_VTNAME(kind, name),
// The index M is used for both this tuple and kZUQAiMembers, so the two must keep the same order.
constexpr auto kMemberPointers = std::make_tuple(ZUQAI_ENGINE_MEMBERS(ZUQAI_MEMBER_POINTER) 0);
#undef ZUQAI_MEMBER_POINTER

// Checks the argument count, loads the arguments into typed slots, calls the member and, for a
// get, moves the out value into `result`.
template <std::size_t M, std::size_t... I>
HRESULT InvokeWith(IZUQAiEngine* self, DISPPARAMS* dp, VARIANT* result, UINT* argErr, std::index_sequence<I...>) {
  constexpr auto Mp = std::get<M>(kMemberPointers);
  constexpr Kind K = kZUQAiMembers[M].kind;
  using S = Signature<std::remove_const_t<decltype(Mp)>>;
  constexpr std::size_t n = S::kCount;
  constexpr std::size_t inputs = K == Kind::Get ? n - 1 : n;
  // The count must match exactly, as there are no optional arguments. A get with two parameters
  // takes one argument; its last parameter is supplied here.
  if (dp->cArgs != inputs) return DISP_E_BADPARAMCOUNT;
  // The slots live until this function returns, so converted strings outlast the member call and
  // are freed on every path.
  std::tuple<typename SlotOf<M, I, n, std::tuple_element_t<I, typename S::Args>>::type...> slots;
  HRESULT hr = S_OK;
  // Arguments come in reverse order: parameter i is rgvarg[cArgs - 1 - i].
  auto load = [&](auto& slot, std::size_t i) {
    // Out slots have no Load and are passed over. The expression in the requires clause is not
    // evaluated, so it does no harm when there are no arguments.
    if constexpr (requires { slot.Load(dp->rgvarg[0]); }) {
      // Slots load from left to right, and the first failure stops the later loads, so `hr` and
      // `argErr` describe that one.
      if (SUCCEEDED(hr)) {
        // With two arguments, parameter 0 is rgvarg[1] and parameter 1 is rgvarg[0]. A put's new
        // value, at rgvarg[0], thus lands in the last parameter.
        hr = slot.Load(dp->rgvarg[dp->cArgs - 1 - i]);
        if (FAILED(hr) && argErr) *argErr = static_cast<UINT>(dp->cArgs - 1 - i);
      }
    }
  };
  (load(std::get<I>(slots), I), ...);
  (void)load;
  if (FAILED(hr)) return hr;
  hr = (self->*Mp)(std::get<I>(slots).get()...);
  if constexpr (K == Kind::Get) {
    // Without a `result` the value stays in its slot, whose destructor releases it.
    if (SUCCEEDED(hr) && result) std::get<n - 1>(slots).Store(*result);
  }
  return hr;
}

// Gives every member a function of the same Invoker type, so that they fit in one array indexed
// like kZUQAiMembers.
template <std::size_t M>
HRESULT Invoke(IZUQAiEngine* self, DISPPARAMS* dp, VARIANT* result, UINT* argErr) {
  using S = Signature<std::tuple_element_t<M, std::remove_const_t<decltype(kMemberPointers)>>>;
  return InvokeWith<M>(self, dp, result, argErr, std::make_index_sequence<S::kCount>{});
}

template <std::size_t... M>
constexpr auto MakeInvokers(std::index_sequence<M...>) {
  return std::array<Invoker, sizeof...(M)>{&Invoke<M>...};
}
// The indexes stop before the 0 that closes kMemberPointers, which has no signature to invoke.
constexpr auto kInvokers = MakeInvokers(std::make_index_sequence<kZUQAiMemberCount>{});

struct Entry {
  const ZUQAiMemberInfo* info;
  Invoker invoke;
  // In declared order; GetIDsOfNames hands out the position in this list as the parameter's
  // DISPID.
  std::vector<std::u16string> paramNames;
};

// "(BSTR* sMessage, BSTR* pVal)" -> {"sMessage", "pVal"}
std::vector<std::u16string> ParamNames(const char* params) {
  std::vector<std::u16string> out;
  std::string text(params);
  std::size_t i = 0;
  // Each round takes the text up to the next comma or parenthesis and walks back from its end over
  // identifier characters, so "BSTR* pVal" gives "pVal".
  while (i < text.size()) {
    std::size_t end = text.find_first_of(",)", i);
    if (end == std::string::npos) end = text.size();
    std::size_t last = end;
    while (last > i && text[last - 1] == ' ') --last;
    std::size_t first = last;
    while (first > i && (std::isalnum(static_cast<unsigned char>(text[first - 1])) || text[first - 1] == '_')) --first;
    // An empty list "()" leaves first equal to last and adds no name.
    if (first < last) out.emplace_back(text.begin() + first, text.begin() + last);
    i = end + 1;
  }
  return out;
}

// Built on first use and not changed after that, so pointers to its entries stay valid. The order
// is that of kZUQAiMembers, which decides the first match in the searches below.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> e;
    for (int i = 0; i < kZUQAiMemberCount; ++i)
      e.push_back({&kZUQAiMembers[i], kInvokers[i], ParamNames(kZUQAiMembers[i].params)});
    return e;
  }();
  return entries;
}

// Member names are ASCII; any other character only matches itself.
bool SameNameNoCase(const char16_t* a, std::u16string_view b) {
  std::size_t i = 0;
  for (; a[i] && i < b.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  // Both must end together; otherwise "Ego" would match "EgoValue".
  return !a[i] && i == b.size();
}

bool SameNameNoCase(const char16_t* a, const char* b) {
  std::u16string wide(b, b + std::strlen(b));
  return SameNameNoCase(a, wide);
}

// The kind is part of the key because a get and a put can share a DISPID. Returns null when there
// is no such pair.
const Entry* Find(DISPID id, Kind kind) {
  for (const Entry& e : Entries())
    if (e.info->dispid == id && e.info->kind == kind) return &e;
  return nullptr;
}

// Has no data members, so one static object can serve all callers without locking or reference
// counting.
class TypeInfo final : public ITypeInfo {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
      *ppv = static_cast<ITypeInfo*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    if (!names || !ids) return E_INVALIDARG;
    if (count == 0) return S_OK;
    // Set before any lookup, so that every id is defined even when the call fails.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (!names[0]) return DISP_E_UNKNOWNNAME;
    const Entry* member = nullptr;
    for (const Entry& e : Entries())
      if (SameNameNoCase(names[0], e.info->name)) {
        member = &e;
        break;
      }
    if (!member) return DISP_E_UNKNOWNNAME;
    ids[0] = member->info->dispid;
    HRESULT hr = S_OK;
    // Further names are the member's parameters; a get and a put share a
    // DISPID, so the parameters of every entry with it count.
    for (UINT i = 1; i < count; ++i) {
      for (const Entry& e : Entries()) {
        if (e.info->dispid != member->info->dispid || ids[i] != DISPID_UNKNOWN || !names[i]) continue;
        // For "(BSTR* sMessage, BSTR* pVal)" the name sMessage gets 0 and pVal gets 1.
        for (std::size_t p = 0; p < e.paramNames.size(); ++p)
          if (SameNameNoCase(names[i], e.paramNames[p])) ids[i] = static_cast<DISPID>(p);
      }
      // One unknown name does not stop the others from being resolved; only the returned code
      // tells of it.
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  HRESULT STDMETHODCALLTYPE Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* dp, VARIANT* result,
                                   EXCEPINFO* /*excep*/, UINT* argErr) override {
    if (!instance) return E_INVALIDARG;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    if (!dp) dp = &none;
    if (dp->cArgs > 0 && !dp->rgvarg) return E_INVALIDARG;
    const Entry* e = nullptr;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      e = Find(id, Kind::Put);
      // The new value may come as the named argument DISPID_PROPERTYPUT.
      if (dp->cNamedArgs > 1 ||
          (dp->cNamedArgs == 1 && (!dp->rgdispidNamedArgs || dp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
        return DISP_E_NONAMEDARGS;
    } else {
      // Arguments are accepted by position only, so the parameter DISPIDs from GetIDsOfNames
      // cannot be used here.
      if (dp->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
      if (flags & DISPATCH_METHOD) e = Find(id, Kind::Method);
      // A property read written as a call arrives with DISPATCH_METHOD, so a get is tried when no
      // method has the DISPID. DISPATCH_PROPERTYGET alone does not reach a method.
      if (!e && (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) e = Find(id, Kind::Get);
    }
    if (!e) return DISP_E_MEMBERNOTFOUND;
    // Leaves VT_EMPTY after a failure or a method call. Earlier contents are overwritten, not
    // released.
    if (result) VariantInit(result);
    // The cast from void* adjusts nothing: `instance` must have been passed as an IZUQAiEngine
    // pointer, not as a pointer to another base of the object.
    return e->invoke(static_cast<IZUQAiEngine*>(instance), dp, result, argErr);
  }

  HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, DWORD* helpContext,
                                             BSTR* helpFile) override {
    std::string n, d;
    // The same value as MEMBERID_NIL, which asks about the interface itself rather than a member.
    if (id == DISPID_UNKNOWN) {
      n = "IZUQAiEngine";
      d = "IZUQAiEngine Interface";
    } else {
      const Entry* e = nullptr;
      for (const Entry& x : Entries())
        if (x.info->dispid == id) {
          e = &x;
          break;
        }
      if (!e) return TYPE_E_ELEMENTNOTFOUND;
      n = e->info->name;
      d = std::string(e->info->kind == Kind::Method ? "method " : "property ") + e->info->name;
    }
    if (helpContext) *helpContext = 0;
    if (helpFile) *helpFile = nullptr;
    if (name && !(*name = vexa::com::BstrFromCp1252(n))) return E_OUTOFMEMORY;
    if (doc && !(*doc = vexa::com::BstrFromCp1252(d))) {
      // The first string is taken back, so that a failed call leaves the caller nothing to free.
      if (name) SysFreeString(*name), *name = nullptr;
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
};

TypeInfo g_typeInfo;

}  // namespace

ITypeInfo* EngineTypeInfo() { return &g_typeInfo; }

}  // namespace zuq::server
