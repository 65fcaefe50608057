#include "scene3d/CompanionScene.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "common/shellhelpers.h"
#include "head3d/HeadAvatar.h"
#include "head3d/Objects3D.h"
#include "head3d/Text3D.h"
#include "qt/basicrnd.h"
#include "qt/forms.h"
#include "scene3d/Character3DSettings.h"
#include "scene3d/ClassCamera.h"
#include "scene3d/ClassInput.h"
#include "scene3d/FigureProfiles.h"
#include "scene3d/LevelEditor.h"
#include "scene3d/LevelEditorPanel.h"
#include "scene3d/LevelGround.h"
#include "scene3d/Vexa3D.h"
#include "state/SpeechState.h"

using vexa::qt::FormRegistry;

namespace {

// The scene the figures were made in (tests make scenes of their own).
const kit3d::Scene* g_madeIn = nullptr;

QString FiguresFile(const char* name) {
  return AppFile(Base3D() + QStringLiteral("3DMedia\\Data\\Figures\\") + QLatin1String(name) + QStringLiteral(".glb"));
}

// An actor of the scene loaded from its figure file, or null (and no actor)
// when the file cannot be read.
kit3d::Actor* LoadFigure(const char* name, const kit3d::Actor* wearer = nullptr) {
  kit3d::Actor* a = Scene3D->CreateActor(QLatin1String(name));
  if (!a->Load(FiguresFile(name))) return nullptr;
  if (wearer) a->FollowSkeleton(wearer);
  return a;
}

int Texture(const QString& file, const QString& name = {}) { return Textures3D().Load(file, name); }

void Dress(kit3d::Actor* a, int texture, int material = 0) {
  if (!a) return;
  a->SetTexture(texture, -1);
  if (material) a->SetMaterial(material);
}

// A material that shows its texture as it is, with the light.
int ClothMaterial(const QString& name, float shine) {
  const int m = Materials3D().Create(name);
  Materials3D().SetAmbient(m, 0.35f, 0.35f, 0.35f, 1);
  Materials3D().SetDiffuse(m, 0.8f, 0.8f, 0.8f, 1);
  Materials3D().SetSpecular(m, shine, shine, shine, 1);
  Materials3D().SetPower(m, shine > 0 ? 24 : 0);
  return m;
}

// A see-through piece: cut where its opacity is 0, blended above it.
void SeeThrough(kit3d::Actor* a) {
  if (a) a->SetAlphaMode(true, 0, true, true);
}

void MakeDefaultGround() {
  if (LandscapeObject) return;
  kit3d::Landscape* ground = Scene3D->CreateLandscape(QStringLiteral("Landscape"));
  if (!ground->Generate(AppFile(Base3D() + QStringLiteral("3DMedia\\Data\\DefaultHeight.png")), 48, 6000, 6000, 250))
    return;
  ground->SetPosition(-3000, 0, -3000);
  ground->SetTextureScale(40, 40);
  ground->SetTexture(Texture(AppFile(Base3D() + QStringLiteral("3DMedia\\Textures\\DefaultGround.jpg"))));
  // The far hills lie beyond the light's reach: the ground's own light
  // keeps them green.
  const int grass = ClothMaterial(QStringLiteral("ground"), 0);
  Materials3D().SetAmbient(grass, 0.7f, 0.7f, 0.7f, 1);
  ground->SetMaterial(grass);
  LandscapeObject = ground;
}

float Random01() { return AnimationRandom ? AnimationRandom() : vexa::qt::Rnd(); }
float FrameMs() { return AnimationFrameMs ? AnimationFrameMs() : Engine3D ? Engine3D->TimeElapsed() : 0.0f; }

float Wrap360(float a) {
  if (a < 0) a += 360;
  if (a > 360) a -= 360;
  return a;
}

bool NearEnd(const kit3d::Actor* a) { return a->CurrentKeyframe() > a->ClipLength(a->CurrentClip()) - 12; }

void Draw(kit3d::Mesh* m, bool on = true) {
  if (m && on) m->Draw();
}

// Text over the scene with a dark rim, so that it reads on a pale sky as
// well as on dark ground.
void DrawRimmed(const QString& text, float x, float y, float alpha, int font) {
  const quint32 rim = kit3d::PackColour(0.05f, 0.05f, 0.1f, std::clamp(alpha * 0.85f, 0.0f, 1.0f));
  for (const auto& [ox, oy] : {std::pair{-1.5f, 0.f}, {1.5f, 0.f}, {0.f, -1.5f}, {0.f, 1.5f}, {1.5f, 1.5f}})
    Text2D().Draw(text, x + ox, y + oy, rim, font);
  Text2D().Draw(text, x, y, kit3d::PackColour(1, 1, 1, alpha), font);
}

}  // namespace

EngineVector CompanionLightPlace(EngineVector feet) { return {feet.x, feet.y + 300, feet.z - 300}; }

QPoint CompanionTextOrigin(const Vexa3D* window) {
  QPoint at(10, 0);
  if (!window) return at;
  // Right of the editor panel while it is shown, below the menu bar: both
  // stand over the scene, and text drawn under them would be hidden.
  if (window->SSTab1 && window->SSTab1->isVisible()) at.setX(window->SSTab1->geometry().right() + 1 + 10);
  if (window->MenuBar && window->MenuBar->isVisible()) at.setY(window->MenuBar->geometry().bottom() + 1);
  return at;
}

void DrawCompanionLines(const Vexa3D* window) {
  const QPoint at = CompanionTextOrigin(window);
  // The wrap takes pixels: the lines, rim and all, end 5 pixels before the
  // window's right edge (a width in twips would let every line run past it).
  const short width = short(std::clamp((window ? window->width() : 0) - at.x() - 7, 0, 32767));
  QWidget* box = window ? window->Text1 : nullptr;
  const QString reply = WrapTextToWidth(CompanionReplyText, QStringLiteral("outmessage"), width, box);
  const float h = CompanionReplyTextHeight;
  const int outFont = Text2D().FontId(QStringLiteral("outmessage"));
  DrawRimmed(reply, float(at.x()), float(at.y() + CompanionReplyTextTop), (CompanionReplyTextTop + h) / (h + 25),
             outFont);
  float measuredWidth = 0, measured = 0;
  Text2D().Measure(reply, outFont, measuredWidth, measured);
  CompanionReplyTextHeight = measured;
  const QString typed = WrapTextToWidth(TypedLine3D, QStringLiteral("inmessage"), width, box);
  // Below the reply, however many lines the reply has; a sent line rises
  // as it fades.
  const float below = float(CompanionReplyTextTop) + measured + 4;
  const float y = std::max(measured - measured / 4 + TypedLineFade, below - float(50 - TypedLineFade));
  DrawRimmed(typed, float(at.x()), float(at.y()) + y, 2.0f * float(TypedLineFade) / 100,
             Text2D().FontId(QStringLiteral("inmessage")));
}

// Every figure pointer of the scene, for letting go of them at once.
std::array<kit3d::Actor**, 28> FigureSlots() {
  return {&CharacterActor,     &GirlBodyActor,      &GirlPantiesActor,  &GirlNecklaceActor, &GirlJeansActor,
          &GirlSneakersActor1, &GirlSneakersActor2, &GirlSweaterActor,  &GirlSkirtActor,    &GirlRingActor,
          &GirlHornsActor,     &GirlDressActor,     &GirlBraActor,      &GirlLongHairActor, &GirlBobbedHairActor,
          &GirlCurlyHairActor, &UserCharMainActor,  &UserCharActor,     &BoyJeansActor,     &BoyJacketActor,
          &BoyTShirtActor,     &BoySneakersActor1,  &BoySneakersActor2, &BoyShoesActor1,    &BoyShoesActor2,
          &BoyLongHairActor,   &BoyShortHairActor,  &BoyMessyHairActor};
}

void ForgetCompanionScene() {
  for (kit3d::Actor** slot : FigureSlots()) *slot = nullptr;
  UserCharEyesActor = CompanionLookDummy = BackdropMesh = SkyBackdropMesh = nullptr;
  LandscapeObject = nullptr;
  g_madeIn = nullptr;
}

void SetFigureMouth(bool user, float ahh, float ooh) {
  kit3d::Actor* body = user ? UserCharActor : GirlBodyActor;
  if (!body) return;
  body->SetMorphWeight(user ? QStringLiteral("CharBAhh") : QStringLiteral("CharAAhh"), ahh);
  body->SetMorphWeight(user ? QStringLiteral("CharBOoh") : QStringLiteral("CharAOoh"), ooh);
}

namespace {

// Every piece of both figures, each worn by its figure's main actor, the
// look dummy and the backdrop.
void LoadFigures() {
  CharacterActor = LoadFigure("GirlMain");
  GirlBodyActor = LoadFigure("GirlBody", CharacterActor);
  GirlPantiesActor = LoadFigure("GirlPanties", CharacterActor);
  GirlNecklaceActor = LoadFigure("GirlNecklace", CharacterActor);
  GirlJeansActor = LoadFigure("GirlJeans", CharacterActor);
  GirlSneakersActor1 = LoadFigure("GirlSneaker1", CharacterActor);
  GirlSneakersActor2 = LoadFigure("GirlSneaker2", CharacterActor);
  GirlSweaterActor = LoadFigure("GirlSweater", CharacterActor);
  GirlSkirtActor = LoadFigure("GirlSkirt", CharacterActor);
  GirlRingActor = LoadFigure("GirlRing", CharacterActor);
  GirlHornsActor = LoadFigure("GirlHorns", CharacterActor);
  GirlDressActor = LoadFigure("GirlDress", CharacterActor);
  GirlBraActor = LoadFigure("GirlBra", CharacterActor);
  GirlLongHairActor = LoadFigure("GirlLongHair", CharacterActor);
  GirlBobbedHairActor = LoadFigure("GirlBobbedHair", CharacterActor);
  GirlCurlyHairActor = LoadFigure("GirlCurlyHair", CharacterActor);
  UserCharMainActor = LoadFigure("BoyMain");
  UserCharActor = LoadFigure("BoyBody", UserCharMainActor);
  UserCharEyesActor = LoadFigure("BoyEyes", UserCharMainActor);
  BoyJeansActor = LoadFigure("BoyJeans", UserCharMainActor);
  BoyJacketActor = LoadFigure("BoyJacket", UserCharMainActor);
  BoyTShirtActor = LoadFigure("BoyTShirt", UserCharMainActor);
  BoySneakersActor1 = LoadFigure("BoySneaker1", UserCharMainActor);
  BoySneakersActor2 = LoadFigure("BoySneaker2", UserCharMainActor);
  BoyShoesActor1 = LoadFigure("BoyShoe1", UserCharMainActor);
  BoyShoesActor2 = LoadFigure("BoyShoe2", UserCharMainActor);
  BoyLongHairActor = LoadFigure("BoyLongHair", UserCharMainActor);
  BoyShortHairActor = LoadFigure("BoyShortHair", UserCharMainActor);
  BoyMessyHairActor = LoadFigure("BoyMessyHair", UserCharMainActor);
  CompanionLookDummy = Scene3D->CreateMesh(QStringLiteral("CompanionLookDummy"));
  BackdropMesh = Scene3D->CreateMesh(QStringLiteral("Backdrop"));
  if (!BackdropMesh->Load(FiguresFile("Backdrop"))) BackdropMesh = nullptr;
  SkyBackdropMesh = BackdropMesh;
}

void PlaceFigures() {
  // Where each figure stands: the companion facing the camera's side, the
  // user beside her, turned towards her.
  if (CharacterActor) CharacterActor->SetPosition(0, 0, 0);
  if (UserCharMainActor) {
    UserCharMainActor->SetPosition(95, 0, -40);
    UserCharMainActor->SetRotation(0, -35, 0);
  }
  // The companion starts with a talk clip, so that her first idle follows.
  for (kit3d::Actor* a : {CharacterActor, UserCharMainActor})
    if (a) {
      a->SetClip(QStringLiteral("TalkAnim1-1"));
      a->Play(0.004f);
    }
  UserCharPosture = QStringLiteral("Standing+Idling");
  CameraTargetKind = QStringLiteral("CharA");
}

// The figures' skin, faces, hair and clothes, dressed for a first meeting
// and then as the user left them.
void DressFigures(const QString& textures) {
  // Texture groups of the girl's body: skin, then face, eyes and mouth; the
  // nails have groups of their own.
  GirlBodyGroup = 0;
  GirlFaceGroup1 = 1;
  GirlFaceGroup2 = 2;
  GirlFaceGroup3 = 3;
  GirlFingerNailsGroup = 4;
  GirlToeNailsGroup = 5;
  kit3d::SetSearchFolder(textures);
  const int skinMaterial = ClothMaterial(QStringLiteral("skin"), 0.08f);
  if (GirlBodyActor) GirlBodyActor->SetMaterial(skinMaterial);
  if (UserCharActor) UserCharActor->SetMaterial(skinMaterial);
  if (CharacterActor) CharacterActor->SetMaterial(skinMaterial);
  LoadGirlProfile(QStringLiteral("Vexa"));
  if (GirlBodyActor) {
    GirlBodyActor->SetTexture(GirlBodyTexture, GirlFingerNailsGroup);
    GirlBodyActor->SetTexture(GirlBodyTexture, GirlToeNailsGroup);
  }
  Dress(CharacterActor, GirlFaceTexture);
  BoyEyeTextureName = QStringLiteral("Brown");
  LoadBoyProfile(QStringLiteral("User"));
  GirlHairType = 1;
  SetGirlHairColor(QStringLiteral("brown"));
  BoyHairStyle = 2;
  SetBoyHairColor(QStringLiteral("brown"));
  const int hair = ClothMaterial(QStringLiteral("figurehair"), 0.15f);
  for (kit3d::Actor* a : {GirlLongHairActor, GirlBobbedHairActor, GirlCurlyHairActor, BoyLongHairActor,
                          BoyShortHairActor, BoyMessyHairActor})
    if (a) a->SetMaterial(hair);

  const QString clothes = QStringLiteral("Clothes/");
  const int denim = Texture(clothes + QStringLiteral("Denim.jpg"));
  const int cloth = ClothMaterial(QStringLiteral("cloth"), 0);
  Dress(GirlJeansActor, denim, cloth);
  Dress(BoyJeansActor, denim, cloth);
  Dress(GirlSweaterActor, Texture(clothes + QStringLiteral("Knit.jpg")), cloth);
  Dress(BoyTShirtActor, Texture(clothes + QStringLiteral("Cotton.jpg")), cloth);
  Dress(BoyJacketActor, Texture(clothes + QStringLiteral("Jacket.jpg")), cloth);
  const int sneaker = Texture(clothes + QStringLiteral("Sneaker.jpg"));
  for (kit3d::Actor* a : {GirlSneakersActor1, GirlSneakersActor2, BoySneakersActor1, BoySneakersActor2})
    Dress(a, sneaker, cloth);
  const int leather = Texture(clothes + QStringLiteral("Leather.jpg"));
  Dress(BoyShoesActor1, leather, cloth);
  Dress(BoyShoesActor2, leather, cloth);
  Dress(GirlHornsActor, Texture(clothes + QStringLiteral("Horn.jpg")), cloth);
  const int gold = ClothMaterial(QStringLiteral("gold"), 0.6f);
  Dress(GirlRingActor, Texture(clothes + QStringLiteral("Gold.jpg")), gold);
  Dress(GirlNecklaceActor, Texture(clothes + QStringLiteral("Gold.jpg")), gold);
  Dress(GirlDressActor, Texture(QStringLiteral("HBlue.jpg")), cloth);
  GirlBraMaterial = ClothMaterial(QStringLiteral("bra"), 0.1f);
  GirlPantiesMaterial = ClothMaterial(QStringLiteral("panties"), 0.1f);
  GirlSkirtMaterial = ClothMaterial(QStringLiteral("skirt"), 0);
  BoyJeansHiddenMaterial = ClothMaterial(QStringLiteral("boyshorts"), 0);
  const int cotton = Texture(clothes + QStringLiteral("Cotton.jpg"));
  Dress(GirlBraActor, cotton, GirlBraMaterial);
  Dress(GirlPantiesActor, cotton, GirlPantiesMaterial);
  Dress(GirlSkirtActor, Textures3D().Load(AppFile(Base3D() + QStringLiteral("3DMedia\\Data\\skirt1.jpg"))),
        GirlSkirtMaterial);
  if (UserCharMainActor) UserCharMainActor->SetMaterial(BoyJeansHiddenMaterial);
  if (UserCharMainActor) UserCharMainActor->SetTexture(BoyBodyTexture, -1);
  for (kit3d::Actor* a : {GirlBraActor, GirlPantiesActor, GirlSkirtActor, UserCharMainActor}) SeeThrough(a);
  GirlBraAlpha = GirlPantiesAlpha = GirlSkirtAlpha = 100;
  // Dressed for a first meeting.
  GirlSweaterOn = GirlJeansOn = GirlSneakersOn = true;
  BoyJeansOn = BoyTShirtOn = BoySneakersOn = true;
  CompanionMaterials3D().SetOpacity(BoyJeansHiddenMaterial, 0);
  // Then the look the user gave them last time, kept in the character
  // settings file.
  RestoreCharacter3DSettings();
}

void DressBackdropAndGround() {
  if (BackdropMesh) {
    BackdropMesh->SetTexture(Texture(QStringLiteral("Backdrop/Sky1.jpg")));
    // The sky shows its own colours, whatever the light.
    const int sky = Materials3D().Create(QStringLiteral("sky"));
    Materials3D().SetAmbient(sky, 1, 1, 1, 1);
    Materials3D().SetDiffuse(sky, 0, 0, 0, 1);
    BackdropMesh->SetMaterial(sky);
    BackdropMesh->SetAlphaMode(false, 0, false, false);
    ApplySkyToBackdrop();  // a sky the level chose before
  }
  MakeDefaultGround();
  SnapActorsToLandscape();
  RestoreLevelScene();  // the ground, sky and grass of the level left last time
}

// The fonts of the lines drawn over the view, and the view the scene opens
// with.
void OpenCompanionView() {
  Text2D().CreateFont(QStringLiteral("outmessage"), QStringLiteral("Liberation Sans"), 16, true, false, false);
  Text2D().CreateFont(QStringLiteral("inmessage"), QStringLiteral("Liberation Sans"), 14, false, false, true);

  // The view the scene opens with: both figures whole before the sky, a
  // little from above. The camera update aims at the companion's feet (the
  // wheel raises the aim), so her feet lie at the middle of the view: from
  // this far, looking only slightly down, the upper half holds their heads
  // with sky above them; from nearer, or more from above, the top of the
  // view cuts their heads off and only ground shows.
  CompanionCamera().Initialize();
  kit3d::Camera& camera = CompanionCamera().TVCameraObject();
  // The near plane sets how finely depths are told apart far off: at 1 a
  // garment worn over another (a few tenths apart) flickers through it
  // from where the view opens; at 5 they stay apart as far as the camera
  // goes, and only what comes within 5 of the eye is cut away.
  camera.SetFrustum(12, 30000, 5);
  // Aimed as the camera update aims it, so that the first frame, drawn
  // before the first update, shows the same view as the frames after it.
  const EngineVector at = CharacterActor ? CharacterActor->Position() : EngineVector{0, 0, 0};
  camera.SetPosition(at.x, at.y + SceneZoom + 120, at.z - 2300);
  camera.SetLookAt(at.x, at.y + SceneZoom, at.z);
  // The level's ground may rise where the view opens: the camera stands on
  // it, not inside a hill.
  LiftCameraOutOfGround(camera);
  // Each frame hands the camera to the view after drawing, for the next.
  if (CompanionViewport) CompanionViewport->SetCamera(camera);
  CompanionInput().Initialize();
}

}  // namespace

bool CreateCompanionScene() {
  if (!Engine3D || !Scene3D) return false;
  if (g_madeIn == Scene3D) return true;
  g_madeIn = Scene3D;
  CompanionSceneFrameHook = RenderCompanionScene;
  CompanionMouthHook = SetFigureMouth;
  const QString textures = AppFile(Base3D() + QStringLiteral("3DMedia\\Textures"));
  LoadFigures();
  PlaceFigures();
  DressFigures(textures);
  DressBackdropAndGround();
  OpenCompanionView();
  return true;
}

// ---------------------------------------------------------------- frame

void RenderCompanionScene() {
  if (!CreateCompanionScene() || !CompanionViewport) return;
  Vexa3D* window = FormRegistry::IfLoaded<Vexa3D>();
  if (window && CompanionViewport->Host() != window) CompanionViewport->SetHost(window);
  // The camera is moved only by the mouse over the view itself: the
  // window's inside, where the editor panel and the menu do not lie over
  // it (the drawing surface lets the mouse through to the window).
  CompanionInput().SetArea(window);
  if (kit3d::Input* keys = CompanionInput().InpEngineObject()) {
    // A key tapped between two frames counts as pressed in the next.
    if (keys->IsKeyPressed(63) && keys->IsKeyPressed(88)) {
      if (window) window->SSTab1->setVisible(true);
      LevelEditorVisible = true;
    }
    if (keys->IsKeyPressed(64)) {
      if (window) window->SSTab1->setVisible(false);
      LevelEditorVisible = false;
      CameraTargetKind = QStringLiteral("CharA");
    }
    keys->ForgetTaps();
  }
  Engine3D->Select(CompanionViewport);
  Engine3D->Clear();
  // The light stands above and before the figures wherever the ground
  // has raised them (far from where it stands for the heads, it would not
  // reach them, and they were drawn nearly black); the head views get it
  // back after this frame is painted.
  const kit3d::PointLight* light = Lights3D().Active();
  const EngineVector lightWas = light ? light->position : EngineVector{};
  const EngineVector feet = CharacterActor ? CharacterActor->Position() : EngineVector{};
  if (light && Light3D) Lights3D().Move(Light3D, CompanionLightPlace(feet));
  Draw(BackdropMesh);
  Draw(LandscapeObject);
  if (GrassPopulateOn && GrassMiniMesh) GrassMiniMesh->Draw();

  Draw(CharacterActor);
  Draw(UserCharMainActor);
  Draw(GirlBodyActor);
  Draw(UserCharActor);
  Draw(UserCharEyesActor);
  Draw(GirlPantiesActor);
  Draw(GirlNecklaceActor);
  Draw(GirlJeansActor, GirlJeansOn);
  Draw(GirlSneakersActor1, GirlSneakersOn);
  Draw(GirlSneakersActor2, GirlSneakersOn);
  Draw(GirlSweaterActor, GirlSweaterOn);
  Draw(GirlSkirtActor, GirlSkirtOn);
  Draw(GirlRingActor, GirlRingOn);
  Draw(GirlHornsActor, GirlHornsOn);
  Draw(GirlDressActor, GirlDressOn);
  Draw(GirlBraActor, GirlBraOn);
  Draw(BoyJeansActor, BoyJeansOn);
  Draw(BoyJacketActor, BoyJacketOn);
  Draw(BoyTShirtActor, BoyTShirtOn);
  Draw(BoySneakersActor1, BoySneakersOn);
  Draw(BoySneakersActor2, BoySneakersOn);
  Draw(BoyShoesActor1, BoyShoesOn);
  Draw(BoyShoesActor2, BoyShoesOn);
  Draw(GirlLongHairActor, GirlHairType == 1);
  Draw(GirlBobbedHairActor, GirlHairType == 2);
  Draw(GirlCurlyHairActor, GirlHairType == 3);
  Draw(BoyLongHairActor, BoyHairStyle == 1);
  Draw(BoyShortHairActor, BoyHairStyle == 2);
  Draw(BoyMessyHairActor, BoyHairStyle == 3);
  if (LevelObjectCount > 0) DrawLevelObjects();
  if (LevelEditorVisible) UpdateLevelEditor();

  // The reply, fading in from above, and the typed line below it.
  Text2D().Begin();
  DrawCompanionLines(window);
  Text2D().End();
  Engine3D->Present();
  if (light && Light3D) Lights3D().Move(Light3D, lightWas);

  QCoreApplication::processEvents(QEventLoop::AllEvents);

  CompanionViewport->SetCamera(CompanionCamera().TVCameraObject());
  LevelEditorVisible = true;
  UpdateSceneCamera();
  AdvanceCharacterClips();
  StartPendingTalkClips();
  UpdateCompanionLook();
  UpdateCompanionSmile();
  UpdateCompanionBrow();
}

// The editor's work in a frame: the panel outlines the selected object by
// its box in the world and applies the mouse transform.
void UpdateLevelEditor() {
  if (Vexa3D* window = FormRegistry::IfLoaded<Vexa3D>())
    if (auto* panel = dynamic_cast<LevelEditorPanel*>(window->SSTab1)) panel->UpdateLevelEditor();
}

// ---------------------------------------------------------------- camera

float CompanionFaceHeight() {
  if (!CharacterActor) return kFaceHeightAboveFeet;
  return CharacterActor->BonePosition(kCompanionHeadBone).y - CharacterActor->Position().y + 8;
}

float ZoomOfDistance(float distance, float faceHeight) {
  const float t = std::clamp((kZoomFarthest - distance) / (kZoomFarthest - kZoomNearest), 0.0f, 1.0f);
  return std::clamp(t * faceHeight, 0.0f, 200.0f);
}

void ZoomCompanionCamera(kit3d::Camera& camera, int wheel) {
  if (!wheel || !CharacterActor) return;
  const EngineVector feet = CharacterActor->Position();
  const EngineVector aim{feet.x, feet.y + SceneZoom, feet.z};
  EngineVector from = camera.Position() - aim;
  float distance = std::sqrt(from.x * from.x + from.y * from.y + from.z * from.z);
  if (distance < 0.001f) from = {0, 0, -1}, distance = 1;
  const EngineVector away = from * (1 / distance);
  // Each notch takes an eighth of the way off (or puts it back): far off a
  // notch covers ground, near her face it moves a little.
  const float next =
      std::clamp(distance * std::pow(kZoomStep, float(wheel) / 120), kZoomNearest, std::max(kZoomFarthest, distance));
  SceneZoom = ZoomOfDistance(next, CompanionFaceHeight());
  const EngineVector to{feet.x, feet.y + SceneZoom, feet.z};
  const EngineVector eye = to + away * next;
  camera.SetPosition(eye.x, eye.y, eye.z);
  camera.SetLookAt(to.x, to.y, to.z);
}

bool KeepCameraAboveGround(ClassCamera& orbit) {
  if (!LandscapeObject) return false;
  auto below = [&orbit] {
    const EngineVector p = orbit.Position();
    return p.y < LandscapeObject->HeightAt(p.x, p.z) + kCameraAboveGround;
  };
  if (!below()) return false;
  // More from above until the ground is under the camera; straight above
  // the target is as far as the pitch goes.
  for (int i = 0; i < 360 && below() && orbit.Phi() > -89.5f; ++i) orbit.SetPhi(orbit.Phi() - 0.5f);
  return true;
}

void LiftCameraOutOfGround(kit3d::Camera& camera) {
  if (!LandscapeObject) return;
  const EngineVector p = camera.Position();
  const float lowest = LandscapeObject->HeightAt(p.x, p.z) + kCameraAboveGround;
  if (p.y >= lowest) return;
  const EngineVector at = camera.LookAt();
  camera.SetPosition(p.x, lowest, p.z);
  camera.SetLookAt(at.x, at.y, at.z);
}

void UpdateSceneCamera() {
  kit3d::Camera& camera = CompanionCamera().TVCameraObject();
  const int wheel = CompanionInput().TakeWheel();
  const EngineVector r = CameraRotation(camera);
  if (r.x < -45) camera.SetRotation(-44, r.y, r.z);
  if (CameraRotation(camera).x > 45) camera.SetRotation(44, r.y, r.z);
  ZoomCompanionCamera(camera, wheel);
  // Without the figure it aims at the orbit camera has no target; the view
  // then stays where it is.
  try {
    CompanionCamera().Init2();
  } catch (const std::runtime_error&) {
    return;
  }
  CompanionInput().FrameUpdate();
  KeepCameraAboveGround(CompanionCamera());
  CompanionCamera().FrameUpdate();
}

// ---------------------------------------------------------------- figures

void AdvanceCharacterClips() {
  vexa::qt::Randomize();
  for (kit3d::Actor* a : {CharacterActor, UserCharMainActor}) {
    if (!a || !NearEnd(a) || !a->CurrentClipName().contains(QStringLiteral("TalkAnim1-Idle"), Qt::CaseInsensitive))
      continue;
    for (;;) {
      const int k = int(std::floor(2 * Random01())) + 1;
      const QString candidate = k == 1 ? QStringLiteral("TalkAnim1-Idle1") : QStringLiteral("TalkAnim1-Idle2");
      if (candidate == a->CurrentClipName()) continue;
      a->BlendTo(candidate, 1.0f);
      a->Play(0.004f);
      break;
    }
  }
  kit3d::Actor* a = CharacterActor;
  if (!a) return;
  static const struct {
    const char* clip;
    const char* next;
    float blend;
    bool idles;
  } rules[] = {{"TalkAnim1-1", "TalkAnim1-Idle1", 3.0f, true},   {"TalkAnim1-2", "TalkAnim1-Idle1", 3.0f, true},
               {"TalkAnim1-3", "TalkAnim1-Idle1", 3.0f, true},   {"SitDown1", "SitDown1-Idle", 1.0f, false},
               {"SitDown1-Idle", "SitDown1B-Idle", 1.0f, false}, {"SitDown1B-Idle", "SitDown1-Idle", 1.0f, false}};
  for (const auto& rule : rules) {
    if (a->CurrentClipName() != QLatin1String(rule.clip) || !NearEnd(a)) continue;
    a->Play(0.004f);
    a->BlendTo(QLatin1String(rule.next), rule.blend);
    if (rule.idles) CompanionPosture = QStringLiteral("Standing+Idling");
  }
}

void StartPendingTalkClips() {
  if (CompanionTalkPending) {
    if (CharacterActor && (CompanionPosture == QLatin1String("Standing+Idling") ||
                           CompanionPosture == QLatin1String("Standing+Talking"))) {
      const int k = int(std::floor(3 * Random01())) + 1;
      CharacterActor->BlendTo(QStringLiteral("TalkAnim1-%1").arg(k), 0.5f);
      CharacterActor->Play(0.008f);
    }
    if (CharacterActor && CompanionPosture == QLatin1String("Sitting")) {
      const int k = int(std::floor(2 * Random01())) + 1;
      CharacterActor->BlendTo(k == 1 ? QStringLiteral("SitDown1-Idle") : QStringLiteral("SitDown2-Idle"), 0.75f);
      CharacterActor->Play(k == 1 ? 0.004f : 0.002f);
    }
    CompanionTalkPending = false;
  }
  if (UserCharTalkPending) {
    if (UserCharMainActor &&
        (UserCharPosture == QLatin1String("Standing+Idling") || UserCharPosture == QLatin1String("Standing+Talking"))) {
      const int k = int(std::floor(3 * Random01())) + 1;
      UserCharMainActor->BlendTo(QStringLiteral("TalkAnim1-%1").arg(k), 0.5f);
      UserCharMainActor->Play(0.008f);
    }
    UserCharTalkPending = false;
  }
}

float CompanionBearing(float companionYaw, float dummyYaw) {
  const float a = Wrap360(companionYaw - 180), b = Wrap360(dummyYaw);
  return Wrap360(b - a);
}

int LookMorphOfBearing(float d, float& weight) {
  if (d > 40 && d < 60) return weight = (d - 40) * 0.05f, 1;
  if (d > 60 && d < 180) return weight = (180 - d) * 0.00833f, 1;
  if (d > 180 && d < 300) return weight = (d - 180) * 0.00833f, 2;
  if (d > 300 && d < 320) return weight = (320 - d) * 0.05f, 2;
  return 0;
}

bool HeadTurnOfBearing(float d, const QString& posture, float& turn) {
  const bool standing = posture == QLatin1String("Walking") || posture == QLatin1String("Standing+Idling") ||
                        posture == QLatin1String("Standing+Talking");
  const bool sitting = posture == QLatin1String("Sitting");
  if (!standing && !sitting) return false;
  const bool front = d < 40 || d > 320;
  turn = front ? (standing ? d - 5 : d) : -(d / 3.2f - 56);
  return true;
}

void UpdateCompanionLook() {
  if (!CharacterActor || !CompanionLookDummy) return;
  const EngineVector head = CharacterActor->BonePosition(kCompanionHeadBone);
  CompanionLookDummy->SetPosition(head.x, head.y + 10, head.z);
  const EngineVector r = CharacterActor->Rotation();
  CompanionLookDummy->SetRotation(r.x, r.y, r.z);
  CompanionLookDummy->LookAtPoint(CompanionCamera().TVCameraObject().Position());
  const int tilt = int(std::nearbyint(-CompanionLookDummy->Rotation().x - 15));
  const float d = CompanionBearing(r.y, CompanionLookDummy->Rotation().y);
  float weight = 0;
  const int morph = LookMorphOfBearing(d, weight);
  if (morph && GirlBodyActor)
    GirlBodyActor->SetMorphWeight(morph == 1 ? QStringLiteral("CharALookRight") : QStringLiteral("CharALookLeft"),
                                  weight);
  float turn = 0;
  if (HeadTurnOfBearing(d, CompanionPosture, turn))
    CharacterActor->SetBoneRotation(kCompanionHeadBone, turn, float(tilt + 10), 0, true);
}

void UpdateCompanionSmile() {
  const float t = FrameMs();
  if (CompanionSmileOn && !CompanionSmileLowering) {
    CompanionSmileWeight += 2 * t;
    if (CompanionSmileWeight > 1000) CompanionSmileWeight = 1000, CompanionSmileFull = true;
    if (GirlBodyActor) GirlBodyActor->SetMorphWeight(QStringLiteral("CharASmile"), CompanionSmileWeight / 1000);
  }
  if (CompanionSmileLowering) {
    CompanionSmileWeight -= 2 * t;
    if (CompanionSmileWeight < 0)
      CompanionSmileWeight = 0, CompanionSmileOn = CompanionSmileFull = CompanionSmileLowering = false;
    if (GirlBodyActor) GirlBodyActor->SetMorphWeight(QStringLiteral("CharASmile"), CompanionSmileWeight / 1000);
  }
}

void UpdateCompanionBrow() {
  // A frame longer than the weight's range can count is taken as the
  // longest it can (the brow then goes all the way at once).
  const float t = std::min(FrameMs(), 16000.0f);
  auto set = [](int w) {
    if (GirlBodyActor) GirlBodyActor->SetMorphWeight(QStringLiteral("CharARightBrow"), float(w) / 1000);
  };
  if (CompanionBrowRaising && !CompanionBrowLowering) {
    const int w = int(std::nearbyint(float(CompanionBrowWeight) + 2 * t));
    if (w <= 1000) {
      CompanionBrowWeight = short(w);
      set(w);
    } else {
      CompanionBrowWeight = 1000;
      CompanionBrowRaised = true;
    }
  }
  if (CompanionBrowLowering) {
    const int w = int(std::nearbyint(float(CompanionBrowWeight) - 2 * t));
    if (w > 0) {
      CompanionBrowWeight = short(w);
      set(w);
    } else {
      CompanionBrowWeight = 0;
      CompanionBrowWaitRounds = 0;
      CompanionBrowWaitOn = CompanionBrowRaising = CompanionBrowRaised = CompanionBrowLowering = false;
    }
  }
}
