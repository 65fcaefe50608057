// The program's voices, straight from espeak-ng until the speech layer takes
// over: the older voice group (named modes such as "Adult Female #1", one per
// espeak-ng voice variant) and the newer group (espeak-ng's language voices),
// and a blocking speak that handles events while it waits.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

struct EspeakVoice {
  QString description;  // what the voice lists show
  QByteArray name;      // what espeak_SetVoiceByName takes ("en+f3", "en-us")
};

// Older group: every espeak-ng variant as "Adult Female #n" / "Adult Male #n"
// (numbered per gender in espeak-ng's order), spoken in English.
QList<EspeakVoice> EspeakVoiceModes();
// Newer group: espeak-ng's own voices in its order, described by their names.
QList<EspeakVoice> EspeakLanguageVoices();

// Synthesizes `text` with `voice` and plays it, handling events until the
// speech has ended or `stop` (when given) answers true. With no audio device
// the wait is paced by the program's clock for the speech's length. Returns
// false when nothing could be synthesized.
bool EspeakSpeakAndWait(const QString& text, const QByteArray& voice,
                        const std::function<bool()>& stop = {});

// Synthesizes `text` into 16-bit mono samples; `rate` receives the sample
// rate. Empty when espeak-ng is unavailable.
QByteArray EspeakSynthesize(const QString& text, const QByteArray& voice, int* rate);

// True while EspeakSpeakAndWait is speaking.
bool EspeakIsSpeaking();

// Tests put a speaker of their own in espeak-ng's place (synthesis and
// playback both): it gets the text, the voice name and the stop test, and
// returns when the line has been said. Returns the previous one; an empty
// function goes back to espeak-ng.
using SpeakFunction = std::function<bool(const QString& text, const QByteArray& voice,
                                         const std::function<bool()>& stop)>;
SpeakFunction SetSpeakFunction(SpeakFunction speak);
