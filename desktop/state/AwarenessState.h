// The awareness values that live beside the levels, texts and switches of
// the settings file (shell/SettingsState.h): the ideas-only switch and the
// randomiser's program-wide state. None of them is stored.
#pragma once

// The engine answers only with statements that hold one of the idea texts.
inline bool IdeasOnlyOn = false;
// The randomiser switch of the Awareness window is on.
inline bool SchitzoOn = false;
// The randomiser's tick in milliseconds, as last entered.
inline short SchitzoInterval = 100;

// Every value above back at its start.
inline void ResetAwarenessState() {
  IdeasOnlyOn = false;
  SchitzoOn = false;
  SchitzoInterval = 100;
}
