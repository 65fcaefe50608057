/*
 * Keeps the level text in memory and its file in step: each setter here searches LevelText for its
 * place, edits the text there, squeezes blank lines and writes the whole text out. LevelObjectText
 * turns a structure into a line and ReadLevelObjectLine turns it back, so the writer and the
 * reader's expression must change together. Object and particle lines are found by the id field
 * that closes them, key lines by the first match after their section's marker. A change that finds
 * no place returns false before touching text or file; otherwise the result is that of the save.
 */
#include "scene3d/WorldBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString Triple(const LevelTriple& v) {
  return LevelNumber(v.x) + QLatin1Char(',') + LevelNumber(v.y) + QLatin1Char(',') + LevelNumber(v.z);
}

// Where the line that ends in `field` (" id=12", " pid=12") starts, or -1.
// The field is the line's last one, so it must be followed by the line end
// (or the end of the text): 12 does not match the line of 123.
qsizetype FindLineEndingIn(const QString& field) {
  qsizetype at = 0;
  // The field's leading space matters: " id=12" is not found inside " pid=12", where a p stands
  // before the i. In a line that ends in " id=123" the match is followed by "3", so the search
  // goes on behind it.
  while ((at = LevelText.indexOf(field, at)) >= 0) {
    const qsizetype after = at + field.size();
    if (after == LevelText.size() || LevelText.mid(after, 2) == kLineEnd) {
      // No line end before the match means the text's first line, which starts at 0.
      const qsizetype start = LevelText.lastIndexOf(kLineEnd, at);
      return start < 0 ? 0 : start + 2;
    }
    at = after;
  }
  return -1;
}

// The line starting at `start` with its line end.
qsizetype LineLength(qsizetype start) {
  // The length takes in the CR LF, so replacing or removing that many characters leaves no empty
  // line behind. A last line without a line end counts up to the end of the text.
  const qsizetype end = LevelText.indexOf(kLineEnd, start);
  return end < 0 ? LevelText.size() - start : end + 2 - start;
}

bool SqueezeAndSave() {
  SqueezeBlankLines(LevelText);
  return SaveLevel();
}

}  // namespace

QString LevelsFolder() { return MyDocumentsOrDefault() + QStringLiteral("/Vexa4Pro/3DMedia/Data/Levels/"); }

QString LevelNumber(float value) {
  // Zero, negative zero included, becomes "0"; infinity and nan have no digits and exponent for
  // the code below to take apart.
  if (value == 0 || !std::isfinite(value)) return value == 0 ? QStringLiteral("0") : QString::number(value);
  char buffer[32];
  // Seven significant digits, "d.ddddddE+xx" whatever the C library's locale.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::scientific, 6).ptr;
  const QString e = QString::fromLatin1(buffer, end - buffer).toUpper();
  const qsizetype ePos = e.indexOf(QLatin1Char('E'));
  const int exponent = e.mid(ePos + 1).toInt();
  QString digits = e.left(ePos);  // "-1.234560"
  const bool negative = digits.startsWith(QLatin1Char('-'));
  if (negative) digits.remove(0, 1);
  digits.remove(1, 1);  // "1234560"
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
  // Always ".": with the locale's "," a position written in a German or
  // French locale, "[1,5,2,3]", could not be told from the triple 1, 5, 2.
  const QChar point = QLatin1Char('.');
  QString text;
  // Here digits holds the significant digits without point or trailing zeros. 12345678 was rounded
  // to "1.234568E+07", so it has digits "1234568" and exponent 7 and takes the exponent form, with
  // at least two exponent digits.
  if (exponent < -5 || exponent >= 7) {
    text = digits.left(1);
    if (digits.size() > 1) text += point + digits.mid(1);
    text += QStringLiteral("E%1%2")
                .arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                .arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
  } else if (exponent < 0) {
    // 0.05 has digits "5" and exponent -2, so one zero goes between the point and the digit.
    text = QStringLiteral("0") + point + QString(-exponent - 1, QLatin1Char('0')) + digits;
  } else if (digits.size() <= exponent + 1) {
    // 1500 has digits "15" and exponent 3, so two zeros fill up the whole number.
    text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
  } else {
    // 12.5 has digits "125" and exponent 1, so the point goes after the second digit.
    text = digits.left(exponent + 1) + point + digits.mid(exponent + 1);
  }
  return negative ? QLatin1Char('-') + text : text;
}

void SqueezeBlankLines(QString& text) { text.replace(QStringLiteral("\r\n\r\n"), kLineEnd); }

bool SaveLevel() {
  // The default name is stored, not just used once, so later saves go to the same file.
  if (LevelFileName.isEmpty()) LevelFileName = QString::fromLatin1(kDefaultLevelFile);
  QDir().mkpath(QFileInfo(AppFile(LevelsFolder())).absoluteFilePath());
  // The extra CR LF goes into the written copy only, so repeated saves do not lengthen LevelText.
  return SaveWholeTextOrSay(LevelsFolder() + LevelFileName, LevelText + kLineEnd);
}

bool SetLevelKey(const QString& marker, const QString& key, const QString& value) {
  const qsizetype section = LevelText.indexOf(marker);
  if (section < 0) return false;
  // The search runs on to the end of the text, not of the section, so a key's wording must not
  // occur in a later section. Key and value are joined with nothing between them, so the key has
  // to bring its own separator.
  const qsizetype at = LevelText.indexOf(key, section + marker.size());
  if (at < 0) {
    // A section that has no such line yet gets it directly after its marker.
    const qsizetype lineEnd = LevelText.indexOf(kLineEnd, section);
    if (lineEnd < 0) return false;
    LevelText.insert(lineEnd + 2, key + value + kLineEnd);
    return SqueezeAndSave();
  }
  const qsizetype end = LevelText.indexOf(kLineEnd, at);
  if (end < 0) return false;  // a key line must end in CR LF
  // The replaced stretch stops before the CR LF, which stays in place to end the new line.
  LevelText.replace(at, end - at, key + value);
  return SqueezeAndSave();
}

QString LevelKeyValue(const QString& marker, const QString& key) {
  const qsizetype section = LevelText.indexOf(marker);
  if (section < 0) return {};
  const qsizetype at = LevelText.indexOf(key, section + marker.size());
  if (at < 0) return {};
  const qsizetype from = at + key.size();
  const qsizetype end = LevelText.indexOf(kLineEnd, from);
  return LevelText.mid(from, end < 0 ? -1 : end - from);
}

bool LevelKeyWholeNumber(const QString& marker, const QString& key, double& v) {
  bool ok = false;
  v = LevelKeyValue(marker, key).toDouble(&ok);
  // The floor test refuses "12.5" and the strict bound refuses -2147483648; an empty or missing
  // value already fails the conversion.
  return ok && std::isfinite(v) && std::fabs(v) < 2147483648.0 && v == std::floor(v);
}

QString LevelObjectText(const LevelObjectLine& o) {
  // The max matters for names shorter than two characters: left() with a negative length would
  // return the whole name.
  QString line = QLatin1Char('#') + o.meshName.left(std::max<qsizetype>(0, o.meshName.size() - 2)) +
                 QStringLiteral(" @ [") + Triple(o.position) + QStringLiteral("] , rot=[") + Triple(o.rotation) +
                 QStringLiteral("] , scl=[") + Triple(o.scale) + QStringLiteral("] ");
  if (o.actor) {
    line += o.animated ? QStringLiteral("actor=[true,frames=%1-%2,speed=%3]")
                             .arg(o.firstFrame)
                             .arg(o.lastFrame)
                             .arg(LevelNumber(o.speed))
                       : QStringLiteral("actor=[true]");
    line += QLatin1Char(' ');
  }
  if (o.water) {
    line += QStringLiteral("water=[true");
    if (!o.waterAlpha.isEmpty()) line += QStringLiteral(",alpha=") + o.waterAlpha;
    line += QLatin1Char(']');
  }
  // The leading space is written with or without water, so a line with neither actor nor water has
  // two spaces before "alpha". The expression in ReadLevelObjectLine counts on both.
  line += o.alpha ? QStringLiteral(" alpha=[true]") : QStringLiteral(" alpha=[false]");
  line += o.invisible ? QStringLiteral(" invisible=[true]") : QStringLiteral(" invisible=[false]");
  // The id has to stay the last field, because FindLineEndingIn accepts it only directly before
  // the line end.
  line += QStringLiteral(" id=") + QString::number(o.id);
  return line;
}

namespace {

// "x,y,z" of three finite singles.
bool ReadTriple(const QString& text, LevelTriple& v) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 3) return false;
  float f[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const double d = parts[i].toDouble(&ok);  // "." in every locale, as written
    // The range is checked before narrowing, since converting a double that no float can hold,
    // such as 1e39, is undefined.
    if (!ok || !std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    f[i] = float(d);
  }
  v = {f[0], f[1], f[2]};
  return true;
}

}  // namespace

bool ReadLevelObjectLine(const QString& line, QString& name, LevelObjectLine& o) {
  // What follows the name. The name itself is taken up to one of the first
  // few " @ [" of the line, not matched by the expression: a hostile line
  // of a million " @ [" would make the matcher try every one against the
  // rest of the line, which takes hours.
  static const QRegularExpression form(
      QStringLiteral("\\[([^\\]]*)\\] , rot=\\[([^\\]]*)\\] , scl=\\[([^\\]]*)\\] "
                     "(actor=\\[true(?:,frames=(-?\\d{1,9})-(-?\\d{1,9}),speed=([^\\]]*))?\\] )?"
                     "(water=\\[true(?:,alpha=([^\\]]*))?\\])? alpha=\\[(true|false)\\] invisible=\\[(true|false)\\] "
                     "id=([1-9]\\d{0,5})$"));
  if (!line.startsWith(QLatin1Char('#'))) return false;
  const QString at = QStringLiteral(" @ [");
  qsizetype split = 0;
  // A name may itself contain " @ [". For "#a @ [b @ [1,2,3] , rot=..." the first try captures "b
  // @ [1,2,3" as the position, ReadTriple refuses it, and the second try finds the name "a @ [b".
  // Both outputs stay untouched until a try succeeds in full.
  for (int tries = 0; tries < 4; ++tries) {
    split = line.indexOf(at, split + 1);
    if (split < 0) return false;
    const QRegularExpressionMatch m = form.match(line, split + at.size() - 1, QRegularExpression::NormalMatch,
                                                 QRegularExpression::AnchorAtOffsetMatchOption);
    LevelObjectLine read;
    if (!m.hasMatch() || !ReadTriple(m.captured(1), read.position) || !ReadTriple(m.captured(2), read.rotation) ||
        !ReadTriple(m.captured(3), read.scale))
      continue;
    read.actor = m.capturedLength(4) > 0;
    if (m.capturedLength(5) > 0) {
      bool ok = false;
      const double speed = m.captured(7).toDouble(&ok);
      if (!ok || !std::isfinite(speed) || std::fabs(speed) > double(std::numeric_limits<float>::max())) return false;
      read.animated = true;
      read.firstFrame = m.captured(5).toInt();
      read.lastFrame = m.captured(6).toInt();
      read.speed = float(speed);
    }
    read.water = m.capturedLength(8) > 0;
    read.waterAlpha = m.captured(9);
    read.alpha = m.captured(10) == QLatin1String("true");
    read.invisible = m.captured(11) == QLatin1String("true");
    read.id = m.captured(12).toInt();
    // In "#tree @ [" the split is at 5, so the four characters after the "#" are the name.
    name = line.mid(1, split - 1);
    o = read;
    return true;
  }
  return false;
}

QList<std::pair<QString, LevelObjectLine>> LevelObjectLines() {
  QList<std::pair<QString, LevelObjectLine>> lines;
  for (const QString& line : LevelText.split(kLineEnd)) {
    QString name;
    LevelObjectLine o;
    // Particle lines start with "#" too, but they lack the alpha and invisible fields, so the
    // reader turns them down.
    if (line.startsWith(QLatin1Char('#')) && ReadLevelObjectLine(line, name, o)) lines.append({name, o});
  }
  return lines;
}

bool LevelHasObject(int id) { return FindLineEndingIn(QStringLiteral(" id=%1").arg(id)) >= 0; }

bool PutLevelObject(const LevelObjectLine& object) {
  const QString line = LevelObjectText(object) + kLineEnd;
  const qsizetype start = FindLineEndingIn(QStringLiteral(" id=%1").arg(object.id));
  if (start >= 0) {
    LevelText.replace(start, LineLength(start), line);
  } else {
    // An unfinished last line is ended first, or the new object would be glued onto it and neither
    // would read back.
    if (!LevelText.isEmpty() && !LevelText.endsWith(kLineEnd)) LevelText += kLineEnd;
    LevelText += line;
  }
  return SqueezeAndSave();
}

bool RemoveLevelObject(int id) {
  const qsizetype start = FindLineEndingIn(QStringLiteral(" id=%1").arg(id));
  if (start < 0) return false;
  LevelText.remove(start, LineLength(start));
  return SqueezeAndSave();
}

QString LevelParticleText(const LevelParticleLine& p) {
  return QLatin1Char('#') + p.name + QStringLiteral(" @ [") + Triple(p.position) + QStringLiteral("] , rot=[") +
         Triple(p.rotation) + QStringLiteral("] , scl=[") + Triple(p.scale) + QStringLiteral("] pid=") +
         QString::number(p.pid);
}

bool LevelHasParticle(int pid) { return FindLineEndingIn(QStringLiteral(" pid=%1").arg(pid)) >= 0; }

bool PutLevelParticle(const LevelParticleLine& system, bool* added) {
  if (added) *added = false;
  const QString field = QStringLiteral(" pid=%1").arg(system.pid);
  qsizetype start = FindLineEndingIn(field);
  if (start >= 0) {
    LevelText.replace(start, LineLength(start), LevelParticleText(system) + kLineEnd);
    return SqueezeAndSave();
  }
  const QString marker = QStringLiteral("//Particles") + kLineEnd;
  const qsizetype at = LevelText.indexOf(marker);
  if (at < 0) return false;
  // A new system's line is written with the scale 1, 1, 1.
  LevelParticleLine fresh = system;
  fresh.scale = {1, 1, 1};
  LevelText.insert(at + marker.size(), LevelParticleText(fresh) + kLineEnd);
  // Set before the save, so it is true even when the write then fails and the function returns
  // false.
  if (added) *added = true;
  return SqueezeAndSave();
}
