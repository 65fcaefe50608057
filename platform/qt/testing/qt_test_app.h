// Include in any Qt test program (once or in several files): creates the
// QApplication before the first test and deletes it after the last. Nothing
// is created when the program already has an application object.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

namespace vexa::qt::testing_support {

class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "vexa-tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

inline ::testing::Environment* const kQtAppEnvironment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace vexa::qt::testing_support
