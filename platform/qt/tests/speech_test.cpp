// The speech layer: events at the audio time of each phone, waits, purge,
// queues, formats, voice lists and the control's mouth shapes, on a virtual
// clock; and espeak-ng's own voices and phones.
#include "qt/speech.h"
#include "qt/clock.h"
#include "qt/events.h"
#include "qt/testing/qt_test_app.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vexa::qt;
using ::testing::ElementsAre;

namespace {

// Sets up scripted voices and a virtual clock for tests of the voice and the control. The clock is
// declared before the backend and so outlives it. List order matters: the first voice speaks by
// default, and the results of GetVoices follow it.
class Speaking : public testing::Test {
 protected:
  void SetUp() override {
    backend.voices = {{"Anna", "en+f3", VoiceGender::Female, "en-us"},
                      {"Bob", "en", VoiceGender::Male, "en-us"},
                      {"Bob Two", "en+m2", VoiceGender::Male, "en-gb"},
                      {"Cleo", "en-gb+f2", VoiceGender::Female, "en-gb"}};
    backend.modes = {{"Adult Female #1", "f", VoiceGender::Female, "en-us"},
                     {"Adult Male #1", "m", VoiceGender::Male, "en-us"}};
    // Each character becomes one phone of 100 ms, so a line's length follows from its text: "map"
    // lasts 300 ms and "hello" 500.
    backend.msPerChar = 100;
  }
  VirtualClock clock{1000};
  ScriptedSpeechBackend backend;
};

TEST_F(Speaking, VisemesArriveAtTheirAudioTimeAndTheVoiceIsDoneAfterTheLine) {
  SpeechVoice voice;
  QList<QPair<qint64, int>> seen;
  QList<int> durations, nexts;
  qint64 endedAt = -1;
  QObject::connect(&voice, &SpeechVoice::Viseme, [&](int, qint64, int duration, int next, int, int viseme) {
    seen.push_back({clock.Now() - 1000, viseme});
    durations << duration;
    nexts << next;
  });
  QObject::connect(&voice, &SpeechVoice::EndStream, [&](int) { endedAt = clock.Now() - 1000; });
  EXPECT_EQ(voice.Speak(QStringLiteral("map"), SpeechVoice::kAsync), 1);
  // A zero timeout reports the state without handling events, which is why nothing has been seen
  // yet; the call with -1 below has no time limit and lets them through.
  EXPECT_FALSE(voice.WaitUntilDone(0));
  EXPECT_TRUE(seen.isEmpty()) << "events come from the event loop, never inside Speak";
  EXPECT_TRUE(voice.WaitUntilDone(-1));
  ASSERT_EQ(seen.size(), 3);
  EXPECT_EQ(seen[0].second, 21);  // m
  EXPECT_EQ(seen[1].second, 2);   // a
  EXPECT_EQ(seen[2].second, 21);  // p
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(seen[i].first, i * 100) << i;
    EXPECT_LE(seen[i].first, i * 100 + 20) << i;
  }
  EXPECT_THAT(durations, ElementsAre(100, 100, 100));
  // Each entry names the viseme that follows, so "m" announces 2, "a" announces 21, and the last
  // one announces 0 because nothing comes after it.
  EXPECT_THAT(nexts, ElementsAre(2, 21, 0));
  EXPECT_GE(endedAt, 300);
  EXPECT_LE(endedAt, 330);
}

TEST_F(Speaking, PurgeDropsTheRestOfALineAndQueuedLinesFollowEachOther) {
  SpeechVoice voice;
  QStringList log;
  QObject::connect(&voice, &SpeechVoice::Viseme,
                   [&](int line, qint64, int, int, int, int v) { log << QStringLiteral("%1:%2").arg(line).arg(v); });
  QObject::connect(&voice, &SpeechVoice::EndStream, [&](int line) { log << QStringLiteral("end %1").arg(line); });
  voice.Speak(QStringLiteral("aaaa"), SpeechVoice::kAsync);
  WaitWhileHandlingEvents(150);  // two phones in
  voice.Speak(QStringLiteral("mm"), SpeechVoice::kAsync | SpeechVoice::kPurgeBeforeSpeak);
  voice.Speak(QStringLiteral("p"), SpeechVoice::kAsync);  // queued behind
  EXPECT_TRUE(voice.WaitUntilDone(-1));
  // At 150 ms the phones due at 0 and 100 have been delivered, and the ones at 200 and 300 are
  // dropped. A purged line sends no EndStream, so "end 1" is absent, yet its number is not used
  // again.
  EXPECT_THAT(log, ElementsAre("1:2", "1:2", "2:21", "2:21", "end 2", "3:21", "end 3"));

  // An empty text with purge only stops.
  log.clear();
  voice.Speak(QStringLiteral("aaaa"), SpeechVoice::kAsync);
  WaitWhileHandlingEvents(50);
  EXPECT_EQ(voice.Speak(QString(), SpeechVoice::kPurgeBeforeSpeak), 0);
  EXPECT_TRUE(voice.WaitUntilDone(0));
  WaitWhileHandlingEvents(500);
  // Just the phone due at 0 can have come before the purge at 50 ms; a second entry would mean
  // that the dropped line was still sending events.
  EXPECT_LE(log.size(), 1);
}

TEST_F(Speaking, ASynchronousSpeakReturnsWhenSaidAndPauseHoldsTheLine) {
  SpeechVoice voice;
  const qint64 start = clock.Now();
  voice.Speak(QStringLiteral("hello"));
  EXPECT_NEAR(double(clock.Now() - start), 500.0, 30.0);

  voice.Speak(QStringLiteral("hello"), SpeechVoice::kAsync);
  voice.Pause();
  // The line needs 500 ms and gets 2000, so a timeout here shows that no audio time passes while
  // paused. The pause came before the first phone, which leaves the full 500 ms to run after
  // Resume.
  EXPECT_FALSE(voice.WaitUntilDone(2000));
  voice.Resume();
  const qint64 resumed = clock.Now();
  EXPECT_TRUE(voice.WaitUntilDone(-1));
  EXPECT_NEAR(double(clock.Now() - resumed), 500.0, 30.0);
}

TEST_F(Speaking, AFailedSynthesisEndsTheLineAtOnceWithoutVisemes) {
  backend.fail = true;
  SpeechVoice voice;
  int visemes = 0, ends = 0;
  QObject::connect(&voice, &SpeechVoice::Viseme, [&] { ++visemes; });
  QObject::connect(&voice, &SpeechVoice::EndStream, [&] { ++ends; });
  voice.Speak(QStringLiteral("hello"), SpeechVoice::kAsync);
  // The limit of 100 ms is shorter than the 500 the line would take if voiced, and EndStream is
  // still sent once, so a caller waiting for it is not left hanging.
  EXPECT_TRUE(voice.WaitUntilDone(100));
  EXPECT_EQ(visemes, 0);
  EXPECT_EQ(ends, 1);
}

TEST_F(Speaking, VoiceListsFilterByAttributesAndIdsNeverContainEachOther) {
  SpeechVoice voice;
  const auto names = [](const SpeechVoiceTokens& t) {
    QStringList out;
    for (int i = 0; i < t.Count(); ++i) out << t.Item(i).GetDescription();
    return out;
  };
  EXPECT_THAT(names(voice.GetVoices()), ElementsAre("Anna", "Bob", "Bob Two", "Cleo"));
  EXPECT_THAT(names(voice.GetVoices("gender = female", "")), ElementsAre("Anna", "Cleo"));
  EXPECT_THAT(names(voice.GetVoices("Gender=Male;Language=EN-GB")), ElementsAre("Bob Two"));
  // The second argument drops nothing: matches move to the front, and both groups keep the order
  // of the backend's list.
  EXPECT_THAT(names(voice.GetVoices("", "language = en-gb")), ElementsAre("Bob Two", "Cleo", "Anna", "Bob"));
  EXPECT_THAT(names(voice.GetVoices("gender = robot")), ElementsAre());
  EXPECT_THROW(voice.GetVoices("gender = female").Item(2), std::out_of_range);
  const SpeechVoiceTokens all = voice.GetVoices();
  // Names may contain each other, as "Bob" and "Bob Two" do, but ids may not, so a search for an
  // id as a substring finds one voice.
  for (int i = 0; i < all.Count(); ++i)
    for (int j = 0; j < all.Count(); ++j)
      EXPECT_EQ(all.Item(j).Id().contains(all.Item(i).Id()), i == j) << i << " in " << j;

  // The first voice speaks until another is chosen.
  voice.Speak(QStringLiteral("a"));
  voice.SetVoice(all.Item(2));
  voice.Speak(QStringLiteral("b"));
  EXPECT_THAT(backend.used, ElementsAre("en+f3", "en+m2"));
}

TEST_F(Speaking, FormatTypesTakeEffectWhenTheStreamIsAssignedAgain) {
  struct Case {
    int type, rate, bits, channels;
  };
  // In these rows the type modulo 4 gives the layout: 0 is 8-bit mono, 1 is 8-bit stereo, 2 is
  // 16-bit mono and 3 is 16-bit stereo. For 22 the remainder is 2, hence 16 bits and one channel.
  for (const Case c : {Case{4, 8000, 8, 1}, Case{17, 16000, 8, 2}, Case{22, 22050, 16, 1}, Case{39, 48000, 16, 2}}) {
    const SpeechWaveFormat f = WaveFormatOfType(c.type);
    EXPECT_EQ(f.rate, c.rate) << c.type;
    EXPECT_EQ(f.bits, c.bits) << c.type;
    EXPECT_EQ(f.channels, c.channels) << c.type;
  }
  EXPECT_THROW(WaveFormatOfType(3), std::invalid_argument);
  EXPECT_THROW(WaveFormatOfType(40), std::invalid_argument);

  SpeechVoice voice;
  EXPECT_EQ(voice.OutputFormat().rate, 22050);
  // This changes the stream object alone; the voice goes on with 22050 until the stream is handed
  // back to it.
  voice.AudioOutputStream().Format.Type = 17;
  EXPECT_EQ(voice.OutputFormat().rate, 22050);
  voice.SetAudioOutputStream(voice.AudioOutputStream());
  EXPECT_EQ(voice.OutputFormat().rate, 16000);
  EXPECT_EQ(voice.OutputFormat().channels, 2);

  // 8-bit output is unsigned and stereo repeats each sample.
  QByteArray mono;
  for (qint16 s : {qint16(0), qint16(32767), qint16(-32768)}) mono.append(reinterpret_cast<const char*>(&s), 2);
  const QByteArray out = ConvertSamples(mono, 16000, WaveFormatOfType(17));
  // Three samples of one byte on two channels make 6 bytes, so indexes 0, 2 and 4 are the left
  // values. Silence becomes 128, the middle of the unsigned range, and the extremes become 255 and
  // 0.
  ASSERT_EQ(out.size(), 6);
  EXPECT_EQ(quint8(out[0]), 128);
  EXPECT_EQ(quint8(out[1]), 128);
  EXPECT_EQ(quint8(out[2]), 255);
  EXPECT_EQ(quint8(out[4]), 0);
  // Going from 16000 to 48000 Hz triples the 3 samples to 9, each 4 bytes wide in 16-bit stereo:
  // 36 bytes.
  EXPECT_EQ(ConvertSamples(mono, 16000, WaveFormatOfType(39)).size(), 3 * 3 * 4);
}

TEST_F(Speaking, TheControlSpeaksInItsModeWithMouthShapesAndStopsAfterEachLine) {
  SpeechControl control;
  ASSERT_EQ(control.CountEngines(), 2);
  EXPECT_EQ(control.ModeName(2), "Adult Male #1");
  // Mode numbers start at 1, so with two engines both 0 and 3 are out of range, unlike the voice
  // list's Item, which counts from 0.
  EXPECT_THROW(control.ModeName(0), std::out_of_range);
  EXPECT_THROW(control.Select(3), std::out_of_range);
  QList<QPair<int, int>> mouths;  // jaw, lip tension
  int stops = 0;
  QObject::connect(&control, &SpeechControl::MouthChange,
                   [&](int, int, int, int, int, int, int, int, int jaw, int, int, int, int lip) {
                     mouths.push_back({jaw, lip});
                   });
  QObject::connect(&control, &SpeechControl::AudioStop, [&](int, int) { ++stops; });
  control.Select(2);
  control.Speak(QStringLiteral("aw"));
  EXPECT_EQ(control.Speaking(), 1);
  EXPECT_TRUE(WaitUntil([&] { return control.Speaking() == 0; }, 1000));
  EXPECT_THAT(backend.used, ElementsAre("m"));
  ASSERT_EQ(mouths.size(), 2);
  EXPECT_GT(mouths[0].first, 229);  // an open "a"
  EXPECT_LE(mouths[0].second, 100);
  EXPECT_GT(mouths[1].second, 100);  // a rounded "w"
  EXPECT_EQ(stops, 1);

  // A reset drops the line at once.
  control.Speak(QStringLiteral("hello"));
  control.AudioReset();
  EXPECT_EQ(control.Speaking(), 0);
  // Silence and the closed lips are shut.
  EXPECT_EQ(SpeechControl::MouthOfViseme(0)[3], 0);
  EXPECT_EQ(SpeechControl::MouthOfViseme(21)[3], 0);
}

// The played time is the sink's processed time less what its buffer still holds, capped by the
// clock and never below 0. At 44100 bytes a second, 4410 unplayed bytes are 100 ms, so 500 - 100
// gives 400; 44100 bytes are 1000 ms, and 50 - 1000 is raised to 0.
TEST(SpeechPlayback, EventsFollowWhatTheSinkHasPlayedNotTheClock) {
  const struct {
    qint64 clockMs, processedUs, unplayedBytes;
    qint64 playedMs;
  } cases[] = {
      {800, 500000, 0, 500},     // the sink started late: its position, not the clock's
      {800, 500000, 4410, 400},  // 100 ms of it still waits in the sink's buffer
      {100, 300000, 0, 100},     // a first buffer taken at once is not heard yet
      {800, 50000, 44100, 0},    // never before the start
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpeechPlayedMs(c.clockMs, c.processedUs, c.unplayedBytes, 44100), c.playedMs) << c.processedUs;
}

TEST_F(Speaking, AHandlerMaySpeakAgainInsideAnEvent) {
  SpeechVoice voice;
  bool nested = false, nestedDone = false;
  QObject::connect(&voice, &SpeechVoice::Viseme, [&] {
    // The synchronous Speak below handles events while it waits, so the outer line's next visemes
    // can enter this handler again; the flag stops them from speaking in turn.
    if (nested) return;
    nested = true;
    SpeechVoice other;
    other.Speak(QStringLiteral("inner"));
    nestedDone = true;
  });
  voice.Speak(QStringLiteral("outer"), SpeechVoice::kAsync);
  EXPECT_TRUE(voice.WaitUntilDone(5000));
  EXPECT_TRUE(nestedDone);
}

TEST_F(Speaking, LinesFromTheWorkerPlayOnceReadyAndAPurgedOneNeverDoes) {
  backend.onWorker = true;
  SpeechVoice voice;
  QList<int> lines;
  QObject::connect(&voice, &SpeechVoice::Viseme, [&](int line, qint64, int, int, int, int) {
    if (lines.isEmpty() || lines.last() != line) lines << line;
  });
  voice.Speak(QStringLiteral("dropped"), SpeechVoice::kAsync);
  voice.Speak(QStringLiteral("ab"), SpeechVoice::kAsync | SpeechVoice::kPurgeBeforeSpeak);
  voice.Speak(QStringLiteral("cd"), SpeechVoice::kAsync);
  EXPECT_TRUE(voice.WaitUntilDone(-1));
  EXPECT_THAT(lines, ElementsAre(2, 3));
}

TEST(EspeakSpeech, VoicesModesAndPhonesOfARealLine) {
  VirtualClock clock;
  EspeakSpeechBackend espeak;
  const QList<SpeechVoiceInfo> modes = espeak.Modes();
  ASSERT_EQ(modes.size(), 16);
  EXPECT_EQ(modes[0].name, "Adult Female #1");
  EXPECT_EQ(modes[8].name, "Adult Male #1");
  for (const SpeechVoiceInfo& m : modes) {
    // The count includes the mode itself, so 1 means its name is part of no other; a name ending
    // in "#10" would contain "#1" and raise it to 2.
    int containing = 0;
    for (const SpeechVoiceInfo& other : modes) containing += other.name.contains(m.name) ? 1 : 0;
    EXPECT_EQ(containing, 1) << m.name.toStdString();
  }
  const QList<SpeechVoiceInfo> voices = espeak.Voices();
  ASSERT_GE(voices.size(), 4);
  EXPECT_EQ(voices[0].language, "en-us");
  EXPECT_EQ(voices[0].gender, VoiceGender::Female);
  EXPECT_EQ(voices[1].gender, VoiceGender::Male);

  const SpeechAudio audio = espeak.Synthesize(QStringLiteral("Hello, mom."), modes[0].engineName, [] { return false; });
  ASSERT_TRUE(audio.ok);
  EXPECT_GT(audio.sampleRate, 0);
  // Samples are 16-bit mono, hence size / 2: 44100 bytes at 22050 Hz would be 1000 ms.
  EXPECT_NEAR(double(audio.lengthMs), double(audio.samples.size() / 2) * 1000 / audio.sampleRate, 1.0);
  ASSERT_GE(audio.phones.size(), 4);
  QList<int> visemes;
  for (int i = 0; i < audio.phones.size(); ++i) {
    visemes << audio.phones[i].viseme;
    if (i) {
      EXPECT_GE(audio.phones[i].startMs, audio.phones[i - 1].startMs);
    }
    EXPECT_LE(audio.phones[i].startMs, audio.lengthMs);
  }
  EXPECT_TRUE(visemes.contains(12)) << "h";
  EXPECT_TRUE(visemes.contains(21)) << "m";
  EXPECT_TRUE(visemes.contains(14)) << "l";

  // A cancelled line stops and reports failure.
  EXPECT_FALSE(espeak.Synthesize(QStringLiteral("Hello."), {}, [] { return true; }).ok);
}

TEST(EspeakSpeech, PhonemeNamesMapToMouthPositions) {
  struct Case {
    const char* name;
    int viseme;
  };
  // Two-letter names are matched as a unit and letter case counts: "aI" gives 11 where "'a" gives
  // 1, and "N" gives 20 where "n-" gives 19. The leading stress mark does not keep "'a" from being
  // recognised.
  for (const Case c :
       {Case{"_:", 0}, Case{"", 0}, Case{"aI", 11}, Case{"aU", 9}, Case{"tS", 16}, Case{"oU", 8}, Case{"'a", 1},
        Case{"b", 21}, Case{"N", 20}, Case{"D", 17}, Case{"3:", 5}, Case{"i:", 6}, Case{"n-", 19}}) {
    EXPECT_EQ(VisemeOfPhoneme(c.name), c.viseme) << c.name;
  }
}

TEST(EspeakSpeech, OnTheProgramClockALineTakesItsLengthWithoutAnAudioDevice) {
  if (!QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "an audio device plays the line";
  VirtualClock clock;
  EspeakSpeechBackend espeak;
  // Synthesizing the text once up front gives the expected duration, so the voice set below has to
  // use the same engine name, "en-us".
  const int length = espeak.Synthesize(QStringLiteral("Good morning."), "en-us", [] { return false; }).lengthMs;
  SpeechVoice voice;
  int visemes = 0;
  QObject::connect(&voice, &SpeechVoice::Viseme, [&] { ++visemes; });
  voice.SetVoice(SpeechVoiceToken({"x", "en-us", VoiceGender::Male, "en-us"}));
  const qint64 start = clock.Now();
  voice.Speak(QStringLiteral("Good morning."), SpeechVoice::kAsync);
  EXPECT_TRUE(voice.WaitUntilDone(-1));
  EXPECT_NEAR(double(clock.Now() - start), double(length), 30.0);
  EXPECT_GE(visemes, 5);
}

}  // namespace
