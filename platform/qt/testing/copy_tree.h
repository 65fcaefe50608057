// Copies every file below one folder to the same place below another, for
// tests that run the program from a copy of its shipped media.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace vexa::qt::testing_support {

inline void CopyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString target = to + f.mid(from.size());
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(f, target);
  }
}

}  // namespace vexa::qt::testing_support
