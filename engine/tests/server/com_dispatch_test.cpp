// IZUQAiEngine through IDispatch, the way scripting clients use it, and the
// layout the one member list gives the interface.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "com_test_engine.h"
#include "core/state.h"

using vexa::com::Bstr;

namespace {

using DispatchTest = EngineObjectTest;

// The vtable slot of a virtual member function (Itanium C++ ABI: the pointer
// holds 1 + the slot's byte offset).
template <typename M>
std::ptrdiff_t Slot(M member) {
  // A member function pointer takes two words under this ABI: the function part and an adjustment
  // to the object pointer. Only the first is used. For slot 6 with 8-byte pointers it holds 1 + 48
  // = 49, and (49 - 1) / 8 gives 6 again.
  std::ptrdiff_t raw[2];
  static_assert(sizeof(member) == sizeof raw);
  std::memcpy(raw, &member, sizeof raw);
  return (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(InterfaceLayout, MembersFollowIDispatchInListOrderWithTheirDispids) {
  // IUnknown fills slots 0 to 2 and IDispatch slots 3 to 6, so Invoke is the last inherited slot
  // and the engine's own members start at 7.
  EXPECT_EQ(Slot(&IZUQAiEngine::Invoke), 6);
  int index = 0;
#define CHECK_SLOT(kind, name, dispid, params) \
  EXPECT_EQ(Slot(&IZUQAiEngine::ZUQAI_VTNAME(kind, name)), 7 + index++) << #name;
  // Expands to one check per member, in list order. The first row must sit in slot 7 and the last,
  // row 152, in slot 158. Inserting a member in the middle moves each later one and breaks clients
  // that call by slot.
  ZUQAI_ENGINE_MEMBERS(CHECK_SLOT)
#undef CHECK_SLOT
  EXPECT_EQ(index, 152);

  // Anchors of the member table: position, name, DISPID.
  struct Anchor {
    // Counted from 1, which is why the lookup below subtracts 1.
    int row;
    ZUQAiMemberKind kind;
    const char* name;
    DISPID dispid;
  };
  const Anchor anchors[] = {
      {1, ZUQAiMemberKind::Method, "LoadZUQSettings", 2},
      {5, ZUQAiMemberKind::Method, "LoadMOBYDictionary", 8},
      {38, ZUQAiMemberKind::Get, "Indepenence", 30},
      {40, ZUQAiMemberKind::Put, "WordWeighsEnabled", 31},
      {69, ZUQAiMemberKind::Put, "IdeasOnlyEnable", 46},
      {70, ZUQAiMemberKind::Get, "IdeasOnlyEnable", 46},
      {74, ZUQAiMemberKind::Get, "SwitchYouMe", 49},
      {118, ZUQAiMemberKind::Method, "SetMessageCallbackAddress", 76},
      {152, ZUQAiMemberKind::Put, "Ego_Behave", 102},
  };
  for (const Anchor& a : anchors) {
    const ZUQAiMemberInfo& m = kZUQAiMembers[a.row - 1];
    EXPECT_EQ(m.kind, a.kind) << a.row;
    EXPECT_STREQ(m.name, a.name) << a.row;
    EXPECT_EQ(m.dispid, a.dispid) << a.row;
  }
  // A get and a put of the same property share a DISPID, so the set holds fewer entries than the
  // table. It is ordered, so its first and last elements are the lowest and highest DISPID.
  std::set<DISPID> used;
  for (const ZUQAiMemberInfo& m : kZUQAiMembers) used.insert(m.dispid);
  for (DISPID unused : {1, 6, 7}) EXPECT_EQ(used.count(unused), 0u) << unused;
  EXPECT_EQ(*used.begin(), 2);
  EXPECT_EQ(*used.rbegin(), 102);
}

DISPID IdOf(IZUQAiEngine* e, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  // A failed lookup is recorded but does not stop the test; the caller then goes on with whatever
  // id was left behind.
  EXPECT_EQ(e->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  return id;
}

VARIANT Arg(VARTYPE vt) {
  VARIANT v;
  // Puts the variant into a defined empty state before the type is set. The caller must then fill
  // the field that matches vt.
  VariantInit(&v);
  v.vt = vt;
  return v;
}

HRESULT Put(IZUQAiEngine* e, DISPID id, VARIANT value) {
  // Automation passes the new value of a property as a single argument named DISPID_PROPERTYPUT.
  // The string in value stays the caller's to free.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS dp = {&value, &named, 1, 1};
  return e->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr);
}

HRESULT Get(IZUQAiEngine* e, DISPID id, VARIANT* result, VARIANT* args = nullptr, UINT count = 0) {
  DISPPARAMS dp = {args, nullptr, count, 0};
  // Both flags are set together, as script clients do when they cannot tell a method call from a
  // property read. That lets this helper call ForceReturn as well.
  return e->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &dp, result, nullptr,
                   nullptr);
}

TEST_F(DispatchTest, NamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(IdOf(engine_, u"ideA3tEXT"), 55);
  EXPECT_EQ(IdOf(engine_, u"DELIVEMESSAGENIALL"), 25);
  EXPECT_EQ(IdOf(engine_, u"ego_behave"), 102);
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"SwitchYouMe"), const_cast<LPOLESTR>(u"SMESSAGE"),
                      const_cast<LPOLESTR>(u"nope")};
  DISPID ids[3] = {};
  // The first name is the member and the ones after it are its parameters. SMESSAGE is therefore
  // parameter 0 of SwitchYouMe, and "nope" is unknown. One bad name fails the call, yet the ids
  // that were found are still filled in.
  EXPECT_EQ(engine_->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 49);
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  // One letter longer than the real member DeliverMessage, so a match on the beginning of a name
  // would be caught here.
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"DeliverMessages")};
  DISPID id = 0;
  EXPECT_EQ(engine_->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);

  UINT count = 0;
  ASSERT_EQ(engine_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  // With a count of 1, index 0 is the only valid one.
  EXPECT_EQ(engine_->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
  ASSERT_EQ(engine_->GetTypeInfo(0, 0, &info), S_OK);
  Bstr name, doc;
  ASSERT_EQ(info->GetDocumentation(55, name.out(), doc.out(), nullptr, nullptr), S_OK);
  EXPECT_EQ(name.utf8(), "Idea3Text");
  EXPECT_EQ(doc.utf8(), "property Idea3Text");
  info->Release();
}

TEST_F(DispatchTest, InvokeCallsMembersByDispidWithConvertedArguments) {
  // A put of a string, read back through a get: the put lower-cases.
  VARIANT text = Arg(VT_BSTR);
  Bstr cats = Bstr::FromUtf8("Cats");
  text.bstrVal = cats.get();
  // Stored in lower case, so the get below returns "cats" and not the text that was passed.
  ASSERT_EQ(Put(engine_, 55, text), S_OK);
  VARIANT result;
  ASSERT_EQ(Get(engine_, 55, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(Utf8(result.bstrVal), "cats");
  VariantClear(&result);

  // Numbers convert to the parameter's type: an I4 into a double, a double
  // into a short (rounded, as VARIANT conversion does), a number into a flag.
  VARIANT n = Arg(VT_I4);
  // Too large for 16 bits. The stored value keeps the low 16 bits: 70000 - 65536 = 4464.
  n.lVal = 70000;
  ASSERT_EQ(Put(engine_, IdOf(engine_, u"EgoValue"), n), S_OK);
  EXPECT_EQ(zuq::g_egoValue, 4464);
  VARIANT d = Arg(VT_R8);
  // VARIANT conversion rounds a half to the even neighbour, so 2.5 becomes 2 and not 3.
  d.dblVal = 2.5;
  ASSERT_EQ(Put(engine_, IdOf(engine_, u"WordWeightsMultiplier"), d), S_OK);
  EXPECT_EQ(zuq::g_wordWeightsMultiplier, 2);
  VARIANT one = Arg(VT_I2);
  // Any non-zero number counts as true. It reads back as VARIANT_TRUE, which is -1, so comparing
  // the result with 1 would fail.
  one.iVal = 1;
  ASSERT_EQ(Put(engine_, IdOf(engine_, u"LearningEnabled"), one), S_OK);
  ASSERT_EQ(Get(engine_, IdOf(engine_, u"LearningEnabled"), &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);

  // A get with an argument by reference.
  Bstr sentence = Bstr::FromUtf8("I like you");
  BSTR slot = sentence.get();
  VARIANT byRef = Arg(VT_BYREF | VT_BSTR);
  // The variant carries the address of a BSTR, not the BSTR itself, so slot must outlive the call.
  byRef.pbstrVal = &slot;
  ASSERT_EQ(Get(engine_, IdOf(engine_, u"SwitchYouMe"), &result, &byRef, 1), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_FALSE(Utf8(result.bstrVal).empty());
  VariantClear(&result);

  // A method with no arguments.
  ASSERT_EQ(Get(engine_, IdOf(engine_, u"ForceReturn"), nullptr), S_OK);
  EXPECT_TRUE(zuq::g_forceReturn.load());

  // A pointer-sized number too large for an I4 comes back as an I8.
  zuq::g_callbackAddress = static_cast<std::intptr_t>(0x7FFF00001234LL);
  // The address needs 47 bits. Cut to 32 it would come back as 0x1234, which the comparison below
  // would catch.
  ASSERT_EQ(Get(engine_, 75, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I8);
  EXPECT_EQ(result.llVal, 0x7FFF00001234LL);
}

TEST_F(DispatchTest, InvokeRejectsWhatDoesNotFit) {
  VARIANT result;
  VARIANT text = Arg(VT_BSTR);
  Bstr word = Bstr::FromUtf8("high");
  text.bstrVal = word.get();
  // Starts at a value no single-argument call can report, so the 0 checked below must have been
  // written by Invoke.
  UINT argErr = 99;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS dp = {&text, &named, 1, 1};
  // "high" cannot be read as a number, so the conversion fails and argErr names argument 0 as the
  // culprit.
  EXPECT_EQ(engine_->Invoke(33, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, &argErr),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  EXPECT_EQ(Get(engine_, 1, &result), DISP_E_MEMBERNOTFOUND);   // an unused DISPID
  EXPECT_EQ(Get(engine_, 31, &result), DISP_E_MEMBERNOTFOUND);  // WordWeighsEnabled has only a put
  // A plain property read takes no arguments, so the extra one is refused rather than ignored.
  EXPECT_EQ(Get(engine_, 55, &result, &text, 1), DISP_E_BADPARAMCOUNT);
  DISPPARAMS wrongName = {&text, &named, 1, 1};
  // wrongName points at this variable, so changing it after the struct was built still changes the
  // argument's name. The only name a put may use is DISPID_PROPERTYPUT.
  named = 0;
  EXPECT_EQ(engine_->Invoke(55, IID_NULL, 0, DISPATCH_PROPERTYPUT, &wrongName, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  const IID other = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
  // The interface id is a reserved parameter that must be IID_NULL. The DISPID and the flag are
  // valid here, so the id alone causes the refusal.
  EXPECT_EQ(engine_->Invoke(55, other, 0, DISPATCH_PROPERTYGET, nullptr, &result, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

}  // namespace
