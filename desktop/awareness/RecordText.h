// The record lines that the awareness profile file and the awareness
// sequence file share: each record starts with "Profile=", its name and
// ":", and its fields follow, each ended by ",". Both files are rewritten
// whole, with one CR LF added after the text.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

inline const QString kRecordHead = QStringLiteral("Profile=");
inline const QString kCrLf = QStringLiteral("\r\n");

// The names of all records in file order, duplicates included: each
// "Profile=" and the text after it up to the next ":"; the search goes on
// after that ":".
QStringList ListRecordNames(const QString& text);
// Where the record of exactly that name starts (its "Profile="): the first
// place where "Profile=" + name + ":" occurs, case-sensitive; -1 when none.
qsizetype FindRecord(const QString& text, const QString& name);
// The record's line from its "Profile=" through the CR LF that ends it; the
// empty text when no CR LF follows.
QString RecordLine(const QString& text, qsizetype head);
// The field that starts at `from`: the text up to the next ","; `from` moves
// just after that comma. Without a further comma the field runs to the end
// of the text and `from` goes there.
QString NextField(const QString& text, qsizetype& from);
// A name or field as a record can hold it: ":" would end a name early and
// "," a field, so both are written as ";"; a character CP-1252 has no byte
// for becomes "?", as the file writes it.
QString RecordSafe(QString text);

// A number as the program's number reader takes it from a box or a field:
// blanks around it, a leading sign, a decimal point and an exponent; nullopt
// for the empty text and for text that is no number.
std::optional<double> BasicNumber(const QString& text);
// BasicNumber rounded to the nearest whole number (halves to even); nullopt
// outside -32768..32767.
std::optional<short> BasicShort(const QString& text);
