// The engine library as a COM server: class object, registration, creation
// through the registry, unload rule.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <map>
#include <string>

#include "base/registry/registry.h"
#include "base/tests/registry_sandbox.h"
#include "server/module.h"
#include "zuqai.h"

using vexa::registry::Root;

namespace {

// Every key and value under a key, as "path|name=value" lines.
void Dump(Root root, const std::string& key, std::map<std::string, std::string>& out, const std::string& shown) {
  // Indexing the map creates an entry with an empty value, so a key without values still shows up.
  // A default value has an empty name and lands on this same entry, replacing the empty text.
  out[shown + "|"];  // the key itself
  for (const std::string& name : vexa::registry::ValueNames(root, key))
    out[shown + "|" + name] = vexa::registry::ReadString(root, key, name).value_or("?");
  // Goes down one level per call. The key grows for the registry lookup and shown grows beside it,
  // so the output paths stay relative to the starting key.
  for (const std::string& sub : vexa::registry::SubKeyNames(root, key))
    Dump(root, key + "\\" + sub, out, shown + "\\" + sub);
}

std::map<std::string, std::string> Classes(Root root) {
  std::map<std::string, std::string> out;
  // A missing classes key gives an empty map, which is what the checks for an untouched root rely
  // on.
  if (vexa::registry::KeyExists(root, "Software\\Classes")) Dump(root, "Software\\Classes", out, "");
  // Drops the entry for the classes key itself, which may exist without anything being registered.
  out.erase("|");
  return out;
}

const std::string kClsid = vexa::com::GuidToString(CLSID_ZUQAiEngine);
const std::string kAppId = vexa::com::GuidToString(APPID_ZUQAi);

std::map<std::string, std::string> ExpectedRegistration(const std::string& path) {
  // Only the library path varies between callers. Parent keys such as AppID and CLSID have rows of
  // their own in the table, because Dump lists each key it visits.
  const std::string c = "\\CLSID\\" + kClsid;
  return {
      {"\\AppID|", ""},
      {"\\AppID\\" + kAppId + "|", "ZUQAi"},
      {"\\AppID\\ZUQAi.DLL|", ""},
      {"\\AppID\\ZUQAi.DLL|AppID", kAppId},
      {"\\ZUQAi.ZUQAiEngine.1|", "ZUQAiEngine Class"},
      {"\\ZUQAi.ZUQAiEngine.1\\CLSID|", kClsid},
      {"\\ZUQAi.ZUQAiEngine|", "ZUQAiEngine Class"},
      {"\\ZUQAi.ZUQAiEngine\\CLSID|", kClsid},
      {"\\ZUQAi.ZUQAiEngine\\CurVer|", "ZUQAi.ZUQAiEngine.1"},
      {"\\CLSID|", ""},
      {c + "|", "ZUQAiEngine Class"},
      {c + "\\ProgID|", "ZUQAi.ZUQAiEngine.1"},
      {c + "\\VersionIndependentProgID|", "ZUQAi.ZUQAiEngine"},
      {c + "\\Programmable|", ""},
      {c + "\\InprocServer32|", path},
      {c + "\\InprocServer32|ThreadingModel", "Apartment"},
      {c + "\\TypeLib|", vexa::com::GuidToString(LIBID_ZUQAiLib)},
  };
}

bool Registered(Root root) {
  // One leftover key of the three is enough for true, so a check for false requires that all of
  // them are gone.
  return vexa::registry::KeyExists(root, "Software\\Classes\\CLSID\\" + kClsid) ||
         vexa::registry::KeyExists(root, "Software\\Classes\\ZUQAi.ZUQAiEngine") ||
         vexa::registry::KeyExists(root, "Software\\Classes\\AppID\\" + kAppId);
}

class ComServerTest : public RegistrySandbox {
 protected:
  void TearDown() override {
    // The choice between user and machine is held for the whole process. Left at user, it would
    // send the registrations of the next test to the wrong root.
    zuq::server::ResetRegistrationTarget();
    RegistrySandbox::TearDown();
  }
};

TEST_F(ComServerTest, RegistrationWritesExactlyTheClassKeysAndUnregistrationRemovesThem) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  auto machine = Classes(Root::LocalMachine);
  auto expected = ExpectedRegistration(zuq::server::ModulePath());
  EXPECT_EQ(machine, expected);
  // Comparing whole maps catches extra keys as well as missing ones, and this line makes sure
  // nothing went to the user's side.
  EXPECT_TRUE(Classes(Root::CurrentUser).empty());

  // Registering again first clears what the class key held.
  ASSERT_TRUE(vexa::registry::WriteString(Root::ClassesRoot, "CLSID\\" + kClsid + "\\Stale", "", "x"));
  // A Stale key that survived under the machine's classes would be an extra entry and fail the
  // exact comparison below.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(Classes(Root::LocalMachine), expected);

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  // The two parent keys stay, since other classes keep their entries under them. The program id
  // keys and the class's own keys are gone.
  EXPECT_EQ(Classes(Root::LocalMachine), (std::map<std::string, std::string>{{"\\AppID|", ""}, {"\\CLSID|", ""}}));
}

TEST_F(ComServerTest, InstallForUserOnlyWithExactlyTheWordUser) {
  struct Case {
    const char16_t* cmd;
    bool user;
  };
  // Case does not matter but length does: a trailing blank or an extra letter means machine. Null,
  // empty and unknown words are not errors; they install for the machine too.
  const Case cases[] = {{u"user ", false}, {u"users", false}, {nullptr, false},
                        {u"", false},      {u"USER", true},   {u"uSeR", true}};
  for (const Case& c : cases) {
    // Needed in each round, because a round with "USER" would otherwise leave the switch on for
    // the next.
    zuq::server::ResetRegistrationTarget();
    ASSERT_EQ(DllInstall(1, c.cmd), S_OK);
    const Root written = c.user ? Root::CurrentUser : Root::LocalMachine;
    const Root other = c.user ? Root::LocalMachine : Root::CurrentUser;
    EXPECT_EQ(vexa::registry::ReadString(written, "Software\\Classes\\CLSID\\" + kClsid + "\\InprocServer32", ""),
              zuq::server::ModulePath());
    EXPECT_FALSE(Registered(other));
    // Runs without a reset in between, so removal goes to the same root as the install before it.
    ASSERT_EQ(DllInstall(0, c.cmd), S_OK);
    EXPECT_FALSE(Registered(written));
  }
  // The switch stays on for later calls in the process.
  zuq::server::ResetRegistrationTarget();
  ASSERT_EQ(DllInstall(1, u"user"), S_OK);
  // This call takes no command line, so only the switch left on by DllInstall can send it to the
  // current user.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_FALSE(Registered(Root::LocalMachine));
  EXPECT_TRUE(Registered(Root::CurrentUser));
}

TEST_F(ComServerTest, AFailedInstallReportsTheRegistryFailure) {
  // /dev/null is not a directory, so nothing can be created below it, whatever rights the test
  // runs with.
  setenv("VEXA_REGISTRY_DIR", "/dev/null/registry", 1);
  EXPECT_EQ(DllInstall(1, nullptr), E_ACCESSDENIED);
  EXPECT_EQ(DllRegisterServer(), E_ACCESSDENIED);
}

TEST_F(ComServerTest, ClassObjectServesOnlyTheEngineClass) {
  // Non-null at first, to show that a refused request clears it.
  void* p = reinterpret_cast<void*>(1);
  const CLSID other = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(DllGetClassObject(other, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(p, nullptr);
  // Without a place for the result, the call has to report E_POINTER instead of writing.
  EXPECT_EQ(DllGetClassObject(CLSID_ZUQAiEngine, IID_IClassFactory, nullptr), E_POINTER);

  IClassFactory* f1 = nullptr;
  IClassFactory* f2 = nullptr;
  ASSERT_EQ(DllGetClassObject(CLSID_ZUQAiEngine, IID_IClassFactory, reinterpret_cast<void**>(&f1)), S_OK);
  ASSERT_EQ(DllGetClassObject(CLSID_ZUQAiEngine, IID_IUnknown, reinterpret_cast<void**>(&f2)), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(f1), static_cast<IUnknown*>(f2));  // one class object, held

  // Gives back only the second reference; f1 is used until the end of the test.
  f2->Release();

  // Aggregated: only IUnknown may be asked for at creation, and the
  // interfaces delegate to the outer object.
  struct Outer final : IUnknown {
    // The engine's own IUnknown, the one that does not delegate. The outer object needs it to
    // reach the engine's interfaces and to destroy the engine.
    IUnknown* inner = nullptr;
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
      // The outer object answers for IUnknown itself, which gives the pair a single identity.
      // Other requests go on to the inner object.
      if (riid == IID_IUnknown) {
        *ppv = this;
        ++refs;
        return S_OK;
      }
      return inner->QueryInterface(riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Only counts and never deletes, because the object lives on the test's stack.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  } outer;
  void* refused = reinterpret_cast<void*>(1);
  EXPECT_EQ(f1->CreateInstance(&outer, IID_IZUQAiEngine, &refused), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(refused, nullptr);
  // The new engine does not add a reference to the outer object; doing so would form a cycle that
  // keeps both alive.
  ASSERT_EQ(f1->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  IZUQAiEngine* engine = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_IZUQAiEngine, reinterpret_cast<void**>(&engine)), S_OK);
  EXPECT_EQ(outer.refs, 2u);  // the engine's reference is the outer object's
  IUnknown* identity = nullptr;
  // Asked through the engine's interface, IUnknown leads back to the outer object and raises its
  // count from 2 to 3. The two releases below bring it back to 1.
  ASSERT_EQ(engine->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, &outer);
  identity->Release();
  engine->Release();
  EXPECT_EQ(outer.refs, 1u);
  // Goes straight to the engine's own count, so 0 means that the engine is destroyed.
  EXPECT_EQ(outer.inner->Release(), 0u);

  // f1 is still held here, so a reference to the class object alone does not keep the library
  // loaded. A client that needs that calls LockServer, as below.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  ASSERT_EQ(f1->LockServer(1), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  ASSERT_EQ(f1->LockServer(0), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  f1->Release();
}

}  // namespace
