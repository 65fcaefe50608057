#include "scene3d/Character3DSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cmath>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/cp1252.h"
#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "qt/dialogs.h"
#include "scene3d/ClothingRecolour.h"
#include "scene3d/DressingRoom.h"
#include "scene3d/DressingRoomUser.h"
#include "scene3d/FigureProfiles.h"
#include "state/Scene3DState.h"

namespace {

QString TrueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// A morph weight of the girl's body by its place in the target list, as a
// whole percentage rounded down (0.999 gives 99, -0.001 gives -1). A slider
// at v sets the weight v / 100, which in single precision lies a hair below
// it for some v (0.53 times 100 is 52.99999...): it is written as v, the way
// the slider showed it, and so comes back the same.
QString MorphPercent(int index) {
  const QStringList targets = GirlBodyActor->MorphTargets();
  const float weight = index < targets.size() ? GirlBodyActor->MorphWeight(targets[index]) : 0.0f;
  return QString::number(qint64(std::floor(double(weight) * 100.0 + 1e-4)));
}

// The file holds a few dozen short lines: anything far larger is no
// settings file, and is not read into memory.
constexpr qint64 kLargestSettingsFile = 64 * 1024;
// A profile or iris name is one file name, not a text of any length.
constexpr int kLongestName = 200;

// The file's lines as key (lower case) and value, the first of each key;
// lines without "=" are counted.
struct Entries {
  QHash<QString, QString> values;
  int damagedLines = 0;
  std::optional<QString> Value(const char* key) const {
    const auto it = values.find(QString::fromLatin1(key).toLower());
    if (it == values.end()) return std::nullopt;
    return *it;
  }
};

Entries Parse(const QString& text) {
  Entries e;
  qsizetype from = 0;
  while (from < text.size()) {
    qsizetype end = from;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
    const QString line = text.mid(from, end - from);
    const bool crlf = end + 1 < text.size() && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n');
    from = end + (crlf ? 2 : 1);
    if (line.trimmed().isEmpty()) continue;
    const qsizetype at = line.indexOf(QLatin1Char('='));
    if (at < 0) {
      ++e.damagedLines;
      continue;
    }
    const QString key = line.left(at).toLower();
    if (!e.values.contains(key)) e.values.insert(key, line.mid(at + 1));
  }
  return e;
}

// Plain decimal digits only (no sign, blank, fraction or exponent), lo to hi.
std::optional<int> WholeNumber(const QString& v, int lo, int hi) {
  if (v.isEmpty() || v.size() > 9) return std::nullopt;
  for (const QChar c : v)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  const int n = v.toInt();
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<bool> Switch(const QString& v) {
  if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

// A name that can only be one file directly in its folder: no separator,
// no "..", no control character; and a file of that name (in any case, as
// the program finds its files) with the extension is in `folder`.
bool ShippedName(const QString& name, const QString& folder, const QString& extension) {
  if (name.isEmpty() || name.size() > kLongestName || name.contains(QLatin1Char('/')) ||
      name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
    return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  const QString wanted = name + extension;
  for (const QString& f : QDir(folder).entryList(QDir::Files))
    if (f.compare(wanted, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString OneOf(const QString& v, const QStringList& words) {
  const QString lower = v.toLower();
  return words.contains(lower) ? lower : QString();
}

// The file's bytes, read only when it is a plain file within the size;
// `why` says why not otherwise (empty: there is no file).
std::optional<std::string> ReadSettingsBytes(const QString& path, QString& why) {
  // Not blocking: a pipe or device in the file's place is refused, not
  // waited on.
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) why = QStringLiteral("it cannot be opened");
    return std::nullopt;
  }
  struct stat st {};
  std::string bytes;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = QStringLiteral("it is not a plain file");
  } else if (st.st_size > kLargestSettingsFile) {
    why = QStringLiteral("it is larger than 64 KiB");
  } else {
    bytes.resize(size_t(kLargestSettingsFile) + 1);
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
    if (why.isEmpty() && got > size_t(kLargestSettingsFile)) why = QStringLiteral("it is larger than 64 KiB");
    bytes.resize(got);
  }
  ::close(fd);
  if (!why.isEmpty()) return std::nullopt;
  return bytes;
}

}  // namespace

QString Character3DSettingsFile() {
  return MyDocumentsOrDefault() + QStringLiteral("/Vexa4Pro/3DMedia/Data/Character3D.dat");
}

QString Character3DSettingsText() {
  QString t;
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
  line("GirlPellaroMorph=", MorphPercent(4));
  line("GirlBigBreastsMorph=", MorphPercent(7));
  line("GirlBigButtMorph=", MorphPercent(8));
  line("GirlElfEarsMorph=", MorphPercent(9));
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
  line("BoyEyeTextureName=", BoyEyeTextureName);
  // The boy's switches have a line only while they are on.
  if (BoyJeansOn) line("BoyJeansOn=True", {});
  if (BoyJacketOn) line("BoyJacketOn=True", {});
  if (BoyTShirtOn) line("BoyTShirtOn=True", {});
  if (BoySneakersOn) line("BoySneakersOn=True", {});
  if (BoyShoesOn) line("BoyShoesOn=True", {});
  return t;
}

bool SaveCharacter3DSettings() {
  if (!GirlBodyActor) return false;
  // The file lives outside the program's own folder, which a first run
  // may not have made yet.
  QDir().mkpath(QFileInfo(AppFile(Character3DSettingsFile())).absolutePath());
  // The exit saves the settings three times over: a file that cannot be
  // written is told once, not at every save, until a save succeeds again.
  static bool failureTold = false;
  int error = 0;
  if (SaveWholeText(Character3DSettingsFile(), Character3DSettingsText() + QStringLiteral("\r\n"), &error)) {
    failureTold = false;
    return true;
  }
  if (!failureTold)
    vexa::qt::MsgBox(SaveFailureText(Character3DSettingsFile(), error), vexa::kMbOk | vexa::kMbIconError);
  failureTold = true;
  return false;
}

Character3DRestore ApplyCharacter3DSettingsText(const QString& text) {
  const Entries e = Parse(text);
  Character3DRestore r;
  r.damagedLines = e.damagedLines;
  const auto refuse = [&r](const char* key) { r.refused << QString::fromLatin1(key); };
  // A value that is there and not empty; nothing (and no refusal) for an
  // empty one, which the file holds for what was never chosen.
  const auto given = [&e](const char* key) -> std::optional<QString> {
    std::optional<QString> v = e.Value(key);
    if (v && v->isEmpty()) return std::nullopt;
    return v;
  };
  // A whole number lo to hi, or a refusal.
  const auto number = [&](const char* key, int lo, int hi) -> std::optional<int> {
    const std::optional<QString> v = given(key);
    if (!v) return std::nullopt;
    const std::optional<int> n = WholeNumber(*v, lo, hi);
    if (!n) refuse(key);
    return n;
  };
  // A hair type 1 to 3; 0 is what the file says before one was chosen.
  const auto hairType = [&](const char* key) -> std::optional<int> {
    const std::optional<QString> v = given(key);
    if (!v || *v == QLatin1String("0")) return std::nullopt;
    return number(key, 1, 3);
  };
  const auto word = [&](const char* key, const QStringList& words) -> QString {
    const std::optional<QString> v = given(key);
    if (!v) return {};
    const QString w = OneOf(*v, words);
    if (w.isEmpty()) refuse(key);
    return w;
  };

  // Her hair: the type, then the colour for it, as the room's boxes and
  // list do.
  const std::optional<int> girlType = hairType("GirlHairType");
  const QString girlColour = word("GirlHairColor", {"black", "brown", "blond", "red", "blue", "pink", "jade"});
  if (girlType && *girlType != GirlHairType) ChooseGirlHairType(short(*girlType));
  if (!girlColour.isEmpty() && girlColour != GirlHairColor) SetGirlHairColor(girlColour);

  // The picked colours, as the colour picker applies them.
  const std::pair<const char*, const char*> colours[] = {
      {"GirlBraColor", "bra"},        {"GirlPantiesColor", "panties"}, {"GirlToeColor", "toes"},
      {"GirlFingerColor", "fingers"}, {"GirlNecklaceColor", "string"}, {"GirlBeadsColor", "beads"}};
  for (const auto& [key, part] : colours)
    if (const std::optional<int> c = number(key, 0, 0xFFFFFF)) RecolorPart(QString::fromLatin1(part), *c);

  // Transparencies and shape, as their sliders set them; the breast size
  // comes before the sweater, which fits it when it is put on.
  const std::pair<const char*, int> sliders[] = {{"GirlBraAlpha", 1},        {"GirlPantiesAlpha", 2},
                                                 {"GirlBigBreastsMorph", 3}, {"GirlPellaroMorph", 4},
                                                 {"GirlBigButtMorph", 8},    {"GirlElfEarsMorph", 9}};
  for (const auto& [key, slider] : sliders)
    if (const std::optional<int> v = number(key, 0, 100)) SetGirlSlider(slider, *v);

  const QString girls = AppFile(QStringLiteral("3DMedia\\Data\\Girls\\"));
  if (const std::optional<QString> name = given("GirlTextureName"); name && *name != GirlTextureName) {
    const QString before = GirlTextureName;
    if (!ShippedName(*name, girls, QStringLiteral(".grl")) || !LoadGirlProfile(*name)) {
      GirlTextureName = before;  // she still wears that profile's pictures
      refuse("GirlTextureName");
    }
  }

  const std::pair<const char*, GirlSwitch> girlSwitches[] = {
      {"GirlJeansOn", GirlSwitch::Jeans},        {"GirlSneakerOn", GirlSwitch::Sneakers},
      {"GirlSweaterOn", GirlSwitch::Sweater},    {"GirlTShirtOn", GirlSwitch::TShirt},
      {"GirlMarriageRing1On", GirlSwitch::Ring}, {"GirlHorns1On", GirlSwitch::Horns}};
  const auto girlSwitch = [&](const char* key, GirlSwitch piece) {
    const std::optional<QString> v = given(key);
    if (!v) return;
    if (const std::optional<bool> on = Switch(*v))
      SetGirlSwitch(piece, *on);
    else
      refuse(key);
  };
  for (const auto& [key, piece] : girlSwitches) girlSwitch(key, piece);
  // The skirt's slider puts the skirt on or off with its transparency; the
  // switch kept beside it says what she wore at the end.
  if (const std::optional<int> v = number("GirlSkirtAlpha", 0, 100)) SetGirlSlider(7, *v);
  girlSwitch("GirlSkirtOn", GirlSwitch::Skirt);
  if (const std::optional<int> hue = number("GirlSkirtHue", 0, 100); hue && *hue != GirlSkirtHue) RecolorSkirt(*hue);

  // The user figure: the iris and the skin come with its profile.
  const QString boys = AppFile(QStringLiteral("3DMedia\\Data\\Boys\\"));
  const QString irises = kit3d::ResolveFile(QStringLiteral("Iris"));
  std::optional<QString> eye = given("BoyEyeTextureName");
  if (eye && !ShippedName(*eye, irises, QStringLiteral(".jpg"))) {
    refuse("BoyEyeTextureName");
    eye.reset();
  }
  std::optional<QString> skin = given("BoyTextureName");
  if (skin && !ShippedName(*skin, boys, QStringLiteral(".boy"))) {
    refuse("BoyTextureName");
    skin.reset();
  }
  const QString eyeBefore = BoyEyeTextureName, skinBefore = BoyTextureName;
  // Loads both pictures or neither: on failure the figure keeps its own and
  // its names.
  const auto dressBoy = [&](const QString& name, const QString& iris) {
    BoyEyeTextureName = iris;
    if (LoadBoyProfile(name)) return true;
    BoyEyeTextureName = eyeBefore;
    BoyTextureName = skinBefore;
    return false;
  };
  const bool newEye = eye && *eye != eyeBefore, newSkin = skin && *skin != skinBefore;
  if ((newEye || newSkin) && !dressBoy(newSkin ? *skin : skinBefore, newEye ? *eye : eyeBefore)) {
    // Which of the two cannot be worn: each is tried alone.
    const bool skinWorn = newSkin && dressBoy(*skin, eyeBefore);
    const bool eyeWorn = newEye && dressBoy(skinWorn ? *skin : skinBefore, *eye);
    if (newSkin && !skinWorn) refuse("BoyTextureName");
    if (newEye && !eyeWorn) refuse("BoyEyeTextureName");
  }

  // The hair style, then the colour built for it.
  const std::optional<int> boyStyle = hairType("BoyHairType");
  const QString boyColour = word("BoyHairColor", {"black", "brown", "red", "blond"});
  const bool newStyle = boyStyle && *boyStyle != BoyHairStyle;
  if (newStyle) BoyHairStyle = short(*boyStyle);
  if (newStyle || (!boyColour.isEmpty() && boyColour != BoyHairColor))
    SetBoyHairColor(boyColour.isEmpty() ? BoyHairColor : boyColour);

  // The boy's switches have a line only while they are on. Once the file
  // holds the line written just before them, a switch without a line was
  // off; a file cut short above it says nothing about those without one.
  const bool boySwitchesWritten = e.Value("BoyEyeTextureName").has_value();
  const std::pair<const char*, BoySwitch> boySwitches[] = {{"BoyJeansOn", BoySwitch::Jeans},
                                                           {"BoyJacketOn", BoySwitch::Jacket},
                                                           {"BoyTShirtOn", BoySwitch::TShirt},
                                                           {"BoySneakersOn", BoySwitch::Sneakers},
                                                           {"BoyShoesOn", BoySwitch::Shoes}};
  for (const auto& [key, piece] : boySwitches) {
    const std::optional<QString> v = e.Value(key);
    if (!v) {
      if (boySwitchesWritten) SetBoySwitch(piece, false);
    } else if (const std::optional<bool> on = Switch(*v)) {
      SetBoySwitch(piece, *on);
    } else {
      refuse(key);
    }
  }
  return r;
}

bool RestoreCharacter3DSettings() {
  // Without a documents folder the file's path would begin at the file
  // system's root: no user's file lies there.
  if (MyDocumentsPath.isEmpty()) return false;
  QString why;
  const std::optional<std::string> bytes = ReadSettingsBytes(AppFile(Character3DSettingsFile()), why);
  if (!bytes) {
    if (!why.isEmpty()) kit3d::DebugLine(QStringLiteral("Character3D.dat not read: ") + why);
    return false;
  }
  const Character3DRestore r = ApplyCharacter3DSettingsText(QString::fromStdU16String(vexa::Cp1252ToUtf16(*bytes)));
  if (!r.refused.isEmpty() || r.damagedLines > 0) {
    QStringList told;
    if (!r.refused.isEmpty())
      told << QStringLiteral("values refused, kept as they were: ") + r.refused.join(QStringLiteral(", "));
    if (r.damagedLines > 0) told << QStringLiteral("%1 lines without \"=\" ignored").arg(r.damagedLines);
    kit3d::DebugLine(QStringLiteral("Character3D.dat: ") + told.join(QStringLiteral("; ")));
  }
  return true;
}
