/*
 * Sets up the 3D engine, loads and releases the head, and draws frames of the head, the news panel
 * and the dream. Start3DView is the way in: it calls Init3DEngine while Engine3DReady is unset,
 * loads the head if the mode needs it, then stays in Run3DRenderLoop until Render3DRunning is
 * cleared. The loop and the speech events, through SpeechSurfaces, draw with the same HeadFrame
 * and DreamFrame. HeadModelLoaded ties loading and drawing together: LoadHead sets it last, and
 * ReleaseHead clears it once the models and textures are gone.
 */
#include "head3d/View3D.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <malloc.h>

#include <cmath>

#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "controls/PictureBox.h"
#include "head3d/Head3D.h"
#include "head3d/HeadAvatar.h"
#include "head3d/HeadProfiles.h"
#include "head3d/Main3d.h"
#include "head3d/Objects3D.h"
#include "head3d/Options3D.h"
#include "head3d/SubMind.h"
#include "head3d/Text3D.h"
#include "qt/clock.h"
#include "qt/events.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"

using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

QWidget* NewsPanel(bool shown) { return ComposeViews3D.NewsPanel ? ComposeViews3D.NewsPanel(shown) : nullptr; }

// The head and the dream as the speech events draw them between passes.
class SpeechSurfaces : public SpeechHead3D {
 public:
  // Throws when the engine or the viewport is absent, so a caller must be ready to catch; the
  // frame functions below return quietly instead.
  void SelectViewport(Surface3D surface) override {
    kit3d::Viewport* v = Of(surface);
    if (!Engine3D || !v) throw std::runtime_error("no such 3D surface");
    Engine3D->Select(v);
  }
  void SetMorph(const QString& target, float weight) override {
    if (!HeadActor) throw std::runtime_error("the 3D head is not loaded");
    HeadActor->SetMorphWeight(target, weight);
  }
  // The dream needs no head, so it is handled before the check that throws. Unlike the render
  // loop, this does not ask whether the head or news window is on show: NewsPanel(false) gives the
  // panel while its window is merely loaded.
  void Redraw(Surface3D surface) override {
    if (surface == Surface3D::Dream) {
      DreamFrame();
      return;
    }
    if (!HeadModelLoaded) throw std::runtime_error("the 3D head is not loaded");
    if (surface == Surface3D::Head) {
      if (Main3d* m = FormRegistry::IfLoaded<Main3d>()) HeadFrame(HeadViewport, m->Picture1);
    } else if (QWidget* panel = NewsPanel(false)) {
      HeadFrame(NewsViewport, panel);
    }
  }

 private:
  // Whatever is neither Head nor News falls through to the dream viewport, so a new surface needs
  // its own case here.
  static kit3d::Viewport* Of(Surface3D s) {
    return s == Surface3D::Head ? HeadViewport : s == Surface3D::News ? NewsViewport : DreamViewport;
  }
};

QString WithBackslash(QString path) {
  if (!path.endsWith(QLatin1Char('\\'))) path += QLatin1Char('\\');
  return path;
}

float PictureWidth(const QWidget* p) { return p ? float(p->width()) : 0.0f; }
float PictureHeight(const QWidget* p) { return p ? float(p->height()) : 0.0f; }

// The head viewport follows its window when the window was made anew.
void Bind(kit3d::Viewport* viewport, QWidget* picture) {
  // Compared first, so the host is set only on a change, not on every frame. A null picture leaves
  // the old host in place. ReleaseHead drops the host, and the next HeadFrame puts it back through
  // here.
  if (viewport && picture && viewport->Host() != picture) viewport->SetHost(picture);
}

// The head's turn when its models were let go (see ReleaseHead).
kit3d::Vec3 g_headTurn;

// `base` must end in a backslash, as WithBackslash leaves it, because the path of the set file is
// joined straight onto it.
void LoadHead(const QString& base) {
  Head3DOn = true;
  bool ok = false;
  const QString set = ReadAnsiFile(AppFile(base + QStringLiteral("3DMedia/TSets/Orvena.tst")), &ok);
  auto value = [&set](const char* key) { return ProfileValue(set, QString::fromLatin1(key)); };
  // Set before the loads below, which pass on the names from the set file as they stand, with no
  // folder added.
  kit3d::SetSearchFolder(AppFile(base + QStringLiteral("\\3DMedia\\Textures")));
  HeadSkinTexture = Textures3D().Load(value("SkinTexture="));
  HeadRightEyeTexture = Textures3D().Load(value("REyeTexture="));
  HeadLeftEyeTexture = Textures3D().Load(value("LEyeTexture="));
  HeadMouthTexture = Textures3D().Load(value("MouthTexture="));
  HeadTongueTexture = Textures3D().Load(value("TongueTexture="));
  HeadUpperTeethTexture = Textures3D().Load(value("UTeethTexture="));
  HeadLowerTeethTexture = Textures3D().Load(value("LTeethTexture="));
  HeadBackgroundPath = base + QStringLiteral("\\3DMedia\\Textures\\Beach1.jpg");
  HeadBackgroundTexture = Textures3D().Load(AppFile(HeadBackgroundPath), QStringLiteral("background1"));
  LoadHeadModel(value("ModelFile="));
  LoadHairModel();
  Load3DProfile(QStringLiteral("LastRun"));
  if (HeadActor) {
    // The turn is set before TurnHead(0, 0), which reads it back from HeadActor and passes it on.
    // The hair must be loaded by then, or it would miss the turn.
    HeadActor->SetRotation(g_headTurn.x, g_headTurn.y, g_headTurn.z);
    TurnHead(0, 0);  // the hair and the look follow
  }
  // Says that loading has been gone through, not that HeadActor exists; TurnHead and HeadFrame
  // therefore test the pointers themselves.
  HeadModelLoaded = true;
  Form<Main3d>().setWindowTitle(QStringLiteral("Vexa 3D"));
  Form<Options3D>().setWindowTitle(QStringLiteral("Avatar Room"));
}

}  // namespace

// Must run once only, as it makes a new engine, scene and set of viewports; Start3DView guards it
// with Engine3DReady.
void Init3DEngine() {
  Engine3D = new kit3d::Engine;
  kit3d::SetDebugFile(AppFile(AppPathOrDefault() + QStringLiteral("\\debugfile.txt")));
  Scene3D = new kit3d::Scene;
  kit3d::SetSearchFolder(AppFile(AppPathOrDefault() + QStringLiteral("3DMedia\\Data")));
  Main3d& head = Form<Main3d>();
  QWidget* news = ComposeViews3D.NewsWindow ? ComposeViews3D.NewsWindow() : nullptr;
  SubMind& dream = Form<SubMind>();
  QWidget* companion = ComposeViews3D.CompanionWindow ? ComposeViews3D.CompanionWindow() : nullptr;
  // The news and companion windows may be null when the composer sets none, and are then passed
  // over; their viewports are still created, with no host.
  for (QWidget* w : std::initializer_list<QWidget*>{&head, news, &dream, companion})
    if (w) Engine3D->Init(w, true);
  DreamViewport = Engine3D->CreateViewport(dream.Picture1, QStringLiteral("Vexaland3D"));
  NewsViewport = Engine3D->CreateViewport(news ? NewsPanel(false) : nullptr, QStringLiteral("News3D"));
  HeadViewport = Engine3D->CreateViewport(head.Picture1, QStringLiteral("Vexa3D"));
  // The full-screen desktop view binds its window when it is made.
  DesktopViewport = Engine3D->CreateViewport(nullptr, QStringLiteral("Full3D"));
  CompanionViewport = Engine3D->CreateViewport(companion, QStringLiteral("Vexa3DB"));
  for (kit3d::Viewport* v : {DreamViewport, NewsViewport, HeadViewport, DesktopViewport, CompanionViewport})
    v->SetAutoResize(true);
  // The desktop viewport is left out here, though it does resize automatically like the others.
  for (kit3d::Viewport* v : {DreamViewport, NewsViewport, HeadViewport, CompanionViewport})
    v->GetCamera().SetFrustum(12, 30000, 1);
  Screen2D = new kit3d::Screen2D;
  // DreamFrame finds the font by this same name, so the two must change together. The size is
  // rounded half to even: 36.5 becomes 36 and 37.5 becomes 38.
  Text2D().CreateFont(QStringLiteral("dreamoutmessage"), DreamFontName, int(std::lrint(DreamFontSize)), DreamFontBold,
                      DreamFontUnderline, DreamFontItalic);
  Input3D = new kit3d::Input;
  Input3D->Init(true, true);
  // The render loop runs only while this is set; without it the first call would return at once.
  Render3DRunning = true;
  Lights3D().SetGlobalAmbient(0, 0, 0);
  Lights3D().SetLighting(true);
  Light3D = Lights3D().CreatePointLight({0, 0, 0}, 1, 1, 1, 1000, QStringLiteral("light"));
  Lights3D().Move(Light3D, {0, 300, -300});
  Lights3D().Enable(Light3D, true);
  HairMaterial = Materials3D().Create(QStringLiteral("hair1"));
  Materials3D().SetAmbient(HairMaterial, 0.1f, 0.1f, 0.1f, 1);
  Materials3D().SetDiffuse(HairMaterial, 1, 1, 1, 1);
  Materials3D().SetSpecular(HairMaterial, 0.12f, 0.12f, 0.12f, 1);
  Materials3D().SetPower(HairMaterial, 20);
  Materials3D().SetEmissive(HairMaterial, 0, 0, 0, 1);
  // Static, because SetHead3D is given its address and speech events use it after this function
  // has returned.
  static SpeechSurfaces speech;
  SetHead3D(&speech);
  Engine3DReady = true;
}

void Start3DView() {
  const QString base = WithBackslash(AppPathOrDefault());
  if (!Engine3DReady) Init3DEngine();
  // A head already loaded is kept from start to start, until ReleaseHead clears the flag.
  if (View3DMode != QLatin1String("vexaland") && !HeadModelLoaded) LoadHead(base);
  View3DStarted = true;
  if (View3DMode == QLatin1String("news") && ComposeViews3D.NewsWindow)
    ComposeViews3D.NewsWindow()->setFixedWidth(vexa::qt::TwipsToPixelsX(13590));
  // Loaded at every start: the picture of the start before goes, or every
  // opening of a 3D view kept one more copy of it.
  if (DreamBackgroundTexture != 0) Textures3D().Delete(DreamBackgroundTexture);
  DreamBackgroundTexture = Textures3D().Load(AppFile(DreamBackgroundPath));
  // This call blocks until the loop ends, so all preparation stands above it. In "vexaland" mode
  // the function returns at once, and dream frames come from other callers of DreamFrame.
  if (View3DMode != QLatin1String("vexaland")) Run3DRenderLoop();
}

void ReleaseHead() {
  if (!HeadModelLoaded) return;
  // The models go with the pictures; the turn the user gave the head is
  // kept for the next opening. No frame may still draw them.
  if (HeadActor) g_headTurn = HeadActor->Rotation();
  // The viewports forget their drawn items before the models and textures they refer to are
  // removed below.
  for (kit3d::Viewport* v : {HeadViewport, NewsViewport})
    if (v) v->Forget();
  if (Scene3D) {
    Scene3D->Remove(HeadActor);
    Scene3D->Remove(HairMesh);
  }
  HeadActor = nullptr;
  HairMesh = nullptr;
  for (int* id : {&HeadSkinTexture, &HeadRightEyeTexture, &HeadLeftEyeTexture, &HeadMouthTexture, &HeadTongueTexture,
                  &HeadUpperTeethTexture, &HeadLowerTeethTexture, &HeadBackgroundTexture, &HairColorTexture,
                  &HairAlphaTexture, &HairTexture}) {
    // An id of 0 means no texture. The list holds pointers so that the globals themselves are
    // reset, and a second release cannot delete an id twice.
    if (*id != 0) Textures3D().Delete(*id);
    *id = 0;
  }
  HeadModelLoaded = false;
  if (HeadViewport) HeadViewport->SetHost(nullptr);
  ReturnFreedMemory();
}

void ReturnFreedMemory() {
  // The pictures and buffers of a closed view are large blocks freed among
  // small ones: without a trim the allocator keeps their pages, and a
  // companion that stays running holds the memory of every view it showed.
  malloc_trim(0);
}

// One unit of mouse movement is one degree. Yaw past the end drops the excess: from 175 a movement
// of 10 gives 185, which becomes -180, not -175. The hair gets the same angles, so it stays on the
// head.
void TurnHead(int dx, int dy) {
  if (!HeadActor) return;
  const kit3d::Vec3 r = HeadActor->Rotation();
  float pitch = r.x + float(dy);
  if (pitch > 45) pitch = 45;
  if (pitch < -45) pitch = -45;
  float yaw = r.y + float(dx);
  if (yaw > 180)
    yaw = -180;
  else if (yaw < -180)
    yaw = 180;
  HeadActor->SetRotation(pitch, yaw, r.z);
  if (HairMesh) HairMesh->SetRotation(pitch, yaw, r.z);
  // The weight grows with the yaw: 15 degrees gives 15 / 45, about 0.33, and it stays below two
  // thirds because the range ends before 30.
  if (yaw > 0 && yaw < 30) HeadActor->SetMorphWeight(QStringLiteral("Face1LookLeft"), yaw / 45);
  if (yaw > -30 && yaw < 0) HeadActor->SetMorphWeight(QStringLiteral("Face1LookRight"), -yaw / 45);
}

void HeadFrame(kit3d::Viewport* viewport, QWidget* picture) {
  if (!Engine3D || !viewport) return;
  Bind(viewport, picture);
  Engine3D->Select(viewport);
  Engine3D->Clear();
  // The mouse is read only while this picture has the focus, and the head turns only with the
  // first button held. It happens before drawing, so the new turn shows in this very frame.
  if (picture && QApplication::focusWidget() == picture && Input3D) {
    int dx = 0, dy = 0;
    bool b1 = false, b2 = false, b3 = false;
    Input3D->GetMouseState(dx, dy, b1, b2, b3);
    if (b1) TurnHead(dx, dy);
  }
  // Drawn first, so that the head and hair come out over it.
  Screen2D->DrawTexture(HeadBackgroundTexture, 1, 1, PictureWidth(picture), PictureHeight(picture));
  if (HeadActor) HeadActor->Draw();
  if (HairMesh) HairMesh->Draw();
  Engine3D->Present();
}

void DreamFrame() {
  if (!Engine3D || !DreamViewport) return;
  SubMind* dream = FormRegistry::IfLoaded<SubMind>();
  QWidget* picture = dream ? dream->Picture1 : nullptr;
  Bind(DreamViewport, picture);
  const float w = PictureWidth(picture), h = PictureHeight(picture);
  Engine3D->Select(DreamViewport);
  Engine3D->Clear();
  Screen2D->DrawTexture(DreamBackgroundTexture, 1, 1, w, h);
  Text2D().Begin();
  // The margin of 200 can use up a narrow window: at a width of 150 the wrap width is -50, and
  // FitTextToBox then takes the box width, 142, instead.
  DreamTextWrapped =
      FitTextToBox(DreamText, QStringLiteral("dreamoutmessage"), short(std::lrint(w - 200)), w - 8, h - 8);
  DreamFontId = Text2D().FontId(QStringLiteral("dreamoutmessage"));
  float tw = 0, th = 0;
  // The wrapped text is measured, not DreamText, since centring needs the size of the lines as
  // drawn: with w 500 and tw 300 they start at x 100.
  Text2D().Measure(DreamTextWrapped, DreamFontId, tw, th);
  Text2D().Draw(DreamTextWrapped, w / 2 - tw / 2, h / 2 - th / 2,
                kit3d::PackColour(DreamFontColorR, DreamFontColorG, DreamFontColorB, 1), DreamFontId);
  Text2D().End();
  Engine3D->Present();
}

double FramePeriodMs() {
  // No more passes than the display shows frames, and never more than 60 a
  // second: a loop that draws faster only burns the processor.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A missing screen, or a rate of 1 or less, counts as unknown and takes the cap. A 50 Hz display
  // gives 20 ms; one of 144 Hz is held to 60, about 16.67 ms.
  const double refresh = screen && screen->refreshRate() > 1 ? screen->refreshRate() : kMaxFramesPerSecond;
  return 1000.0 / std::min(refresh, kMaxFramesPerSecond);
}

void Run3DRenderLoop() {
  const double period = FramePeriodMs();
  double due = double(vexa::qt::NowMs());
  // Events handled in the wait below may close windows, release the head or clear this flag, so
  // every pass asks again for all of them.
  while (Render3DRunning) {
    if (HeadModelLoaded) {
      if (Main3d* m = FormRegistry::IfLoaded<Main3d>(); m && m->isVisible()) HeadFrame(HeadViewport, m->Picture1);
      if (QWidget* panel = NewsPanel(true)) HeadFrame(NewsViewport, panel);
    }
    if (IsShown<SubMind>()) DreamFrame();
    if (ComposeViews3D.CompanionShown && ComposeViews3D.CompanionShown() && CompanionSceneFrame) CompanionSceneFrame();
    // Events are handled until the next pass is due, at least once a pass;
    // a pass that took longer than a frame is not made up for.
    due += period;
    const double now = double(vexa::qt::NowMs());
    // With a period of 16.67, a pass from 1000 to 1005 is due at 1016.67 and waits 12 ms, rounded
    // up so as not to start early. One that ends at 1040 moves `due` to 1040 and waits 0.
    if (due < now) due = now;
    vexa::qt::WaitWhileHandlingEvents(int(std::ceil(due - now)));
  }
}
