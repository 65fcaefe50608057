#include "scene3d/Character3DSettings.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <optional>
#include <string>

#include "base/cp1252.h"
#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "qt/dialogs.h"
#include "qt/kit3d.h"
#include "scene3d/ClothingRecolour.h"
#include "scene3d/DressingRoom.h"
#include "scene3d/DressingRoomUser.h"
#include "scene3d/FigureProfiles.h"
#include "state/Scene3DState.h"

namespace {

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

// The values of a settings text, each checked as it is taken; a value that
// fails its check is noted as refused.
class KeptValues {
 public:
  explicit KeptValues(const QString& text) : e_(ParseCharacter3DText(text)) { r_.damagedLines = e_.damagedLines; }
  void Refuse(const char* key) { r_.refused << QString::fromLatin1(key); }
  // The value as the file has it, empty or not.
  std::optional<QString> Raw(const char* key) const { return e_.Value(key); }
  // A value that is there and not empty; nothing (and no refusal) for an
  // empty one, which the file holds for what was never chosen.
  std::optional<QString> Given(const char* key) const {
    std::optional<QString> v = e_.Value(key);
    if (v && v->isEmpty()) return std::nullopt;
    return v;
  }
  // A whole number lo to hi, or a refusal.
  std::optional<int> Number(const char* key, int lo, int hi) {
    const std::optional<QString> v = Given(key);
    if (!v) return std::nullopt;
    const std::optional<int> n = Character3DWholeNumber(*v, lo, hi);
    if (!n) Refuse(key);
    return n;
  }
  // A hair type 1 to 3; 0 is what the file says before one was chosen.
  std::optional<int> HairType(const char* key) {
    const std::optional<QString> v = Given(key);
    if (!v || *v == QLatin1String("0")) return std::nullopt;
    return Number(key, 1, 3);
  }
  QString Word(const char* key, const QStringList& words) {
    const std::optional<QString> v = Given(key);
    if (!v) return {};
    QString w = OneOfWords(*v, words);
    if (w.isEmpty()) Refuse(key);
    return w;
  }
  const Character3DRestore& Result() const { return r_; }

 private:
  Character3DEntries e_;
  Character3DRestore r_;
};

// The companion's look: hair, colours, transparencies and shape, profile,
// clothing.
void RestoreGirlLook(KeptValues& k) {
  // Her hair: the type, then the colour for it, as the room's boxes and
  // list do.
  const std::optional<int> girlType = k.HairType("GirlHairType");
  const QString girlColour = k.Word("GirlHairColor", {"black", "brown", "blond", "red", "blue", "pink", "jade"});
  if (girlType && *girlType != GirlHairType) ChooseGirlHairType(short(*girlType));
  if (!girlColour.isEmpty() && girlColour != GirlHairColor) SetGirlHairColor(girlColour);

  // The picked colours, as the colour picker applies them.
  const std::pair<const char*, const char*> colours[] = {
      {"GirlBraColor", "bra"},        {"GirlPantiesColor", "panties"}, {"GirlToeColor", "toes"},
      {"GirlFingerColor", "fingers"}, {"GirlNecklaceColor", "string"}, {"GirlBeadsColor", "beads"}};
  for (const auto& [key, part] : colours)
    if (const std::optional<int> c = k.Number(key, 0, 0xFFFFFF)) RecolorPart(QString::fromLatin1(part), *c);

  // Transparencies and shape, as their sliders set them; the breast size
  // comes before the sweater, which fits it when it is put on.
  const std::pair<const char*, int> sliders[] = {{"GirlBraAlpha", 1},        {"GirlPantiesAlpha", 2},
                                                 {"GirlBigBreastsMorph", 3}, {"GirlPellaroMorph", 4},
                                                 {"GirlBigButtMorph", 8},    {"GirlElfEarsMorph", 9}};
  for (const auto& [key, slider] : sliders)
    if (const std::optional<int> v = k.Number(key, 0, 100)) SetGirlSlider(slider, *v);

  const QString girls = AppFile(QStringLiteral("3DMedia\\Data\\Girls\\"));
  if (const std::optional<QString> name = k.Given("GirlTextureName"); name && *name != GirlTextureName) {
    const QString before = GirlTextureName;
    if (!IsShippedFileName(*name, girls, QStringLiteral(".grl")) || !LoadGirlProfile(*name)) {
      GirlTextureName = before;  // she still wears that profile's pictures
      k.Refuse("GirlTextureName");
    }
  }

  const std::pair<const char*, GirlSwitch> girlSwitches[] = {
      {"GirlJeansOn", GirlSwitch::Jeans},        {"GirlSneakerOn", GirlSwitch::Sneakers},
      {"GirlSweaterOn", GirlSwitch::Sweater},    {"GirlTShirtOn", GirlSwitch::TShirt},
      {"GirlMarriageRing1On", GirlSwitch::Ring}, {"GirlHorns1On", GirlSwitch::Horns}};
  const auto girlSwitch = [&](const char* key, GirlSwitch piece) {
    const std::optional<QString> v = k.Given(key);
    if (!v) return;
    if (const std::optional<bool> on = Character3DSwitch(*v))
      SetGirlSwitch(piece, *on);
    else
      k.Refuse(key);
  };
  for (const auto& [key, piece] : girlSwitches) girlSwitch(key, piece);
  // The skirt's slider puts the skirt on or off with its transparency; the
  // switch kept beside it says what she wore at the end.
  if (const std::optional<int> v = k.Number("GirlSkirtAlpha", 0, 100)) SetGirlSlider(7, *v);
  girlSwitch("GirlSkirtOn", GirlSwitch::Skirt);
  if (const std::optional<int> hue = k.Number("GirlSkirtHue", 0, 100); hue && *hue != GirlSkirtHue) RecolorSkirt(*hue);
}

// The user figure's look: iris and skin, hair, clothing.
void RestoreBoyLook(KeptValues& k) {
  // The iris and the skin come with its profile.
  const QString boys = AppFile(QStringLiteral("3DMedia\\Data\\Boys\\"));
  const QString irises = kit3d::ResolveFile(QStringLiteral("Iris"));
  std::optional<QString> eye = k.Given("BoyEyeTextureName");
  if (eye && !IsShippedFileName(*eye, irises, QStringLiteral(".jpg"))) {
    k.Refuse("BoyEyeTextureName");
    eye.reset();
  }
  std::optional<QString> skin = k.Given("BoyTextureName");
  if (skin && !IsShippedFileName(*skin, boys, QStringLiteral(".boy"))) {
    k.Refuse("BoyTextureName");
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
    if (newSkin && !skinWorn) k.Refuse("BoyTextureName");
    if (newEye && !eyeWorn) k.Refuse("BoyEyeTextureName");
  }

  // The hair style, then the colour built for it.
  const std::optional<int> boyStyle = k.HairType("BoyHairType");
  const QString boyColour = k.Word("BoyHairColor", {"black", "brown", "red", "blond"});
  const bool newStyle = boyStyle && *boyStyle != BoyHairStyle;
  if (newStyle) BoyHairStyle = short(*boyStyle);
  if (newStyle || (!boyColour.isEmpty() && boyColour != BoyHairColor))
    SetBoyHairColor(boyColour.isEmpty() ? BoyHairColor : boyColour);

  // The boy's switches have a line only while they are on. Once the file
  // holds the line written just before them, a switch without a line was
  // off; a file cut short above it says nothing about those without one.
  const bool boySwitchesWritten = k.Raw("BoyEyeTextureName").has_value();
  const std::pair<const char*, BoySwitch> boySwitches[] = {{"BoyJeansOn", BoySwitch::Jeans},
                                                           {"BoyJacketOn", BoySwitch::Jacket},
                                                           {"BoyTShirtOn", BoySwitch::TShirt},
                                                           {"BoySneakersOn", BoySwitch::Sneakers},
                                                           {"BoyShoesOn", BoySwitch::Shoes}};
  for (const auto& [key, piece] : boySwitches) {
    const std::optional<QString> v = k.Raw(key);
    if (!v) {
      if (boySwitchesWritten) SetBoySwitch(piece, false);
    } else if (const std::optional<bool> on = Character3DSwitch(*v)) {
      SetBoySwitch(piece, *on);
    } else {
      k.Refuse(key);
    }
  }
}

}  // namespace

Character3DRestore ApplyCharacter3DSettingsText(const QString& text) {
  KeptValues k(text);
  RestoreGirlLook(k);
  RestoreBoyLook(k);
  return k.Result();
}

QString Character3DSettingsText() {
  return Character3DText({MorphPercent(4), MorphPercent(7), MorphPercent(8), MorphPercent(9)});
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

bool RestoreCharacter3DSettings() {
  // Without a documents folder the file's path would begin at the file
  // system's root: no user's file lies there.
  if (MyDocumentsPath.isEmpty()) return false;
  QString why;
  const std::optional<std::string> bytes = ReadCharacter3DBytes(AppFile(Character3DSettingsFile()), why);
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
