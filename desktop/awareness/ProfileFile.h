// The awareness profile file "Data\Profile.dat": one record per line, a
// named snapshot of the thirteen strengths, the ten idea texts and the
// thirteen behaviour switches:
//
//   Profile=<name>:<13 value fields>,<10 texts>,<13 switch fields>,  CR LF
//
// where every field is followed by ",". A value field is "0" and the
// strength in decimal, "010" written "10", so strengths 0 to 10 always give
// two characters; a switch field is 1 (on) or 0 (off). Values come in the
// order idea 1 to idea 10, ego, love, libido; switches in the order love,
// ego, libido, idea 1 to idea 10.
#pragma once

#include <QString>

#include <array>
#include <optional>

inline const QString kAwarenessProfileFile = QStringLiteral("Data\\Profile.dat");
// The randomiser's record, kept while the randomiser runs.
inline const QString kTempProfileName = QStringLiteral("temp512");

// The whole file; a missing or unreadable file gives the empty text.
QString ReadAwarenessProfiles();
// Replaces the file with the text followed by one CR LF; false (the file
// untouched) when it cannot be written.
bool RewriteAwarenessProfiles(const QString& text);

// The fields of one record as its reader takes them: the first value's
// width sets the width of all thirteen, which are read at fixed steps of
// three characters; the texts start 37 characters after the first comma.
struct ProfileRecord {
  // Idea 1 to idea 10, ego, love, libido: rounded down; nullopt when the
  // field is no number.
  std::array<std::optional<int>, 13> values;
  std::array<QString, 10> texts;
  // Love, ego, libido, idea 1 to idea 10: on when the field is the number 1.
  std::array<bool, 13> switches{};
};
// Reads the record whose "Profile=" is at `head`, named `name`.
ProfileRecord ReadProfileRecord(const QString& text, qsizetype head, const QString& name);

// A strength as its two-character field: "0" and the decimal text, "010"
// written "10"; a strength that holds no value yet gives "00".
QString ValueField(const QString& level);
// The record body of the current awareness (everything after the name's
// ":"): the strengths and idea texts from the program's values, the
// switches (love, ego, libido, idea 1 to idea 10) as given.
QString AwarenessRecordBody(const std::array<bool, 13>& switches);
