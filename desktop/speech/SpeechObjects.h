// The main window's speech objects over espeak-ng, until the speech layer
// takes their place: the older voice group as numbered modes (the hidden
// speech control and the text-to-speech object) and the newer group as voice
// tokens (the voice object).
#pragma once

#include <functional>

#include "speech/EspeakVoices.h"

class VoiceModes {
 public:
  VoiceModes() : Modes(EspeakVoiceModes()) {}
  QList<EspeakVoice> Modes;

  // 1 while speaking, else 0.
  int Speaking() const { return EspeakIsSpeaking() ? 1 : 0; }
  int CountEngines() const { return int(Modes.size()); }
  // Name of mode `i`, 1-based; empty outside the list.
  QString ModeName(int i) const { return i >= 1 && i <= Modes.size() ? Modes[i - 1].description : QString(); }
  bool Speak(const QString& text, int mode, const std::function<bool()>& stop = {}) const {
    const QByteArray voice = mode >= 1 && mode <= Modes.size() ? Modes[mode - 1].name : QByteArray();
    return EspeakSpeakAndWait(text, voice, stop);
  }
};

class VoiceTokens {
 public:
  VoiceTokens() : Voices(EspeakLanguageVoices()) {}
  QList<EspeakVoice> Voices;

  int Count() const { return int(Voices.size()); }
  // Description of voice `i`, 0-based.
  QString Description(int i) const { return i >= 0 && i < Voices.size() ? Voices[i].description : QString(); }
  bool Speak(const QString& text, int index, const std::function<bool()>& stop = {}) const {
    const QByteArray voice = index >= 0 && index < Voices.size() ? Voices[index].name : QByteArray();
    return EspeakSpeakAndWait(text, voice, stop);
  }
};
