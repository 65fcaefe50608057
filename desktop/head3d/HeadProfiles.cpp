/*
 * Turns the head's look into lines of text and back again. Saving collects the slider values and
 * the shared names for texture set, hair and background, joins them into one text and writes it in
 * code page 1252. Loading looks up the same keys, then updates the shared names, the morph
 * weights, the avatar room's sliders, the hair and last the textures. The shared names must be set
 * before the hair and texture calls, because those calls work from them. Key names, slider order
 * and morph targets are matched by hand between the two directions, so a change to one needs the
 * same change in the other.
 */
#include "head3d/HeadProfiles.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cmath>
#include <string>

#include "base/cp1252.h"
#include "base/textfile.h"
#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "controls/ucSlider.h"
#include "head3d/HeadAvatar.h"
#include "head3d/Options3D.h"
#include "qt/dialogs.h"

namespace {

// Ends each line when writing and each value when reading. In a text with bare line feeds a value
// would run on to the end of the text.
const QString kCrLf = QStringLiteral("\r\n");

// A profile number as a 16-bit whole number: a fraction to the nearest, a
// half to the even one; a value that is no number (or does not fit) is 0.
int ProfileNumber(const QString& text, const QString& key) {
  bool ok = false;
  const double v = ProfileValue(text, key).trimmed().toDouble(&ok);
  // The text "nan" converts successfully, so it needs its own test. An infinity passes here and is
  // turned to 0 by the range check below.
  if (!ok || std::isnan(v)) return 0;
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  return r < -32768 || r > 32767 ? 0 : int(r);
}

}  // namespace

// An empty file and an unreadable one both return empty text, and `ok` is what tells them apart.
QString ReadAnsiFile(const QString& path, bool* ok) {
  std::string bytes;
  const bool read = vexa::ReadWholeFile(path.toStdString(), bytes);
  if (ok) *ok = read;
  if (!read) return QString();
  const std::u16string u = vexa::Cp1252ToUtf16(bytes);
  return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

// In "Asian=40", CR LF, "Age=25", CR LF the key "Age=" is found at 10, the value starts at 14 and
// ends at 16, giving "25". The first match wins and need not begin a line, so a new key must not
// end in the text of a key written after it. `found` separates a missing key from an empty value.
QString ProfileValue(const QString& text, const QString& key, bool* found) {
  const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
  if (found) *found = at >= 0;
  if (at < 0) return QString();
  const qsizetype start = at + key.size();
  const qsizetype end = text.indexOf(kCrLf, start);
  return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

// The avatar room lists profiles by cutting four characters off the file name, which fits the
// length of this suffix.
QString ProfileFile(const QString& name) {
  return AppFile(Base3D() + QStringLiteral("\\3DMedia\\Data\\Profiles\\") + name + QStringLiteral(".3p1"));
}

QString TextureSetFile(const QString& name) {
  return AppFile(Base3D() + QStringLiteral("3DMedia/TSets/") + name + QStringLiteral(".tst"));
}

namespace {

// The ten sliders' values. The avatar room holds them; when it has already
// gone (the program's exit unloads it before the head window saves the
// last-run look), they are read back from the head's weights, which the
// sliders set, so the saved look is the one shown rather than a new room's
// zeros.
std::array<int, 10> SliderValues() {
  // Element i belongs to slider i + 1. With neither room nor head the ten zeros are returned as
  // they are.
  std::array<int, 10> v{};
  if (Options3D* room = vexa::qt::FormRegistry::IfLoaded<Options3D>()) {
    const ucSlider* s[10] = {room->ucSlider1, room->ucSlider2, room->ucSlider3, room->ucSlider4, room->ucSlider5,
                             room->ucSlider6, room->ucSlider7, room->ucSlider8, room->ucSlider9, room->ucSlider10};
    for (int i = 0; i < 10; ++i) v[size_t(i)] = s[i]->Value();
    return v;
  }
  if (!HeadActor) return v;
  auto weight = [](const char* target) {
    // Undoes the division by 100 made when a weight is set. Rounding matters: a product of
    // 28.99999 comes back as 29, where a plain cast would give 28.
    return int(std::lrint(HeadActor->MorphWeight(QString::fromLatin1(target)) * 100));
  };
  // In slider order. The gap at index 7 is the body slider, which has two targets and is worked
  // out below.
  const char* targets[10] = {"Face1Asian", "Face1African", "Face1Indian", "Face1Old",    "Face1Smile",
                             "Face1Sad",   "Face1Mad",     nullptr,       "Face1Orvena", "Face1Quilla"};
  for (int i = 0; i < 10; ++i)
    if (targets[i]) v[size_t(i)] = weight(targets[i]);
  const int fat = weight("Face1Fat"), thin = weight("Face1Thin");
  // Folds two weights into one signed value: fat 30 gives 30, and fat 0 with thin 40 gives -40.
  // When both are set, fat decides.
  v[7] = fat > 0 ? fat : -thin;
  return v;
}

}  // namespace

// Reads the sliders and shared names as they stand at the call, so callers must have updated the
// names first.
QString BuildProfileText() {
  const std::array<int, 10> v = SliderValues();
  const int body = v[7];
  QString t;
  auto line = [&t](const char* key, const QString& value) { t += QLatin1String(key) + value + kCrLf; };
  auto number = [&line](const char* key, int n) { line(key, QString::number(n)); };
  line("TextureSet=", TextureSetName);
  line("HairColor=", HairColorName);
  line("HairModel=", HairModelName);
  // These follow sliders 1 to 7. "Arabic=" carries the value of the target "Face1Indian", here and
  // when loading.
  const char* keys[7] = {"Asian=", "African=", "Arabic=", "Age=", "Happy=", "Sad=", "Mad="};
  for (int i = 0; i < 7; ++i) number(keys[i], v[size_t(i)]);
  // The signed body value is split into two keys that are not negative: -40 gives "Thin=40" and
  // "Fat=0", and 0 gives 0 for both.
  number("Thin=", body < 0 ? -body : 0);
  number("Fat=", body > 0 ? body : 0);
  number("Orvena=", v[8]);
  number("Quilla=", v[9]);
  line("Background=", HeadBackgroundPath);
  return t;
}

bool WriteProfile(const QString& name, const QString& text) {
  // Creates the profile folder when it does not exist yet, so that a first save has somewhere to
  // go.
  QDir().mkpath(QFileInfo(ProfileFile(name)).path());
  const QString all = text + kCrLf;
  // The view borrows the buffer of `all`, which therefore has to stay alive and unchanged until
  // the conversion is done.
  const std::string bytes =
      vexa::Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(all.utf16()), size_t(all.size())));
  return vexa::AtomicSave(ProfileFile(name).toStdString(), bytes);
}

void Save3DProfileLastRun() {
  // A run that never showed the head has nothing of its own to keep: its
  // empty names and sliders must not replace the stored look.
  if (!HeadModelLoaded) return;
  ProfileText = BuildProfileText();
  if (!WriteProfile(QStringLiteral("LastRun"), ProfileText)) {
    // Copied at once, since building the path and the message could overwrite errno.
    const int error = errno;
    vexa::qt::MsgBox(SaveFailureText(ProfileFile(QStringLiteral("LastRun")), error), vexa::kMbOk | vexa::kMbIconError);
  }
}

void Load3DProfile(const QString& name) {
  if (name.isEmpty()) return;
  bool ok = false;
  const QString text = ReadAnsiFile(ProfileFile(name), &ok);
  if (!ok) return;
  bool has = false;
  // A missing key keeps the name in use, while a key with an empty value replaces it.
  QString v = ProfileValue(text, QStringLiteral("TextureSet="), &has);
  if (has) TextureSetName = v;
  v = ProfileValue(text, QStringLiteral("HairColor="), &has);
  if (has) HairColorName = v;
  const QString model = ProfileValue(text, QStringLiteral("HairModel="));
  // A missing key reads as 0, so a profile without a given number sets that morph back to zero.
  const int asian = ProfileNumber(text, QStringLiteral("Asian="));
  const int african = ProfileNumber(text, QStringLiteral("African="));
  const int arabic = ProfileNumber(text, QStringLiteral("Arabic="));
  const int age = ProfileNumber(text, QStringLiteral("Age="));
  const int happy = ProfileNumber(text, QStringLiteral("Happy="));
  const int sad = ProfileNumber(text, QStringLiteral("Sad="));
  const int mad = ProfileNumber(text, QStringLiteral("Mad="));
  const int thin = ProfileNumber(text, QStringLiteral("Thin="));
  const int fat = ProfileNumber(text, QStringLiteral("Fat="));
  const int orvena = ProfileNumber(text, QStringLiteral("Orvena="));
  const int quilla = ProfileNumber(text, QStringLiteral("Quilla="));
  const QString background = ProfileValue(text, QStringLiteral("Background="), &has);
  if (has) {
    HeadBackgroundPath = background;
    // Released before the id is overwritten, as nothing else here remembers the old one.
    if (HeadBackgroundTexture != 0) Textures3D().Delete(HeadBackgroundTexture);
    // A picture from the program's own texture folder is looked up by file name in the present
    // folder, so the profile still works after the program has moved. A path ending in
    // "3DMedia\Textures\sky.jpg" becomes "sky.jpg". Other pictures are loaded from their stored
    // path.
    if (!background.contains(QStringLiteral("3DMedia\\Textures\\"), Qt::CaseInsensitive)) {
      HeadBackgroundTexture = Textures3D().Load(AppFile(background), QStringLiteral("background1"));
    } else {
      kit3d::SetSearchFolder(AppFile(Base3D() + QStringLiteral("\\3DMedia\\Textures")));
      const QString file = background.mid(background.lastIndexOf(QLatin1Char('\\')) + 1);
      HeadBackgroundTexture = Textures3D().Load(file, QStringLiteral("background1"));
    }
  }
  // Without a head the weights are skipped, but the sliders and shared names below still take the
  // profile's values.
  if (HeadActor) {
    const std::pair<const char*, int> weights[] = {
        {"Face1Asian", asian}, {"Face1African", african}, {"Face1Indian", arabic}, {"Face1Old", age},
        {"Face1Smile", happy}, {"Face1Sad", sad},         {"Face1Mad", mad},       {"Face1Thin", thin},
        {"Face1Fat", fat},     {"Face1Orvena", orvena},   {"Face1Quilla", quilla}};
    for (const auto& [target, value] : weights)
      HeadActor->SetMorphWeight(QString::fromLatin1(target), float(value) / 100.0f);
  }
  Options3D& room = vexa::qt::Form<Options3D>();
  room.ucSlider1->setValue(asian);
  room.ucSlider2->setValue(african);
  room.ucSlider3->setValue(arabic);
  room.ucSlider4->setValue(age);
  room.ucSlider5->setValue(happy);
  room.ucSlider6->setValue(sad);
  room.ucSlider7->setValue(mad);
  // Joins the two keys again: thin 40 puts the slider at -40. BuildProfileText writes at most one
  // of them above 0; if both are, thin is applied last and stands.
  if (fat > 0) room.ucSlider8->setValue(fat);
  if (thin > 0) room.ucSlider8->setValue(-thin);
  if (fat <= 0 && thin <= 0) room.ucSlider8->setValue(0);
  room.ucSlider9->setValue(orvena);
  room.ucSlider10->setValue(quilla);
  // The model is loaded only when it differs from the one worn. The name is stored first because
  // the hair functions leave that to their callers.
  if (model != HairModelName) {
    HairModelName = model;
    if (model == QLatin1String("natural"))
      SetHairNatural();
    else if (model == QLatin1String("bobbed"))
      SetHairBobbed();
    else if (model == QLatin1String("curly"))
      SetHairCurly();
  }
  // Needed even when the model stays, since the colour may have changed alone. It comes after the
  // model because the colour is applied for the current one.
  SetHairColor(HairColorName);
  LoadTextureSet(TextureSetName);
}

void LoadTextureSet(const QString& name) {
  bool ok = false;
  const QString text = ReadAnsiFile(TextureSetFile(name), &ok);
  // Leaving before anything is deleted is what keeps the present pictures when the set cannot be
  // read.
  if (!ok) return;
  const QString skin = ProfileValue(text, QStringLiteral("SkinTexture="));
  const QString reye = ProfileValue(text, QStringLiteral("REyeTexture="));
  const QString leye = ProfileValue(text, QStringLiteral("LEyeTexture="));
  const QString mouth = ProfileValue(text, QStringLiteral("MouthTexture="));
  const QString tongue = ProfileValue(text, QStringLiteral("TongueTexture="));
  const QString uteeth = ProfileValue(text, QStringLiteral("UTeethTexture="));
  const QString lteeth = ProfileValue(text, QStringLiteral("LTeethTexture="));
  kit3d::SetSearchFolder(AppFile(Base3D() + QStringLiteral("\\3DMedia\\Textures")));
  // The old textures are freed while their ids are still known; the loads below then overwrite all
  // seven.
  for (int* id : {&HeadSkinTexture, &HeadRightEyeTexture, &HeadLeftEyeTexture, &HeadMouthTexture, &HeadTongueTexture,
                  &HeadUpperTeethTexture, &HeadLowerTeethTexture})
    if (*id != 0) Textures3D().Delete(*id);
  HeadSkinTexture = Textures3D().Load(skin);
  HeadRightEyeTexture = Textures3D().Load(reye);
  HeadLeftEyeTexture = Textures3D().Load(leye);
  HeadMouthTexture = Textures3D().Load(mouth);
  HeadTongueTexture = Textures3D().Load(tongue);
  HeadUpperTeethTexture = Textures3D().Load(uteeth);
  HeadLowerTeethTexture = Textures3D().Load(lteeth);
  // The loads only change the ids, so the head's groups must be given the new ones here.
  SetHeadTextures();
}
