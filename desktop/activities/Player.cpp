/*
 * Plays tracks from the shared list text and draws the small player window with its strip of
 * buttons. Buttons, the timer and the playlist box end in Step or in a new MusicFilesText; Step
 * picks a track number by mode, PlayTrack turns it into a path, and MediaPlayerControl::SetURL
 * starts it. When a track ends, the control signals state 8, which starts Timer1, whose tick plays
 * the next track. MusicTrackIndex holds the next track for straight play, and CurrentMusicFile the
 * one to repeat. The window also pauses the 3D render loop while a menu is opened.
 */
#include "activities/Player.h"

#include <QAudioOutput>
#include <QFrame>
#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVideoWidget>

#include "activities/MusicList.h"
#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "head3d/Main3d.h"
#include "head3d/View3D.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/paths.h"
#include "shell/MainInterface.h"
#include "state/MusicState.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"

using vexa::qt::Form;

namespace {

// A static inside the function is built at its first use, so the hook can be set at any time, even
// before a player exists.
std::function<void(const QString&)>& UrlHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

// Pixels, unlike the twips of kHeights, hence the kWidth * 15 = 4800 passed to DesignSize.
constexpr int kWidth = 320;
constexpr int kStrip = 15;
// Heights of the three size steps, in twips at 15 twips per pixel.
constexpr int kHeights[3] = {225, 2820, 3840};
const QString kScanFirst =
    QStringLiteral("Please scan the directory full of your Mp3s. Sub directories will be included");

// Draws a button picture on a transparent square; a letter without a case leaves it blank.
QPixmap Glyph(char kind, QColor ink = QColor(220, 230, 255)) {
  QPixmap pm(kStrip, kStrip);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ink, 1.6));
  p.setBrush(ink);
  const QRectF r(3, 3, 9, 9);
  switch (kind) {
    case 'x':
      p.drawLine(r.topLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomLeft());
      break;
    case 'm':
      for (int y : {4, 7, 10}) p.drawLine(QPointF(3, y + 0.5), QPointF(12, y + 0.5));
      break;
    case 's': p.drawRect(QRectF(4, 4, 7, 7)); break;
    case 'n': {
      QPainterPath tri;
      tri.moveTo(3, 3);
      tri.lineTo(10, 7.5);
      tri.lineTo(3, 12);
      tri.closeSubpath();
      p.drawPath(tri);
      p.drawLine(QPointF(11.5, 3), QPointF(11.5, 12));
      break;
    }
    case 'r':
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(2.5, 2.5, 10, 10), 2, 2);
      p.setBrush(ink);
      for (QPointF c : {QPointF(5, 5), QPointF(10, 10), QPointF(7.5, 7.5)}) p.drawEllipse(c, 1, 1);
      break;
    case 'R':
      p.setBrush(Qt::NoBrush);
      // Qt counts arcs in sixteenths of a degree: from 30 degrees over 300, which leaves a gap of
      // 60 for the short line beside it.
      p.drawArc(QRectF(3, 3, 9, 9), 30 * 16, 300 * 16);
      p.drawLine(QPointF(11, 3), QPointF(11, 6.5));
      break;
    case '-': p.drawLine(QPointF(3, 7.5), QPointF(12, 7.5)); break;
    case '+':
      p.drawLine(QPointF(3, 7.5), QPointF(12, 7.5));
      p.drawLine(QPointF(7.5, 3), QPointF(7.5, 12));
      break;
  }
  return pm;
}

// Shared by nested calls of Picture24_MouseUp, so that an inner call can tell that an outer one is
// still in the render loop.
bool& MenuLoopRunning() {
  static bool running = false;
  return running;
}

}  // namespace

// The video widget exists from the start so that it can be placed in the window, while the media
// player itself waits for EnsurePlayer.
MediaPlayerControl::MediaPlayerControl(QWidget* videoParent) : QObject(videoParent), videoParent_(videoParent) {
  video_ = new QVideoWidget(videoParent);
  video_->setObjectName(QStringLiteral("wmp1"));
}

// Hands back the former hook so that the caller can put it in place again. An empty function turns
// real playback back on.
std::function<void(const QString&)> MediaPlayerControl::SetUrlHook(std::function<void(const QString&)> hook) {
  std::function<void(const QString&)> old = std::move(UrlHook());
  UrlHook() = std::move(hook);
  return old;
}

void MediaPlayerControl::EnsurePlayer() {
  // Created once, at the first real file: with a hook set, or with nothing but empty urls, no
  // media player is made.
  if (player_) return;
  player_ = new QMediaPlayer(this);
  audio_ = new QAudioOutput(this);
  player_->setAudioOutput(audio_);
  player_->setVideoOutput(video_);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    // The end of the media becomes state 8, the one value that wmp1_PlayStateChange acts on.
    if (status == QMediaPlayer::EndOfMedia) emit PlayStateChange(8);
  });
}

void MediaPlayerControl::SetURL(const QString& url) {
  url_ = url;
  // A hook gets every url, the empty one included, and takes the place of playback.
  if (UrlHook()) {
    UrlHook()(url);
    return;
  }
  if (url.isEmpty()) {
    // Stopping must not create a player. Clearing the source also lets go of the file.
    if (player_) {
      player_->stop();
      player_->setSource(QUrl());
    }
    return;
  }
  EnsurePlayer();
  // The lists write Windows separators after the scanned folder.
  player_->setSource(QUrl::fromLocalFile(PlayableMediaPath(url, AppPathOrDefault())));
  player_->play();
}

Player::Player() {
  setObjectName(QStringLiteral("Player"));
  setWindowTitle(QStringLiteral("Media Player"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(16, 20, 36));
  setPalette(dark);
  // Starts at the middle height, 2820 / 15 = 188 pixels. Combo1 below, at 3510 / 15 = 234, comes
  // into view only at the largest, 256.
  DesignSize(this, kWidth * 15, kHeights[1]);

  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::NoFrame);
  DesignGeometry(Frame1, 0, 0, kWidth, kStrip);
  Picture5 = new PictureBox(Frame1);
  Picture5->setObjectName(QStringLiteral("Picture5"));
  DesignGeometry(Picture5, 0, 0, kWidth, kStrip);
  Picture5->setAutoFillBackground(true);
  QPalette strip = Picture5->palette();
  strip.setColor(QPalette::Window, QColor(44, 58, 110));
  Picture5->setPalette(strip);
  auto button = [this](QWidget* parent, const char* name, int x, char glyph) {
    auto* b = new PictureBox(parent);
    b->setObjectName(QLatin1String(name));
    DesignGeometry(b, x, 0, kStrip, kStrip);
    if (glyph) b->setPixmap(Glyph(glyph));
    b->setCursor(Qt::PointingHandCursor);
    return b;
  };
  Picture21 = button(Frame1, "Picture21", 0, 'x');
  Picture24 = button(Picture5, "Picture24", 20, 'm');
  Picture25 = button(Picture5, "Picture25", 40, 's');
  Picture20 = button(Picture5, "Picture20", 58, 'r');
  Picture1 = button(Picture5, "Picture1", 76, 'n');
  Image1 = button(Picture5, "Image1", 94, 0);
  Picture22 = button(Picture5, "Picture22", kWidth - 36, '-');
  Picture23 = button(Picture5, "Picture23", kWidth - 18, '+');
  Picture3 = button(this, "Picture3", 0, 'R');
  Picture3->setPixmap(Glyph('R', QColor(255, 210, 90)));
  // Picture3 is never shown; it keeps the repeat picture that Image1_Click copies.
  Picture3->hide();

  wmp1 = new MediaPlayerControl(this);
  // The video fills the space from under the strip to pixel 3480 / 15 = 232, so its height is 217.
  DesignGeometry(wmp1->Video(), 0, kStrip, kWidth, 3480 / 15 - kStrip);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setPlaceholderText(QStringLiteral("Select PlayList Here"));
  DesignGeometry(Combo1, 0, 3510 / 15, kWidth, (3825 - 3510) / 15);
  Command1 = new QPushButton(QStringLiteral("Command1"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  DesignGeometry(Command1, 0, kHeights[2] / 15 + 4, 80, 24);  // below the largest step

  connect(&Timer1, &vexa::qt::Timer::Tick, this, &Player::Timer1_Timer);
  connect(wmp1, &MediaPlayerControl::PlayStateChange, this, &Player::wmp1_PlayStateChange);
  connect(Picture1, &PictureBox::Click, this, &Player::Picture1_Click);
  connect(Picture20, &PictureBox::Click, this, &Player::Picture20_Click);
  connect(Command1, &QPushButton::clicked, this, &Player::Command1_Click);
  connect(Image1, &PictureBox::Click, this, &Player::Image1_Click);
  connect(Picture25, &PictureBox::Click, this, &Player::Picture25_Click);
  connect(Picture21, &PictureBox::Click, this, &Player::Picture21_Click);
  connect(Picture22, &PictureBox::Click, this, &Player::Picture22_Click);
  connect(Picture23, &PictureBox::Click, this, &Player::Picture23_Click);
  connect(Picture5, &PictureBox::MouseDown, this,
          [this](Qt::MouseButton b, Qt::MouseButtons, int x, int y) { Picture5_MouseDown(b, x, y); });
  connect(Picture5, &PictureBox::MouseMove, this, &Player::Picture5_MouseMove);
  connect(Picture24, &PictureBox::MouseDown, this, [this] { Picture24_MouseDown(); });
  connect(Picture24, &PictureBox::MouseUp, this, [this] { Picture24_MouseUp(); });
  // `activated` is sent for a choice by the user only, so filling the box from code loads no
  // playlist.
  connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
  // Comes last because it fills Combo1.
  Form_Load();
}

void Player::LoadMediaFile(const QString& file) { wmp1->SetURL(file); }

void Player::AddPlaylistName(const QString& name) { Combo1->addItem(name); }

QStringList Player::PlaylistNames() const {
  QStringList names;
  for (int i = 0; i < Combo1->count(); ++i) names << Combo1->itemText(i);
  return names;
}

void Player::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleToScreen(this); });
  if (DataFileExists(kMusicLibraryFile)) {
    MusicFilesText = ReadWholeText(kMusicLibraryFile);
    // Set only when the library has a count; otherwise the index stays as it was and Step corrects
    // it before use.
    if (MusicListCount(MusicFilesText)) MusicTrackIndex = 1;
  }
  Combo1->addItems(SavedPlaylistNames());
  PlayMode = QStringLiteral("Random");
}

void Player::ApplySizeStep() {
  // Keeps the array index valid whatever the shared step holds; steps 1, 2 and 3 give 15, 188 and
  // 256 pixels.
  const int step = std::clamp<int>(PlayerSizeStep, 1, 3);
  setFixedHeight(kHeights[step - 1] / 15);
}

// Looks the number up in the current list, library or playlist. CurrentMusicFile changes only on
// success, so after a miss Repeat still has the last track that was found.
bool Player::PlayTrack(int number) {
  const std::optional<QString> path = MusicTrackPath(MusicFilesText, number);
  if (!path) {
    vexa::qt::MsgBox(QStringLiteral("Track ") + QString::number(number) +
                     QStringLiteral(" is not in the music list. Please scan the directory again."));
    return false;
  }
  wmp1->SetURL(*path);
  CurrentMusicFile = *path;
  return true;
}

// Plays one track by the mode passed in, which may differ from PlayMode. A mode other than
// "Repeat" and "Straight" is taken as random.
void Player::Step(const QString& mode) {
  if (mode == QLatin1String("Repeat")) {
    wmp1->SetURL(CurrentMusicFile);
  } else if (mode == QLatin1String("Straight")) {
    if (MusicFilesText.isEmpty()) {
      vexa::qt::MsgBox(kScanFirst);
      return;
    }
    const std::optional<int> count = MusicListCount(MusicFilesText);
    if (!count) return;
    // An index that never named a track (no library when the player
    // loaded) starts at the first one.
    if (MusicTrackIndex > *count || MusicTrackIndex < 1) MusicTrackIndex = 1;
    // The index moves on only after a track was found. With 5 tracks it becomes 6 after the last
    // one, and the check above starts again at 1.
    if (PlayTrack(MusicTrackIndex)) ++MusicTrackIndex;
  } else {
    const std::optional<int> count = MusicListCount(MusicFilesText);
    if (!count) {
      vexa::qt::MsgBox(kScanFirst);
      return;
    }
    vexa::qt::Randomize();
    // Cutting off the fraction gives a track number from 1: with 10 tracks, a value of 0.57 gives
    // 6.7 and so track 6. A count of 0 asks for track 1 and ends in PlayTrack's message.
    // MusicTrackIndex is left alone, so straight play later goes on where it was.
    PlayTrack(int(vexa::qt::Rnd() * float(*count) + 1.0f));
  }
}

void Player::PlayNextTrack() { Step(PlayMode); }

void Player::Timer1_Timer() {
  PlayNextTrack();
  // Makes the timer fire once per finished track; left on, it would go to another track at each
  // tick.
  Timer1.SetEnabled(false);
}

void Player::wmp1_PlayStateChange(int newState) {
  // The next track is started from the timer and not here, because this runs inside the media
  // player's own status signal.
  if (newState == 8 && DataFileExists(kMusicLibraryFile)) Timer1.SetEnabled(true);
}

void Player::Picture1_Click() {
  // Repeat survives the button: the step below moves on one track, and from then on that new track
  // is the one repeated. Picture20_Click does the same with a random track.
  if (PlayMode != QLatin1String("Repeat")) PlayMode = QStringLiteral("Straight");
  Step(QStringLiteral("Straight"));
}

void Player::Picture20_Click() {
  if (PlayMode != QLatin1String("Repeat")) PlayMode = QStringLiteral("Random");
  Step(QStringLiteral("Random"));
}

void Player::Command1_Click() {
  PlayMode = QStringLiteral("Random");
  Step(PlayMode);
}

void Player::Image1_Click() {
  if (PlayMode == QLatin1String("Repeat")) {
    // The mode before Repeat is not remembered; leaving it leads to Random even after straight
    // play.
    PlayMode = QStringLiteral("Random");
    Image1->setPixmap(QPixmap());
  } else {
    PlayMode = QStringLiteral("Repeat");
    Image1->setPixmap(Picture3->pixmap());
  }
}

// An empty url stops playback. CurrentMusicFile stays, so a later step in Repeat mode plays it
// again.
void Player::Picture25_Click() { wmp1->SetURL(QString()); }

// Only hides the window; the music goes on.
void Player::Picture21_Click() { hide(); }

void Player::Picture22_Click() {
  // A step outside 1 to 3 is left untouched here, while ApplySizeStep would clamp it for display.
  if (PlayerSizeStep <= 1 || PlayerSizeStep > 3) return;
  --PlayerSizeStep;
  ApplySizeStep();
}

void Player::Picture23_Click() {
  if (PlayerSizeStep < 1 || PlayerSizeStep >= 3) return;
  ++PlayerSizeStep;
  ApplySizeStep();
}

// Remembers where in the strip the drag began; Picture5_MouseMove moves the window by the distance
// from this point.
void Player::Picture5_MouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton) return;
  pressX_ = short(x);
  pressY_ = short(y);
}

void Player::Picture5_MouseMove(Qt::MouseButtons held, int x, int y) {
  // Exactly the left button: with a second one held the window stays put.
  if (held != Qt::LeftButton) return;
  // The strip moves with the window, so x - pressX_ is just the distance still to go. Pressed at
  // 100 and now at 107, the window moves by 7 and the pointer is over 100 again. For the same
  // reason pressX_ is not updated during the drag.
  move(this->x() + (x - pressX_), this->y());
  move(this->x(), this->y() + (y - pressY_));
}

void Player::Picture24_MouseDown() {
  // Clears the flag of the render loop before the release opens the menu; Picture24_MouseUp sets
  // it again.
  if (IsShown<Main3d>()) Render3DRunning = false;
}

void Player::Picture24_MouseUp() {
  if (ComposeMainInterface.OpenMenu) ComposeMainInterface.OpenMenu(2);
  // One render loop at a time: a loop already running further down the call
  // chain goes on by itself once the flag is set again.
  if (IsShown<Main3d>()) {
    Render3DRunning = true;
    if (MenuLoopRunning()) return;
    MenuLoopRunning() = true;
    Run3DRenderLoop();
    // Must be cleared once the loop has returned, or no later release could start a new one.
    MenuLoopRunning() = false;
  }
}

void Player::Combo1_Click() {
  const QString name = Combo1->currentText();
  if (name.isEmpty()) return;
  // Getting the MusicList form may construct it, and its Form_Load puts the library into
  // MusicFilesText. The old text is therefore saved first and put back if the playlist cannot be
  // read.
  const QString before = MusicFilesText;
  MusicList& list = Form<MusicList>();
  bool ok = false;
  const QString text = ReadWholeText(QStringLiteral("Data\\") + name + QStringLiteral(".mpd"), &ok);
  if (!ok) {
    MusicFilesText = before;
    vexa::qt::MsgBox(QStringLiteral("The playlist ") + name + QStringLiteral(" could not be read."));
    return;
  }
  // Has to come after the form was fetched, or a Form_Load run by that would overwrite the
  // playlist with the library.
  MusicFilesText = text;
  const std::optional<int> count = MusicListCount(MusicFilesText);
  if (!count) return;
  list.AddPlaylistEntries(MusicFilesText, *count);
  list.Label2->setText(name);
}
