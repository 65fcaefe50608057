/*
 * Registers a test COM class in a sandboxed registry and checks how CoCreateInstance and
 * CLSIDFromProgID resolve it: through a real shared library, by the HRESULT of several kinds of
 * failure, and from a ProgID. The fixture base gives a test an empty registry folder, so the class
 * is unknown until the test itself writes its InprocServer32 value.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/com/com.h"
#include "base/registry/registry.h"
#include "com_testserver.h"
#include "registry_sandbox.h"

namespace fs = std::filesystem;
using vexa::registry::Root;

namespace {

class CoCreateTest : public RegistrySandbox {
 protected:
  static std::string ServerKey() { return "CLSID\\" + vexa::com::GuidToString(CLSID_TestAdder) + "\\InprocServer32"; }
};

TEST_F(CoCreateTest, CreatesARegisteredClassThroughItsLibrary) {
  ASSERT_TRUE(
      vexa::registry::WriteString(Root::CurrentUser, "Software\\Classes\\" + ServerKey(), "", COM_TESTSERVER_PATH));
  IAdder* adder = nullptr;
  ASSERT_EQ(
      CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER, IID_IAdder, reinterpret_cast<void**>(&adder)),
      S_OK);
  ASSERT_NE(adder, nullptr);
  LONG sum = 0;
  EXPECT_EQ(adder->Add(2, 40, &sum), S_OK);
  EXPECT_EQ(sum, 42);
  // The library the registry names is the one that made the object.
  void* lib = dlopen(COM_TESTSERVER_PATH, RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD hands back a handle only for a library already in the process, so non-null proves
  // CoCreateInstance loaded it.
  ASSERT_NE(lib, nullptr);
  auto objects = reinterpret_cast<int (*)()>(dlsym(lib, "TestAdderObjects"));
  // The one reference left belongs to the caller, so the single Release below must bring the count
  // to 0.
  EXPECT_EQ(objects(), 1);
  adder->Release();
  EXPECT_EQ(objects(), 0);
  dlclose(lib);

  // Starting from a non-null pointer shows that the failing call itself clears it.
  void* unk = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &unk), E_NOINTERFACE);
  EXPECT_EQ(unk, nullptr);
}

TEST_F(CoCreateTest, FailuresSayWhatWentWrong) {
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_ALL, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);

  struct Case {
    std::string path;
    HRESULT hr;
  };
  const Case cases[] = {
      {"libcom_testserver.so", REGDB_E_CLASSNOTREG},  // a bare name is never searched for
      {(dir_ / "missing.so").string(), CO_E_DLLNOTFOUND},
      {"/lib/x86_64-linux-gnu/libm.so.6", CO_E_ERRORINDLL},  // loads, but is no server
  };
  for (const Case& c : cases) {
    // Each pass overwrites the same default value, so one key serves the cases in turn.
    ASSERT_TRUE(vexa::registry::WriteString(Root::ClassesRoot, ServerKey(), "", c.path));
    EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_ALL, IID_IUnknown, &p), c.hr) << c.path;
  }
}

TEST_F(CoCreateTest, ProgIdLeadsToTheClassId) {
  ASSERT_TRUE(vexa::registry::WriteString(Root::ClassesRoot, "Test.Adder\\CLSID", "",
                                          vexa::com::GuidToString(CLSID_TestAdder)));
  CLSID id{};
  // The key was written as Test.Adder; the lookup ignores letter case.
  EXPECT_EQ(CLSIDFromProgID(u"test.adder", &id), S_OK);
  EXPECT_EQ(id, CLSID_TestAdder);
  EXPECT_EQ(CLSIDFromProgID(u"No.Such", &id), CO_E_CLASSSTRING);
}

}  // namespace
