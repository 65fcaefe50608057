// A test fixture whose every test gets an empty registry folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The folder is named after the suite and the test, so tests running side by side do not share
// hives. SetUp only removes it; a test that writes a hive file by hand must create it first.
class RegistrySandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(VEXA_BINARY_DIR) / "testhome" / "registry_sandbox" / info->test_suite_name() /
           info->name();
    std::filesystem::remove_all(dir_);
    const char* old = std::getenv("VEXA_REGISTRY_DIR");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    saved_ = old ? old : "";
    setenv("VEXA_REGISTRY_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    setenv("VEXA_REGISTRY_DIR", saved_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string saved_;
};
