// One frame of the desktop view: input, then the background, the sprite
// sets, the two texts and the menu picture, from the state the desktop
// scene loader and the animation timers keep.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "common/Windows.h"
#include "conversation/ChatWindow.h"
#include "head3d/DesktopOptions.h"
#include "head3d/DesktopScene.h"
#include "head3d/DesktopStart.h"
#include "head3d/Full3D.h"
#include "head3d/FullScreenSettings.h"
#include "head3d/Main3d.h"
#include "head3d/Objects3D.h"
#include "head3d/Text3D.h"
#include "head3d/View3D.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/AnimationState.h"
#include "state/ConversationState.h"
#include "state/SceneState.h"
#include "state/SpeechState.h"
#include "state/View3DState.h"

using vexa::qt::Form;

// Module state of the frame.
int32_t DesktopMouseX = 0;
int32_t DesktopMouseY = 0;
int32_t DesktopMouseMoveX = 0;
int32_t DesktopMouseMoveY = 0;
bool DesktopMouseLeft = false;
bool DesktopMouseRight = false;
bool DesktopTextDragged = false;
QString DesktopInTextWrapped;
QString DesktopOutTextWrapped;
// The main animation's sprites for the full-screen scene mode; nothing
// loads them yet, so the frame finds 0 (no texture) there.
std::array<int32_t, 1001> DesktopMainAnimSprites{};

int DesktopMouthIndex(int visemeFrame) {
  static constexpr int kIndex[22] = {0, 4, 4, 3, 3, 2, 2, 6, 6, 4, 6, 3, 3, 6, 5, 1, 6, 2, 1, 1, 2, 0};
  return visemeFrame >= 1 && visemeFrame <= 22 ? kIndex[visemeFrame - 1] : -1;
}

namespace {

constexpr int kEscape = 1, kF2 = 60, kF3 = 61;

template <size_t N>
int32_t At(const std::array<int32_t, N>& table, long i) {
  // A counter beyond its table draws nothing rather than reading outside it.
  return i >= 0 && size_t(i) < N ? table[size_t(i)] : 0;
}

struct Box {
  float x1, y1, x2, y2;
};
Box Scaled(const DesktopSpriteRect& r, double f, float ox = 0) {
  return {ox + float(f * r.X), float(f * r.Y), ox + float(f * (r.X + r.Width)), float(f * (r.Y + r.Height))};
}
void Draw(int32_t texture, const Box& b) {
  if (texture) Screen2D->DrawTexture(texture, b.x1, b.y1, b.x2, b.y2);
}

}  // namespace

void EndDesktopTextDrag() {
  if (!DesktopTextDragged) return;
  DesktopTextDragged = false;
  SaveDesktopTextCoords();
}

namespace {

void LeaveFullScreen(Full3D& view) {
  view.Timer1.SetEnabled(false);
  view.Text1->clear();
  view.hide();
  DesktopModeOn = false;
  ReleaseDesktopView();
  if (IsShown<Main3d>() || News3DOpen) {
    Render3DRunning = true;
    Run3DRenderLoop();
  }
}

// A button pressed while the pointer was over another window of the
// program, which then lay over the view (the options window's slider, a
// skin window dragged across the panel), works that window: the buttons
// are read for the whole program, and such a drag would move the texts
// and store their new places as well. It is left alone until every button
// is up again.
bool DesktopDragElsewhere = false;
// The frame before read the pointer.
bool DesktopPointerRead = false;

void ReadPointer(Full3D& view) {
  const bool wasHeld = DesktopMouseLeft || DesktopMouseRight;
  int dx = 0, dy = 0;
  bool b1 = false, b2 = false, b3 = false;
  // The pointer's travel while it was not read is no drag.
  if (!DesktopPointerRead) Input3D->GetMouseState(dx, dy, b1, b2, b3);
  DesktopPointerRead = true;
  const QPoint pointer = Input3D->AbsoluteMouse();
  const QPoint at = view.mapFromGlobal(pointer);
  DesktopMouseX = at.x();
  DesktopMouseY = at.y();
  Input3D->GetMouseState(dx, dy, b1, b2, b3);
  DesktopMouseMoveX = dx;
  DesktopMouseMoveY = dy;
  DesktopMouseLeft = b1;
  DesktopMouseRight = b2;
  if (!b1 && !b2) {
    DesktopDragElsewhere = false;
  } else if (!wasHeld) {
    const QWidget* under = QApplication::topLevelAt(pointer);
    DesktopDragElsewhere = under && under != &view;
  }
}

void Input(Full3D& view) {
  // With no button held nothing is dragged, and over a scene on the whole
  // screen where the pointer is does not matter: it is not asked for then.
  // Each ask waits for the display server, and sixty times a second that
  // was the larger part of what the idle view cost.
  if (Input3D->buttons() != Qt::NoButton || DesktopSceneOn) {
    ReadPointer(view);
  } else {
    DesktopPointerRead = false;
    DesktopMouseMoveX = DesktopMouseMoveY = 0;
    DesktopMouseLeft = DesktopMouseRight = DesktopDragElsewhere = false;
  }
  if (DesktopSceneOn && DesktopMouseX < 0) return;  // left of the panel
  // The scene file is written once, when a drag that moved a text ends
  // with both buttons up, not on every frame of it.
  if (!DesktopMouseLeft && !DesktopMouseRight) EndDesktopTextDrag();
  const bool moved = DesktopMouseMoveX != 0 || DesktopMouseMoveY != 0;
  if (DesktopMouseRight && !view.MenuLabelDown && !DesktopDragElsewhere) {
    DesktopTextDragged = DesktopTextDragged || moved;
    DesktopInTextX += float(DesktopMouseMoveX);
    DesktopInTextY += float(DesktopMouseMoveY);
  }
  if (DesktopMouseLeft && !view.MenuLabelDown && !DesktopDragElsewhere) {
    DesktopTextDragged = DesktopTextDragged || moved;
    DesktopOutTextX += float(DesktopMouseMoveX);
    DesktopOutTextY += float(DesktopMouseMoveY);
  }
  // Escape leaves either mode: the desktop scene mode as the options'
  // "Hide" does, since a scene that fills the screen hides that window.
  const bool escape = view.TakeEscape() | Input3D->IsKeyPressed(kEscape);
  if (escape && DesktopModeOn)
    LeaveFullScreen(view);
  else if (escape)
    Form<DesktopOptions>().Image3_Click();
  if (Input3D->IsKeyPressed(kF2)) DesktopHasBlink = true;
  if (Input3D->IsKeyPressed(kF3)) DesktopHasBlink = false;
}

// Her last reply where it was published: the chat window's reply box while
// that window is shown, else the main window's. Read from the chat window
// alone, the view showed no reply while the chat sat in the main window.
QString ShownReply() {
  ChatWindow* chat = vexa::qt::FormRegistry::IfLoaded<ChatWindow>();
  if (chat && chat->isVisible()) return chat->ReplyText();
  if (MainInterface* main = vexa::qt::FormRegistry::IfLoaded<MainInterface>()) return main->ReplyText();
  return chat ? chat->ReplyText() : QString();
}

// A text wrapped and measured for the view, made again only when the text,
// the width or the kit's fonts changed: at sixty frames a second, wrapping
// and measuring both texts anew was most of what the view cost while she
// only idled.
struct WrappedText {
  QString text;
  short width = -1;
  quint64 changes = 0;
  QString wrapped;
  float w = 0, h = 0;
};

const QString& Wrap(WrappedText& c, const QString& text, const QString& font, short width, QWidget* box) {
  const quint64 changes = kit3d::PictureAndFontChanges();
  if (c.width != width || c.changes != changes || c.text != text) {
    c.wrapped = WrapTextToWidth(text, font, width, box);
    c.w = c.h = 0;
    Text2D().Measure(c.wrapped, Text2D().FontId(font), c.w, c.h);
    c.text = text;
    c.width = width;
    c.changes = kit3d::PictureAndFontChanges();
  }
  return c.wrapped;
}

WrappedText g_inText, g_outText;

// Keeps a text of size w x h inside the area (0, 0)-(right, bottom) of the view.
void KeepOnScreen(float w, float h, float& x, float& y, float right, float bottom) {
  if (right - w < x) x = right - w;
  if (bottom - h < y) y = bottom - h;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
}

void DrawTexts() {
  Text2D().Begin();
  Text2D().Draw(DesktopInTextWrapped, DesktopInTextX, DesktopInTextY,
                kit3d::PackColour(UserFontFull.ColorR, UserFontFull.ColorG, UserFontFull.ColorB, 1),
                Text2D().FontId(QStringLiteral("fullinmessage1")));
  Text2D().Draw(DesktopOutTextWrapped, DesktopOutTextX, DesktopOutTextY,
                kit3d::PackColour(BotFontFull.ColorR, BotFontFull.ColorG, BotFontFull.ColorB, 1),
                Text2D().FontId(QStringLiteral("fulloutmessage1")));
  Text2D().End();
}

// Where the scene's picture lies in the view: the factor its sets are
// scaled by, its left edge, its height and its right edge.
struct Placement {
  double f = 0;
  float ox = 0, ph = 0, right = 0;
};

// A scene with no background picture has no height to fit: nothing of it
// is drawn but the texts and the menu. A scene on the whole screen covers
// it at the picture's own proportions, centred across, its top on the
// screen's top: fitted to the height or to the width alone it left a black
// band beside or below it.
Placement DrawBackground(const Full3D& view) {
  const int sw = DesktopScreenWidth, sh = DesktopScreenHeight;
  const int bw = DesktopBackgroundWidth, bh = DesktopBackgroundHeight;
  Placement p;
  p.f = bh > 0 ? double(sh) / bh : 0;
  p.right = float(std::lrint(double(sh) / 500.0 * 700.0));
  const float ww = float(view.width()), wh = float(view.height());
  if (bh <= 0 || bw <= 0) return p;
  if (DesktopSceneOn && bw * p.f <= sw) {
    Screen2D->DrawTexture(DesktopCaptureTexture, 0, 0, ww, wh - 5);
    Screen2D->DrawTexture(DesktopBackgroundTexture, 0, 0, DesktopPanelScale * float(DesktopPanelWidth), wh);
    return p;
  }
  p.f = std::max(double(sw) / bw, double(sh) / bh);
  p.ox = float((sw - bw * p.f) / 2);
  p.ph = float(p.f * bh);
  p.right = p.ox + float(p.f * bw);
  Screen2D->DrawTexture(DesktopBackgroundTexture, p.ox, 0, p.right, p.ph);
  return p;
}

void DrawMouths(const Placement& p) {
  Box mouth = Scaled(DesktopMouthRect, p.f, p.ox);
  mouth.y1 = float(p.f * DesktopMouthRect.Y + 2);
  const bool smiling = DesktopHasSmile && DesktopSmiling;
  if (DesktopHasMouth) {
    Draw(DesktopMouthSprites[0], mouth);
    if (CurrentSpeaker == QLatin1String("Vexa") && BotVoiceVersion == 5) {
      const int m = DesktopMouthIndex(VisemeFrame);
      if (m >= 0) {
        Draw(DesktopMouthSprites[size_t(m)], mouth);
        if (smiling) Draw(DesktopSmileFrames[size_t(m) + 7], mouth);
      }
    }
    if (CurrentSpeaker == QLatin1String("Vexa") && BotVoiceVersion == 4) {
      Draw(At(DesktopMouthSprites, MouthOpenLevel), mouth);
      if (smiling) Draw(At(DesktopSmileFrames, MouthOpenLevel + 7), mouth);
    }
  }
  if (smiling && !BotSpeaking) Draw(At(DesktopSmileFrames, DesktopSmileFrame - 44), mouth);

  if (DesktopHasUserMouth) {
    const Box b = Scaled(DesktopUserMouthRect, p.f, p.ox);
    Draw(DesktopUserMouthSprites[0], b);
    if (CurrentSpeaker == QLatin1String("User")) {
      if (UserVoiceVersion == 5) {
        const int m = DesktopMouthIndex(VisemeFrame);
        if (m >= 0) Draw(DesktopUserMouthSprites[size_t(m)], b);
      } else if (UserVoiceVersion == 4) {
        Draw(At(DesktopUserMouthSprites, MouthOpenLevel), b);
      }
    }
  }
}

// The misc animation, the trigger picture, the mouths and the blinks.
void DrawSprites(const Placement& p) {
  if (DesktopHasMiscAnim && DesktopMiscShownFrame > 0) {
    const Box b = Scaled(DesktopMiscRect, p.f, p.ox);
    const int32_t t = At(DesktopMiscSprites, DesktopMiscShownFrame - 1);
    if (t && DesktopModeOn) Screen2D->DrawTexture(t, b.x1, b.y1, b.x2, b.y2);
    if (t && !DesktopModeOn) Screen2D->DrawTexture(t, b.x1, b.y1, b.x2, b.y2, 0xFFFFFFFF, 0.01f, 0.01f, 0.99f, 0.99f);
  }
  if (SceneHasTriggerPic && TriggerFrame > 0)
    Draw(At(DesktopTriggerSprites, TriggerFrame - 1), Scaled(DesktopTriggerRect, p.f, p.ox));
  DrawMouths(p);
  if (DesktopHasUserBlink) {
    const int k = DesktopUserBlinkFrame;
    if (k >= 0 && k <= 4)
      Draw(DesktopUserBlinkSprites[size_t(k <= 1 ? 0 : k - 1)], Scaled(DesktopUserBlinkRect, p.f, p.ox));
  }
  if (DesktopHasBlink) {
    const int k = DesktopBlinkFrame;
    if (k >= 0)
      Draw(DesktopBlinkSprites[size_t(k == 0 ? 0 : k >= 13 ? 12 : k - 1)], Scaled(DesktopBlinkRect, p.f, p.ox));
  }
}

void WrapTexts(const Full3D& view) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const int s = screen ? screen->geometry().width() : DesktopScreenWidth;
  // A panel is drawn at the panel picture's width scaled to the screen's
  // height: on a screen lower than the pictures were made for it is
  // narrower than the picture, and lines as wide as the picture would run
  // off its right edge.
  const short wrap = DesktopSceneOn ? short(std::min(DesktopPanelWidth, view.width())) : short(std::lrint(s - s / 1.6));
  DesktopInTextWrapped = Wrap(g_inText, TypedTextWithCursor, QStringLiteral("fullinmessage1"), wrap, view.Text1);
  DesktopOutTextWrapped = Wrap(g_outText, ShownReply(), QStringLiteral("fulloutmessage1"), wrap, view.Text1);
}

// The texts, the full-screen scene mode's main animation and the menu.
void DrawOverlays(const Full3D& view, const Placement& p) {
  const float ww = float(view.width());
  const int sw = DesktopScreenWidth, sh = DesktopScreenHeight;
  // The texts stay on the screen, and in a panel on the panel: the view's
  // coordinates start at the panel's left edge, so the screen's width would
  // let them sit beyond the panel, where nothing shows them.
  const float right = DesktopSceneOn ? std::min(ww, float(sw)) : float(sw);
  KeepOnScreen(g_inText.w, g_inText.h, DesktopInTextX, DesktopInTextY, right, float(sh));
  KeepOnScreen(g_outText.w, g_outText.h, DesktopOutTextX, DesktopOutTextY, right, float(sh));
  // "On Screen Text" shows the two lines over every desktop scene, not only
  // over a panel; the full-screen scene mode shows them over its scene.
  if (DesktopTextOn && (DesktopSceneOn || !DesktopModeOn)) DrawTexts();
  if (DesktopModeOn) {
    if (SceneHasMainAnim && MainAnimFrame != 0)
      Draw(At(DesktopMainAnimSprites, MainAnimFrame - 1), Box{p.ox, 0, p.right, p.ph});
    if (!DesktopSceneOn) DrawTexts();
  }
  if (FullMenuOn && !DesktopModeOn) {
    const float size = float(FullMenuSize) / 100.0f;
    Screen2D->DrawTexture(DesktopMenuTexture, ww - size * 170, 1, ww, size * 60);
  }
}

}  // namespace

void RenderDesktopFrame() {
  if (DesktopSceneLoading) return;
  if (!Engine3D || !Screen2D || !Input3D || !DesktopViewport) return;
  Full3D& view = Form<Full3D>();
  BindDesktopViewport();
  Engine3D->Select(DesktopViewport);
  Input(view);
  // Left by Escape: nothing is left to draw, and no surface to draw on.
  if (!view.isVisible() && !view.Timer1.Enabled()) return;
  Engine3D->Clear();
  WrapTexts(view);
  const Placement p = DrawBackground(view);
  DrawSprites(p);
  DrawOverlays(view, p);
  Engine3D->Present();
}
