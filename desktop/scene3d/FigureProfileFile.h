// The figure profiles' files: "3DMedia/Data/Girls/<name>.grl" and
// ".../Boys/<name>.boy" under the data folder, "Key=value" lines ended by
// CR LF, keys found anywhere in any case.
#pragma once

#include <QString>

// The value after `key` (first occurrence, any case) up to the line's end
// (CR LF, or a bare LF or CR) or the end of the text; empty when the key is
// absent.
QString ProfileValue(const QString& text, const QString& key);

// The profile `name` + `extension` of the data folder's "3DMedia\Data\" +
// `folder`, read whole; `ok` false (and empty) when it is no plain file,
// larger than 1 MiB or cannot be read.
QString ReadFigureProfile(const QString& folder, const QString& name, const QString& extension, bool* ok);
