/*
 * Builds the head actor with its morph targets and the hair mesh, and covers the hair with a
 * texture combined from a colour picture and a mask. The actor, mesh, texture ids and the names of
 * the worn model and colour are shared state. Choosing a hair model loads its mesh and then
 * rebuilds the texture through SetHairColor, which picks the mask by HairModelName. Hair files are
 * loaded by bare name, so the kit's search folder must be set before each group of loads.
 */
#include "head3d/HeadAvatar.h"

#include <QRadioButton>

#include "common/shellhelpers.h"
#include "head3d/Options3D.h"

// The first row must stay first, because LoadHeadModel passes true to AddMorphTarget for index 0
// alone. Mesh and target names are not interchangeable: they differ in the smile row.
const HeadMorph kHeadMorphs[17] = {
    {"Face1Ref", "Face1Ref", "B1.tvm"},
    {"Face1Ahh", "Face1Ahh", "BA.tvm"},
    {"Face1Ooh", "Face1Ooh", "BO.tvm"},
    {"Face1Smile", "FaceSmile", "BSm.tvm"},
    {"Face1Sad", "Face1Sad", "BSd.tvm"},
    {"Face1Mad", "Face1Mad", "BMd.tvm"},
    {"Face1Blink", "Face1Blink", "BBl.tvm"},
    {"Face1LookRight", "Face1LookRight", "BLr.tvm"},
    {"Face1LookLeft", "Face1LookLeft", "BLl.tvm"},
    {"Face1Asian", "Face1Asian", "BAs.tvm"},
    {"Face1African", "Face1African", "BAf.tvm"},
    {"Face1Indian", "Face1Indian", "BIn.tvm"},
    {"Face1Old", "Face1Old", "BOl.tvm"},
    {"Face1Thin", "Face1Thin", "BTh.tvm"},
    {"Face1Fat", "Face1Fat", "BFt.tvm"},
    {"Face1Orvena", "Face1Orvena", "BOr.tvm"},
    {"Face1Quilla", "Face1Quilla", "BQu.tvm"},
};

namespace {

QString Folder(const char* relative) { return AppFile(Base3D() + QString::fromLatin1(relative)); }

// The match is exact, case included. An unknown colour gives an empty text, which makes
// SetHairColor leave the hair as it is.
QString ColourPicture(const QString& colour) {
  static const char* const names[][2] = {{"black", "HBlack.jpg"},
                                         {"brown", "HBrown.jpg"},
                                         {"red", "HRed.jpg"},
                                         {"blond", "HBlond.jpg"},
                                         {"pink", "HPink.jpg"}};
  for (const auto& n : names)
    if (colour == QLatin1String(n[0])) return QString::fromLatin1(n[1]);
  return QString();
}

QString MaskPicture(const QString& model) {
  if (model == QLatin1String("natural")) return QStringLiteral("H1A.jpg");
  if (model == QLatin1String("bobbed")) return QStringLiteral("H2A.jpg");
  if (model == QLatin1String("curly")) return QStringLiteral("H3A.jpg");
  return QString();
}

// Loads one hair model into the mesh and selects its button, whose click
// handler (when the button was not selected) sets the model name and comes
// back here once more.
void SetHairModel(const char* file, bool blending, QRadioButton* Options3D::*button) {
  kit3d::SetSearchFolder(Folder("3DMedia\\Data"));
  if (HairMesh) {
    HairMesh->Load(QString::fromLatin1(file));
    HairMesh->SetPosition(0, 0, 150);
    HairMesh->SetAlphaMode(true, 0, blending, true);
    HairMesh->SetCullMode(1, true);
    HairMesh->SetMaterial(HairMaterial);
  }
  QRadioButton* b = vexa::qt::Form<Options3D>().*button;
  // The test ends the recursion: on the second pass the button is already checked.
  if (!b->isChecked()) b->setChecked(true);
  // Comes last because the button's handler may just have changed HairModelName, and the mask
  // depends on it.
  SetHairColor(HairColorName);
}

}  // namespace

// Ends in a separator either way, so callers can append a relative path directly.
QString Base3D() {
  QString base = AppPathOrDefault();
  if (!base.endsWith(QLatin1Char('\\')) && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('\\');
  return base;
}

// Does nothing until there is an actor. LoadHeadModel calls it right after loading one, since a
// new actor has yet to be given the current textures.
void SetHeadTextures() {
  if (!HeadActor) return;
  HeadActor->SetTexture(HeadTongueTexture, 5);
  HeadActor->SetTexture(HeadSkinTexture, 1);
  HeadActor->SetTexture(HeadRightEyeTexture, 2);
  HeadActor->SetTexture(HeadLeftEyeTexture, 3);
  HeadActor->SetTexture(HeadUpperTeethTexture, 6);
  HeadActor->SetTexture(HeadLowerTeethTexture, 0);
  HeadActor->SetTexture(HeadMouthTexture, 4);
}

void LoadHeadModel(const QString&) {
  if (!Scene3D) return;
  HeadActor = Scene3D->CreateActor(QStringLiteral("Face1Base"));
  HeadActor->Load(AppFile(Base3D() + QStringLiteral("3DMedia\\Data\\B1.tva")));
  HeadActor->SetPosition(0, 0, 150);
  SetHeadTextures();
  // Filled in the order of kHeadMorphs, so that index i below pairs each mesh with its target
  // name.
  std::vector<kit3d::Mesh*> meshes;
  for (const HeadMorph& m : kHeadMorphs) {
    kit3d::Mesh* mesh = Scene3D->CreateMesh(QString::fromLatin1(m.mesh));
    mesh->Load(AppFile(Base3D() + QStringLiteral("3DMedia\\Data\\") + QString::fromLatin1(m.file)));
    meshes.push_back(mesh);
  }
  HeadActor->BeginMorph();
  for (size_t i = 0; i < meshes.size(); ++i)
    HeadActor->AddMorphTarget(QString::fromLatin1(kHeadMorphs[i].target), *meshes[i], i == 0);
  HeadActor->FinishMorph();
  HeadActor->EnableMorph(true, true);
  // The actor keeps its own copy of every target: the meshes read for them
  // would only hold tens of megabytes until the head is loaded again.
  for (const kit3d::Mesh* mesh : meshes) Scene3D->Remove(mesh);
}

// The search folder is set even when there is no scene; nothing else changes then.
void LoadHairModel() {
  kit3d::SetSearchFolder(Folder("3DMedia\\Data"));
  if (!Scene3D) return;
  HairMesh = Scene3D->CreateMesh(QStringLiteral("Hair1"));
  HairMesh->Load(QStringLiteral("BH1.tvm"));
  HairMesh->SetPosition(0, 0, 150);
  HairMesh->SetAlphaMode(true, 0, true, true);
  HairMesh->SetCullMode(1, true);
  HairMesh->SetMaterial(HairMaterial);
  // These names must agree with the pictures loaded below (HBlond.jpg and H1A.jpg), as a later
  // SetHairModel or SetHairColor works from them.
  HairModelName = QStringLiteral("natural");
  HairColorName = QStringLiteral("blond");
  kit3d::SetSearchFolder(Folder("3DMedia\\Textures"));
  HairColorTexture = Textures3D().Load(QStringLiteral("HBlond.jpg"), QStringLiteral("hair1"));
  HairAlphaTexture = Textures3D().Load(QStringLiteral("H1A.jpg"), QStringLiteral("hair2"));
  HairTexture = Textures3D().CombineAlpha(QStringLiteral("hair1"), QStringLiteral("hair2"), QStringLiteral("hair3"));
  HairMesh->SetTexture(Textures3D().IdByName(QStringLiteral("hair3")));
  // An avatar room open already shows the style worn (one made later does
  // so itself).
  if (Options3D* room = vexa::qt::FormRegistry::IfLoaded<Options3D>()) room->ShowWornHairStyle();
}

// "red" while the model is "curly" combines HRed.jpg with H3A.jpg into "hair3". HairColorName is
// not changed here.
void SetHairColor(const QString& colour) {
  const QString picture = ColourPicture(colour);
  if (picture.isEmpty()) return;
  // The old textures go only after the colour is known to be valid, and before the name "hair3" is
  // given out again.
  Textures3D().Delete(HairTexture);
  Textures3D().Delete(HairColorTexture);
  Textures3D().Delete(HairAlphaTexture);
  kit3d::SetSearchFolder(Folder("3DMedia\\Textures"));
  HairColorTexture = Textures3D().Load(picture);
  const QString mask = MaskPicture(HairModelName);
  // 0 means no mask, so a load that returns 0 also ends in the plain colour picture below.
  HairAlphaTexture = mask.isEmpty() ? 0 : Textures3D().Load(mask);
  // With no model named there is no mask: the hair shows its colour whole.
  HairTexture = HairAlphaTexture
                    ? Textures3D().CombineAlpha(HairColorTexture, HairAlphaTexture, QStringLiteral("hair3"))
                    : Textures3D().Load(picture, QStringLiteral("hair3"));
  if (HairMesh) HairMesh->SetTexture(Textures3D().IdByName(QStringLiteral("hair3")));
}

// Each choice ties a mesh file to its button in the avatar room. The flag goes to SetAlphaMode,
// and the curly model is the one that passes false.
void SetHairNatural() { SetHairModel("BH1.tvm", true, &Options3D::Option1); }
void SetHairBobbed() { SetHairModel("BH2.tvm", true, &Options3D::Option2); }
void SetHairCurly() { SetHairModel("BH3.tvm", false, &Options3D::Option3); }
