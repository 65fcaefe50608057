// Set-up of the personality tests: the window fixture of the shell tests, a
// recording engine in the engine's place (it also answers the related-words
// text the save reads back), the personality texts emptied, and helpers to
// write and read data files byte for byte.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

#include "app/StartUp.h"
#include "base/cp1252.h"
#include "personality/PersonalityFiles.h"
#include "qt/testing/list_click.h"
#include "shell/tests/mainwindow_fixture.h"
#include "shell/tests/recording_engine.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class PersonalityEngine : public RecordingEngine {
 public:
  QString matchWordsOut;  // what MatchWords answers
  HRESULT STDMETHODCALLTYPE get_MatchWords(BSTR* out) override {
    calls << QStringLiteral("get MatchWords");
    *out = vexa::com::BstrFromUtf16(matchWordsOut.toStdU16String());
    return S_OK;
  }
};

class PersonalityTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (QString* t : {&RelatedWordsText, &WordWeightsText, &NLGTable1Text, &NLGTable2Text, &NLGTable3Text}) t->clear();
    engineBefore_ = SetStartUpEngine(&engine);
  }
  void TearDown() override {
    SetStartUpEngine(engineBefore_);
    WindowTest::TearDown();
  }

 public:
  static void WriteData(const QString& relative, const QString& text) {
    const QString path = AppFile(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    const std::string bytes = vexa::Utf16ToCp1252(text.toStdU16String());
    f.write(bytes.data(), qint64(bytes.size()));
  }

 protected:
  PersonalityEngine engine;

 private:
  IZUQAiEngine* engineBefore_ = nullptr;
};
