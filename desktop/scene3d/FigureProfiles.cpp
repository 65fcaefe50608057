/*
 * Swaps the pictures worn by the two figures and sets the figures on the ground. A profile load
 * runs in a fixed order: read the file, remember the old texture ids, load the new pictures,
 * release the old ones, then dress the meshes. Hair works differently: the old textures are
 * released first, and a colour picture and a mask are then combined into one texture for the hair
 * meshes. The ids live in the shared scene state, so the next change knows what to release.
 */
#include "scene3d/FigureProfiles.h"

#include <QStringList>

#include "head3d/Objects3D.h"
#include "qt/kit3d.h"
#include "state/Scene3DState.h"

namespace {

// Loads a figure picture the way the profiles and hair load them.
int LoadPicture(const QString& file, const QString& name = {}) { return Textures3D().Load(file, name); }

// Leaves the variable holding the id it has just deleted, so the caller must assign a new id or 0
// before anything uses it again.
void Release(int& texture) {
  if (texture > 0) Textures3D().Delete(texture);
}

// Pieces that the scene's set-up dressed in a figure's pictures beyond the
// profile's own groups (the nails, the teeth, the user's main actor) follow
// the new pictures, instead of keeping the ids of released ones.
void Redress(std::initializer_list<kit3d::Mesh*> meshes, std::initializer_list<std::pair<int, int>> oldToNew) {
  for (kit3d::Mesh* m : meshes) {
    if (!m) continue;
    for (int group = 0; group < int(m->Groups().size()); ++group)
      for (const auto& [before, after] : oldToNew)
        if (before > 0 && m->Texture(group) == before) {
          m->SetTexture(after, group);
          break;
        }
  }
}

// Loads both pictures of a profile, or neither: a profile whose picture
// cannot be loaded leaves the figure dressed as it was.
bool LoadBoth(int& first, const QString& firstFile, const QString& firstName, int& second, const QString& secondFile,
              const QString& secondName, QString* problem) {
  // Both pictures are loaded before either old one is released, which makes the failure path
  // harmless to the figure. If the first gives id 12 and the second 0, then 12 is deleted, the
  // message names the second file, and both variables keep their former ids. When both fail, only
  // the first is named.
  const int a = LoadPicture(firstFile, firstName);
  const int b = LoadPicture(secondFile, secondName);
  if (!a || !b) {
    if (a) Textures3D().Delete(a);
    if (b) Textures3D().Delete(b);
    if (problem) *problem = QStringLiteral("The picture \"%1\" is missing.").arg(!a ? firstFile : secondFile);
    return false;
  }
  Release(first);
  Release(second);
  first = a;
  second = b;
  return true;
}

void DressHair(int texture, std::initializer_list<kit3d::Mesh*> meshes) {
  for (kit3d::Mesh* m : meshes)
    if (m) m->SetTexture(texture, -1);
}

}  // namespace

bool LoadGirlProfile(const QString& name, QString* problem) {
  bool ok = false;
  const QString text = ReadFigureProfile(QStringLiteral("Girls"), name, QStringLiteral(".grl"), &ok);
  if (!ok && problem) *problem = QStringLiteral("Its file cannot be read.");
  if (!ok || !GirlBodyActor) return false;
  const QString face = ProfileValue(text, QStringLiteral("FaceTexture="));
  const QString body = ProfileValue(text, QStringLiteral("BodyTexture="));
  // Copied now because LoadBoth overwrites both variables, and Redress needs the former ids to
  // find the groups that wore them.
  const int oldFace = GirlFaceTexture, oldBody = GirlBodyTexture;
  if (!LoadBoth(GirlFaceTexture, QStringLiteral("Girls/") + face, QStringLiteral("girlface"), GirlBodyTexture,
                QStringLiteral("Girls/") + body, QStringLiteral("girlbody"), problem))
    return false;
  // Kept (and written to the settings) only once she wears it: a profile
  // that fails stays out of the file, which the next start would refuse.
  GirlTextureName = name;
  Redress({GirlBodyActor, CharacterActor}, {{oldFace, GirlFaceTexture}, {oldBody, GirlBodyTexture}});
  // These groups are set outright because on a first load the old ids are 0 and Redress changes
  // nothing.
  GirlBodyActor->SetTexture(GirlFaceTexture, GirlFaceGroup1);
  GirlBodyActor->SetTexture(GirlBodyTexture, GirlBodyGroup);
  GirlBodyActor->SetTexture(GirlFaceTexture, GirlFaceGroup2);
  GirlBodyActor->SetTexture(GirlFaceTexture, GirlFaceGroup3);
  return true;
}

// The profile supplies only the body picture; the iris comes from BoyEyeTextureName and is loaded
// afresh each time. An iris picture that cannot be loaded therefore fails the whole profile, and
// the old body stays on.
bool LoadBoyProfile(const QString& name, QString* problem) {
  bool ok = false;
  const QString text = ReadFigureProfile(QStringLiteral("Boys"), name, QStringLiteral(".boy"), &ok);
  if (!ok && problem) *problem = QStringLiteral("Its file cannot be read.");
  if (!ok || !UserCharActor || !UserCharEyesActor) return false;
  const QString body = ProfileValue(text, QStringLiteral("BodyTexture="));
  const int oldIris = BoyIrisTexture, oldBody = BoyBodyTexture;
  if (!LoadBoth(BoyBodyTexture, QStringLiteral("Boys/") + body, QStringLiteral("boybody"), BoyIrisTexture,
                QStringLiteral("Iris/") + BoyEyeTextureName + QStringLiteral(".jpg"), QStringLiteral("Iris"), problem))
    return false;
  BoyTextureName = name;
  Redress({UserCharMainActor, UserCharActor, UserCharEyesActor},
          {{oldBody, BoyBodyTexture}, {oldIris, BoyIrisTexture}});
  for (int group = 0; group < 4; ++group) UserCharActor->SetTexture(BoyBodyTexture, group);
  UserCharEyesActor->SetTexture(BoyIrisTexture, -1);
  return true;
}

void SetGirlHairColor(const QString& colour) {
  GirlHairColor = colour.toLower();
  static const QStringList words = {QStringLiteral("black"), QStringLiteral("brown"), QStringLiteral("blond"),
                                    QStringLiteral("red"),   QStringLiteral("blue"),  QStringLiteral("pink"),
                                    QStringLiteral("jade")};
  static const QStringList pictures = {QStringLiteral("HBlack.jpg"), QStringLiteral("HBrown.jpg"),
                                       QStringLiteral("HBlond.jpg"), QStringLiteral("HRed.jpg"),
                                       QStringLiteral("HBlue.jpg"),  QStringLiteral("HPink.jpg"),
                                       QStringLiteral("HJade.jpg")};
  // The position in the word list picks the picture, so both lists must keep the same order:
  // "Blond" becomes "blond", position 2, HBlond.jpg. An unknown word returns before anything is
  // released, so the present hair stays.
  const qsizetype which = words.indexOf(GirlHairColor);
  if (which < 0) return;
  Release(GirlHairTexture);
  Release(GirlHairColorTexture);
  Release(GirlHairAlphaTexture);
  // The colour picture is shared by the three types; the mask follows the
  // type (none before a type is chosen, and then no hair is built).
  GirlHairColorTexture = LoadPicture(pictures[which]);
  // Type 2 takes the mask H2A.jpg.
  GirlHairAlphaTexture =
      GirlHairType >= 1 && GirlHairType <= 3 ? LoadPicture(QStringLiteral("H%1A.jpg").arg(GirlHairType)) : 0;
  GirlHairTexture = Textures3D().CombineAlpha(GirlHairColorTexture, GirlHairAlphaTexture, QStringLiteral("hair"));
  DressHair(GirlHairTexture ? Textures3D().IdByName(QStringLiteral("hair")) : 0,
            {GirlLongHairActor, GirlBobbedHairActor, GirlCurlyHairActor});
}

// The style name is brought up to date before the colour is checked, so it changes even for an
// unknown colour. A style number outside 1 to 3 leaves the former name in force.
void SetBoyHairColor(const QString& colour) {
  BoyHairColor = colour.toLower();
  if (BoyHairStyle == 1) BoyHairStyleName = QStringLiteral("long");
  if (BoyHairStyle == 2) BoyHairStyleName = QStringLiteral("bobbed");
  if (BoyHairStyle == 3) BoyHairStyleName = QStringLiteral("curly");
  static const QStringList words = {QStringLiteral("black"), QStringLiteral("brown"), QStringLiteral("red"),
                                    QStringLiteral("blond")};
  static const QStringList names = {QStringLiteral("Black"), QStringLiteral("Brown"), QStringLiteral("Red"),
                                    QStringLiteral("Blond")};
  const qsizetype which = words.indexOf(BoyHairColor);
  if (which < 0) return;
  Release(BoyHairTexture);
  Release(BoyHairColorTexture);
  Release(BoyHairAlphaTexture);
  // Zeroed because an unknown style name skips the loading below, and the released ids would
  // otherwise go to CombineAlpha.
  BoyHairColorTexture = BoyHairAlphaTexture = 0;
  // Each style has its own colour pictures, picked by the style's name.
  static const QStringList styles = {QStringLiteral("long"), QStringLiteral("bobbed"), QStringLiteral("curly")};
  const qsizetype style = styles.indexOf(BoyHairStyleName.toLower());
  if (style >= 0) {
    // Positions count from 0 and file names from 1: "bobbed" with "brown" loads the mask H2B.jpg
    // and the colour picture H2BrownB.jpg.
    BoyHairAlphaTexture = LoadPicture(QStringLiteral("H%1B.jpg").arg(style + 1));
    BoyHairColorTexture = LoadPicture(QStringLiteral("H%1%2B.jpg").arg(style + 1).arg(names[which]));
  }
  BoyHairTexture = Textures3D().CombineAlpha(BoyHairColorTexture, BoyHairAlphaTexture, QStringLiteral("hairboy"));
  DressHair(BoyHairTexture, {BoyLongHairActor, BoyShortHairActor, BoyMessyHairActor});
}

// All three objects are checked before the first move, so one figure is not moved without the
// other. Each keeps its x and z and takes the height at its own spot: over ground at 12 the user
// figure stands at 19, the companion at 12.
bool SnapActorsToLandscape() {
  if (!LandscapeObject || !UserCharMainActor || !CharacterActor) return false;
  const EngineVector user = UserCharMainActor->Position();
  UserCharMainActor->SetPosition(user.x, LandscapeObject->HeightAt(user.x, user.z) + 7, user.z);
  const EngineVector companion = CharacterActor->Position();
  CharacterActor->SetPosition(companion.x, LandscapeObject->HeightAt(companion.x, companion.z), companion.z);
  return true;
}
