// regsvr, the tool that registers the built engine for `./vexa run`.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <string>

#include "base/registry/registry.h"
#include "base/tests/registry_sandbox.h"
#include "zuqai.h"

namespace {

using RegsvrTest = RegistrySandbox;

// Runs the tool as a separate process through the shell and returns its exit code, or -1 when it
// did not exit normally. The shell splits args at spaces, so options and path go in as one string.
int Regsvr(const std::string& args) {
  const std::string cmd = std::string(VEXA_BINARY_DIR) + "/bin/regsvr " + args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RegsvrTest, RegistersAndUnregistersTheEngineForTheUserOrTheMachine) {
  const std::string lib = std::string(VEXA_BINARY_DIR) + "/lib/libZUQAi.so";
  char real[PATH_MAX];
  // The tool registers the resolved path, so the expected value is resolved too.
  ASSERT_NE(realpath(lib.c_str(), real), nullptr);
  const std::string key =
      "Software\\Classes\\CLSID\\" + vexa::com::GuidToString(CLSID_ZUQAiEngine) + "\\InprocServer32";
  using vexa::registry::Root;

  ASSERT_EQ(Regsvr("-user " + lib), 0);
  EXPECT_EQ(vexa::registry::ReadString(Root::CurrentUser, key, ""), real);
  // A registration for the user must leave the machine's classes alone.
  EXPECT_FALSE(vexa::registry::KeyExists(Root::LocalMachine, key));
  ASSERT_EQ(Regsvr("-u -user " + lib), 0);
  EXPECT_FALSE(vexa::registry::KeyExists(Root::CurrentUser, key));

  // Without -user the same key goes under the machine.
  ASSERT_EQ(Regsvr(lib), 0);
  EXPECT_EQ(vexa::registry::ReadString(Root::LocalMachine, key, ""), real);
  ASSERT_EQ(Regsvr("-u " + lib), 0);
  EXPECT_FALSE(vexa::registry::KeyExists(Root::LocalMachine, key));

  // The tool exits with 2 for a bad command line and with 1 when the named library cannot be
  // loaded or registered.
  EXPECT_EQ(Regsvr(""), 2);                                 // no library named
  EXPECT_EQ(Regsvr("-x " + lib), 2);                        // unknown option
  EXPECT_EQ(Regsvr("/nonexistent/libnothing.so"), 1);       // does not load
  EXPECT_EQ(Regsvr("/lib/x86_64-linux-gnu/libm.so.6"), 1);  // no server entry points
}

}  // namespace
