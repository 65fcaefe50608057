// Set-up of the awareness tests: the window fixture of the shell tests, an
// engine that records every awareness member it is handed (in order, with
// its value), and the awareness and sequence state at their start values.
#pragma once

#include <QFile>

#include "awareness/Awareness.h"
#include "common/ChatEngine.h"
#include "common/SettingsFile.h"
#include "qt/basicrnd.h"
#include "shell/tests/mainwindow_fixture.h"
#include "shell/tests/recording_engine.h"
#include "state/AwarenessState.h"
#include "state/SequenceState.h"
#include "state/SettingsState.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

#define AWARE_VALUE(name) \
  HRESULT STDMETHODCALLTYPE put_##name(DOUBLE v) override { return RecordValue(#name "=", QString::number(v)); }
#define AWARE_TEXT(name) \
  HRESULT STDMETHODCALLTYPE put_##name(BSTR v) override { return RecordValue(#name "=", Text(v)); }
#define AWARE_FLAG(name) \
  HRESULT STDMETHODCALLTYPE put_##name(VARIANT_BOOL v) override { return RecordValue(#name "=", Truth(v)); }

class AwarenessEngine : public RecordingEngineBase {
 public:
  // clang-format off
  AWARE_VALUE(LoveValue) AWARE_VALUE(EgoValue) AWARE_VALUE(LibidoValue)
  AWARE_VALUE(Idea1Value) AWARE_VALUE(Idea2Value) AWARE_VALUE(Idea3Value) AWARE_VALUE(Idea4Value)
  AWARE_VALUE(Idea5Value) AWARE_VALUE(Idea6Value) AWARE_VALUE(Idea7Value) AWARE_VALUE(Idea8Value)
  AWARE_VALUE(Idea9Value) AWARE_VALUE(Idea10Value)
  AWARE_TEXT(Idea1Text) AWARE_TEXT(Idea2Text) AWARE_TEXT(Idea3Text) AWARE_TEXT(Idea4Text) AWARE_TEXT(Idea5Text)
  AWARE_TEXT(Idea6Text) AWARE_TEXT(Idea7Text) AWARE_TEXT(Idea8Text) AWARE_TEXT(Idea9Text) AWARE_TEXT(Idea10Text)
  AWARE_FLAG(Libido_Behave) AWARE_FLAG(IdeasOnlyEnable)
      // clang-format on

      // The recorded calls whose member name starts with `prefix`.
      QStringList Only(const QString& prefix) const {
    QStringList out;
    for (const QString& c : calls)
      if (c.startsWith(prefix)) out << c;
    return out;
  }
};

#undef AWARE_VALUE
#undef AWARE_TEXT
#undef AWARE_FLAG

// The awareness and sequence state and the awareness window's own counters
// at their start. The rest of the program's state is fresh already: the
// fixture's base resets it all before each test and then sets up what the
// window tests run with (speech off, the two names), which a second reset
// of everything would undo.
inline void ResetAwarenessValues() {
  ResetAwarenessState();
  ResetSequenceState();
  Awareness::UniverseTimes = 3;
  Awareness::CKeep = 0;
  Awareness::Crunch = 0;
}

class AwarenessTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ResetAwarenessValues();
    vexa::qt::SetRndSeed(0x50000);
    before_ = SetChatEngine(&engine);
  }
  void TearDown() override {
    SetChatEngine(before_);
    WindowTest::TearDown();
    // A plain test after this one starts from a fresh program's state too.
    ResetAllDesktopState();
    ResetAwarenessValues();
  }

  // Files of the data folder, written and read as the program does (CP-1252).
  static void WriteData(const QString& relative, const QString& text) { ASSERT_TRUE(SaveWholeText(relative, text)); }
  static QStringList Items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  static void Select(QListWidget* list, const QString& name, int occurrence = 0) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == name && occurrence-- == 0) {
        list->setCurrentRow(i);
        return;
      }
    ADD_FAILURE() << "no item " << name.toStdString();
  }

  AwarenessEngine engine;

 private:
  IZUQAiEngine* before_ = nullptr;
};
