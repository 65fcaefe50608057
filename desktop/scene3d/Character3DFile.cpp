/*
 * Turns the two figures' look into "Key=value" text and takes such text apart again without
 * touching the figures. On the way in, ReadCharacter3DBytes fetches the raw bytes, the caller
 * decodes them, ParseCharacter3DText fills a map with lower-case keys, and the check functions
 * turn single values into numbers, switches or words. A value that fails its check comes back as
 * none, empty or false, and the caller decides what that means. Character3DText goes the other way
 * and reads the scene's state directly.
 */
#include "scene3d/Character3DFile.h"

#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/shellhelpers.h"
#include "state/Scene3DState.h"

namespace {

// A profile or iris name is one file name, not a text of any length.
constexpr int kLongestName = 200;

QString TrueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

QString Character3DSettingsFile() {
  return MyDocumentsOrDefault() + QStringLiteral("/Vexa4Pro/3DMedia/Data/Character3D.dat");
}

std::optional<QString> Character3DEntries::Value(const char* key) const {
  // The parser stores keys in lower case, so the asked key is lowered too. A key with nothing
  // after "=" gives an empty string, not none.
  const auto it = values.find(QString::fromLatin1(key).toLower());
  if (it == values.end()) return std::nullopt;
  return *it;
}

Character3DEntries ParseCharacter3DText(const QString& text) {
  Character3DEntries e;
  qsizetype from = 0;
  while (from < text.size()) {
    qsizetype end = from;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
    const QString line = text.mid(from, end - from);
    const bool crlf = end + 1 < text.size() && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n');
    // CR LF counts as one line end: in "A=1\r\nB=2" the first line ends at 3 and the next starts
    // at 5. At the end of the text this steps past the size, which ends the loop.
    from = end + (crlf ? 2 : 1);
    if (line.trimmed().isEmpty()) continue;
    const qsizetype at = line.indexOf(QLatin1Char('='));
    if (at < 0) {
      ++e.damagedLines;
      continue;
    }
    const QString key = line.left(at).toLower();
    // Inserting again would replace the earlier value, hence the test. Only the first "=" splits,
    // so "A=b=c" gives key "a" and value "b=c"; blanks around either are kept.
    if (!e.values.contains(key)) e.values.insert(key, line.mid(at + 1));
  }
  return e;
}

std::optional<int> Character3DWholeNumber(const QString& v, int lo, int hi) {
  // Nine digits are at most 999999999, which fits an int, so toInt below cannot overflow. Leading
  // zeros count towards the nine.
  if (v.isEmpty() || v.size() > 9) return std::nullopt;
  // Tested by hand because toInt would also take a sign or surrounding blanks.
  for (const QChar c : v)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  const int n = v.toInt();
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<bool> Character3DSwitch(const QString& v) {
  if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

bool IsShippedFileName(const QString& name, const QString& folder, const QString& extension) {
  if (name.isEmpty() || name.size() > kLongestName || name.contains(QLatin1Char('/')) ||
      name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
    return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  // Comparing with the folder's listing finds "sky" plus ".jpg" as "Sky.JPG" even where the file
  // system tells case apart. A missing folder lists nothing and so gives false.
  const QString wanted = name + extension;
  for (const QString& f : QDir(folder).entryList(QDir::Files))
    if (f.compare(wanted, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString OneOfWords(const QString& v, const QStringList& words) {
  const QString lower = v.toLower();
  return words.contains(lower) ? lower : QString();
}

std::optional<std::string> ReadCharacter3DBytes(const QString& path, QString& why) {
  // Not blocking: a pipe or device in the file's place is refused, not
  // waited on.
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A missing file leaves `why` untouched. It must come in empty, since the end of this function
    // takes any text in it as a refusal.
    if (errno != ENOENT && errno != ENOTDIR) why = QStringLiteral("it cannot be opened");
    return std::nullopt;
  }
  struct stat st {};
  std::string bytes;
  // Asks the open descriptor, not the path, so the file checked is the one that is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = QStringLiteral("it is not a plain file");
  } else if (st.st_size > kLargestCharacter3DFile) {
    why = QStringLiteral("it is larger than 64 KiB");
  } else {
    // One byte more than allowed: filling all 65537 proves the file too large without reading the
    // rest.
    bytes.resize(size_t(kLargestCharacter3DFile) + 1);
    size_t got = 0;
    for (;;) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = QStringLiteral("it cannot be read");
        break;
      }
      if (n == 0) break;
      got += size_t(n);
      if (got == bytes.size()) break;
    }
    // A file that grew past the size while it was read is refused as well.
    if (why.isEmpty() && got > size_t(kLargestCharacter3DFile)) why = QStringLiteral("it is larger than 64 KiB");
    // Cuts the buffer to what was read; an empty file gives an empty string, not none.
    bytes.resize(got);
  }
  ::close(fd);
  if (!why.isEmpty()) return std::nullopt;
  return bytes;
}

QString Character3DText(const Character3DMorphs& morphs) {
  QString t;
  // Each key literal brings its own "=", which lets the boy's switches pass a whole "Key=True"
  // with an empty value.
  const auto line = [&t](const char* key, const QString& value) {
    t += QLatin1String(key) + value + QStringLiteral("\r\n");
  };
  line("GirlHairType=", QString::number(GirlHairType));
  line("GirlHairColor=", GirlHairColor);
  line("GirlBraColor=", GirlBraColor);
  line("GirlPantiesColor=", GirlPantiesColor);
  line("GirlToeColor=", GirlToeColor);
  line("GirlFingerColor=", GirlFingerColor);
  line("GirlNecklaceColor=", GirlNecklaceColor);
  line("GirlBeadsColor=", GirlBeadsColor);
  line("GirlBraAlpha=", QString::number(GirlBraAlpha));
  line("GirlPantiesAlpha=", QString::number(GirlPantiesAlpha));
  line("GirlPellaroMorph=", morphs.pellaro);
  line("GirlBigBreastsMorph=", morphs.bigBreasts);
  line("GirlBigButtMorph=", morphs.bigButt);
  line("GirlElfEarsMorph=", morphs.elfEars);
  line("GirlTextureName=", GirlTextureName);
  line("GirlJeansOn=", TrueFalse(GirlJeansOn));
  // The sneakers' pair has a singular key in this file.
  line("GirlSneakerOn=", TrueFalse(GirlSneakersOn));
  line("GirlSweaterOn=", TrueFalse(GirlSweaterOn));
  line("GirlTShirtOn=", TrueFalse(GirlTShirtOn));
  line("GirlSkirtOn=", TrueFalse(GirlSkirtOn));
  line("GirlMarriageRing1On=", TrueFalse(GirlRingOn));
  line("GirlHorns1On=", TrueFalse(GirlHornsOn));
  line("GirlSkirtHue=", QString::number(GirlSkirtHue));
  line("GirlSkirtAlpha=", QString::number(GirlSkirtAlpha));
  t += QStringLiteral("\r\n");
  line("BoyHairType=", QString::number(BoyHairStyle));
  line("BoyHairColor=", BoyHairColor);
  line("BoyTextureName=", BoyTextureName);
  // Must stay directly before the boy's switches: the restore takes this key as proof that the
  // text reached them, and then reads a switch without a line as off.
  line("BoyEyeTextureName=", BoyEyeTextureName);
  // The boy's switches have a line only while they are on.
  if (BoyJeansOn) line("BoyJeansOn=True", {});
  if (BoyJacketOn) line("BoyJacketOn=True", {});
  if (BoyTShirtOn) line("BoyTShirtOn=True", {});
  if (BoySneakersOn) line("BoySneakersOn=True", {});
  if (BoyShoesOn) line("BoyShoesOn=True", {});
  return t;
}
