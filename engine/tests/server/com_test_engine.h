// Engine objects for the tests, made by the library's own class object.
#pragma once

#include <gtest/gtest.h>

#include "core/state.h"
#include "server/module.h"
#include "zuqai.h"

// A fresh engine state and one engine object, released at the end.
class EngineObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zuq::ResetEngineState();
    IClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_ZUQAiEngine, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IZUQAiEngine, reinterpret_cast<void**>(&engine_)), S_OK);
    factory->Release();
  }
  void TearDown() override {
    if (engine_) engine_->Release();
    zuq::ResetEngineState();
  }
  static std::string Utf8(BSTR b) { return vexa::com::BstrToUtf8(b); }
  IZUQAiEngine* engine_ = nullptr;
};
