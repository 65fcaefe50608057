#include "scenes/FrameSets.h"

#include <QFile>

#include <cmath>
#include <optional>
#include <span>

#include "common/SettingsFile.h"
#include "common/SubsystemLog.h"
#include "common/Tolerant.h"
#include "common/shellhelpers.h"
#include "scenes/SceneFile.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "state/AnimationState.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"

using Animation = MainInterface::Animation;
using Layer = MainInterface::Layer;

using vexa::qt::ImageList;

namespace {

// HIMETRIC units (hundredths of a millimetre) per pixel as the picture
// boxes size their pictures; slightly less than 2540 / 96, so a box ends up
// about a pixel smaller than its scaled frame.
constexpr double kHimetricPerPixel = 26.4444;

// The staging frames that the composed entries are drawn from, entry by
// entry: the blinks (1, 1, 2, 3, 4), the brow (entries 6 to 15) and the
// smile (entries 23 to 44 by the smiling visemes, then 45 to 52).
constexpr std::array<int, 5> kBlinkFrames = {1, 1, 2, 3, 4};
constexpr std::array<int, 10> kBrowFrames = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9};
constexpr std::array<int, 30> kSmileFrames = [] {
  std::array<int, 30> a{};
  for (int i = 0; i < 22; ++i) a[i] = kSmilingVisemeFrames[i];
  for (int s = 1; s <= 8; ++s) a[21 + s] = s;
  return a;
}();

double ScaleFactor(const MainInterface& main) {
  return double(main.SceneRect().width()) / SceneBackgroundWidthOrThrow();
}

// The scene picture shows the background at another width than its own
// (also when there is no background width to compare with).
bool SceneScaled(const MainInterface& main) { return main.SceneRect().width() != SceneBackgroundWidth; }

// Sizes the box for an unscaled frame of fw x fh pixels, as the picture's
// size in HIMETRIC units at the screen's density converts back to pixels.
void SizeBox(MainInterface& main, Layer box, int fw, int fh) {
  const double f = ScaleFactor(main);
  const double dpiX = 1440.0 / (SceneScreenFactorX * 15), dpiY = 1440.0 / (SceneScreenFactorY * 15);
  const double w = fw * 2540.0 / dpiX / kHimetricPerPixel / SceneScreenFactorX * f - 1;
  const double h = fh * 2540.0 / dpiY / kHimetricPerPixel / SceneScreenFactorY * f - 1;
  main.ResizeLayer(box, QSize(int(std::nearbyint(w)), int(std::nearbyint(h))));
}

// Places the box at a point given in pixels of the unscaled background;
// both coordinates scale by the width ratio. A set without its position
// keys lands at the background's top left corner; a position that is no
// number leaves that edge where it was.
void PlaceBox(MainInterface& main, Layer box, const std::optional<QString>& x, const std::optional<QString>& y) {
  Tolerant([&] {
    const double f = ScaleFactor(main);
    const double px = x ? SettingDouble(*x).value() : 0;
    main.MoveLayer(box, QPoint(int(std::lround(px * f + main.SceneRect().x())), main.LayerPlace(box).y()));
  });
  Tolerant([&] {
    const double f = ScaleFactor(main);
    const double py = y ? SettingDouble(*y).value() : 0;
    main.MoveLayer(box, QPoint(main.LayerPlace(box).x(), int(std::lround(py * f + main.SceneRect().y()))));
  });
}

// Resamples the imaging control's picture to f x (fw, fh).
void ScaleFrame(MainInterface& main, int fw, int fh) {
  const double f = ScaleFactor(main);
  main.ResizeStaged(QSize(int(std::nearbyint(f * fw)), int(std::nearbyint(f * fh))));
}

std::optional<QString> Value(const char* key) { return SceneValue(SceneText, QLatin1String(key)); }

// A whole-number entry into `setting`; absent or no number: unchanged.
void ReadWhole(const char* key, int& setting) {
  if (auto v = Value(key))
    if (auto n = SettingLong(*v)) setting = *n;
}
// A text entry into `setting`, `absent` when the key is not there.
void ReadText(const char* key, QString& setting, const QString& absent) { setting = Value(key).value_or(absent); }
// A frame interval in milliseconds: a value that is no number from 0 to
// 32767 leaves the timer's interval as it was.
void ReadInterval(const char* key, MainInterface& main, Animation a) {
  if (auto v = Value(key))
    if (auto n = SettingShort(*v); n && *n >= 0) main.SetAnimationInterval(a, *n);
}

// A set with a box of its own, composed over its frame 01.
struct BoxedSet {
  const char* key;  // "VM="
  const char* xKey;
  const char* yKey;
  Layer box;                // its picture box and the frame list composed for it
  const QString& entryKey;  // key of staging entry 1 and target entry 1
  int frames;
  std::span<const int> composeFrom;  // the staging frame of each target entry
};

// Builds the set; its frame 01's pixel size when it was built.
std::optional<QSize> BuildBoxedSet(MainInterface& main, FrameSetHolders& holders, const BoxedSet& set) {
  const std::optional<QString> value = Value(set.key);
  if (!value) return std::nullopt;
  FrameNames(*value, holders);
  const std::optional<QString> x = Value(set.xKey);
  const std::optional<QString> y = Value(set.yKey);

  // A set without its first frame is left out rather than built from
  // whatever picture the imaging control held last.
  if (!main.StageFrameFile(FramePath(holders, 1))) return std::nullopt;
  main.ClearLayerFrames(set.box);
  main.ClearStagingFrames();
  const int fw = main.StagedSize().width(), fh = main.StagedSize().height();
  main.ShowLayerPictureUnscaled(set.box, main.StagedPicture());
  Tolerant([&] { SizeBox(main, set.box, fw, fh); });
  PlaceBox(main, set.box, x, y);
  Tolerant([&] { ScaleFrame(main, fw, fh); });
  main.SetLayerPicture(set.box, main.StagedPicture());
  Tolerant([&] { main.AddStagingFrame(1, main.StagedPicture(), set.entryKey); });
  for (int n = 2; n <= set.frames; ++n) {
    // A missing frame repeats the one before it, already scaled.
    main.StageFrameFile(FramePath(holders, n));
    Tolerant([&] { ScaleFrame(main, fw, fh); });
    Tolerant([&] { main.AddStagingFrame(n, main.StagedPicture()); });
  }
  for (int k = 1; k <= int(set.composeFrom.size()); ++k)
    Tolerant([&] {
      main.AddLayerFrame(set.box, k, main.StagingOverlay(set.entryKey, set.composeFrom[k - 1]),
                         k == 1 ? set.entryKey : QString());
    });
  main.SetLayerShown(set.box, true);
  return QSize(fw, fh);
}

// A set without a box of its own (smile, brow): its frames, at the size of
// the set it belongs to (fw x fh before scaling), composed over its own
// frame 01 and inserted into that set's list from `firstIndex` on. False
// when it could not be built.
bool BuildBorrowedSet(MainInterface& main, FrameSetHolders& holders, const QString& value, QSize size,
                      const QString& stagingKey, int frames, Layer target, int firstIndex,
                      std::span<const int> composeFrom) {
  FrameNames(value, holders);
  if (size.isEmpty()) return false;
  if (!main.StageFrameFile(FramePath(holders, 1))) return false;
  main.ClearStagingFrames();
  for (int n = 1; n <= frames; ++n) {
    if (n > 1) main.StageFrameFile(FramePath(holders, n));  // a missing one repeats the one before
    Tolerant([&] { ScaleFrame(main, size.width(), size.height()); });
    Tolerant([&] { main.AddStagingFrame(n, main.StagedPicture(), n == 1 ? stagingKey : QString()); });
  }
  for (int i = 0; i < int(composeFrom.size()); ++i)
    Tolerant([&] { main.AddLayerFrame(target, firstIndex + i, main.StagingOverlay(stagingKey, composeFrom[i])); });
  return true;
}

// Fills an animation list: frame 01 keyed, then frames 1 to `count`. In a
// scaled scene every frame is resampled to f x (fw, fh), a missing one
// repeating the frame before it; otherwise each is stored as its file has
// it, and a missing one ends the list there (nothing can be inserted
// behind the gap). Returns the scaled frame 01 when the scene is scaled.
std::optional<QImage> FillAnimationList(MainInterface& main, const FrameSetHolders& holders, Layer list,
                                        const QString& key, int count, int fw, int fh) {
  std::optional<QImage> scaledFirst;
  auto add = [&](int index, int frame, const QString& key) {
    if (SceneScaled(main)) {
      main.StageFrameFile(FramePath(holders, frame));
      Tolerant([&] { ScaleFrame(main, fw, fh); });
      if (index == 1) scaledFirst = main.StagedPicture();
      main.AddLayerFrame(list, index, main.StagedPicture(), key);
    } else {
      main.AddLayerFrame(list, index, QImage(AppFile(FramePath(holders, frame))), key);
    }
  };
  main.ClearLayerFrames(list);
  Tolerant([&] { add(1, 1, key); });
  for (int i = 1; i <= count; ++i) Tolerant([&] { add(i + 1, i, QString()); });
  return scaledFirst;
}

}  // namespace

void FrameNames(const QString& value, FrameSetHolders& holders) {
  if (const qsizetype at = value.lastIndexOf(QLatin1String("01"), -1, Qt::CaseSensitive); at >= 0)
    holders.prefix = value.left(at);
  if (value.contains(QLatin1String(".jpg"), Qt::CaseSensitive)) holders.extension = QStringLiteral(".jpg");
  if (value.contains(QLatin1String(".bmp"), Qt::CaseSensitive)) holders.extension = QStringLiteral(".bmp");
}

QString FramePath(const FrameSetHolders& holders, int frame) {
  return AppFile(AppPathOrDefault() + "\\Images\\" + holders.prefix +
                 QStringLiteral("%1").arg(frame, 2, 10, QLatin1Char('0')) + holders.extension);
}

void BuildMouthSet(MainInterface& main, FrameSetHolders& holders) {
  const std::optional<QSize> size =
      BuildBoxedSet(main, holders, {"VM=", "VMx=", "VMy=", Layer::CompanionMouth, kMouthKey, 7, kVisemeFrames});
  if (size) holders.mouthWidth = size->width(), holders.mouthHeight = size->height();
}

void BuildSmileSet(MainInterface& main, FrameSetHolders& holders) {
  // A smile under way ends with the scene it belonged to.
  SceneHasSmile = false;
  main.SetAnimating(Animation::Smile, false);
  main.SetAnimating(Animation::SmileChance, false);
  SmileClosing = false;
  SmileFrame = 44;
  Smiling = false;
  const std::optional<QString> value = Value("VS=");
  if (!value) return;
  // The smile is shown in the mouth box, so it needs this scene's mouth.
  if (!BuildBorrowedSet(main, holders, *value, QSize(holders.mouthWidth, holders.mouthHeight), kMouthKey, 14,
                        Layer::CompanionMouth, kSmilingRestEntry, kSmileFrames))
    return;
  SceneHasSmile = true;
  main.SetAnimating(Animation::SmileChance, true);
}

void BuildBlinkAndBrowSets(MainInterface& main, FrameSetHolders& holders) {
  // Raised brows drop with the new scene.
  SceneHasBrow = false;
  BrowFrame = 5;
  main.SetAnimating(Animation::Brow, false);
  main.SetAnimating(Animation::BrowChance, false);
  BrowLowering = false;
  BrowRaised = false;

  const std::optional<QSize> size =
      BuildBoxedSet(main, holders, {"VB=", "VBx=", "VBy=", Layer::CompanionEyes, kBlinkKey, 4, kBlinkFrames});
  if (size) holders.blinkWidth = size->width(), holders.blinkHeight = size->height();

  const std::optional<QString> value = Value("VBr=");
  if (!value) return;
  // The brows are drawn in the blink's box over its five entries, so they
  // need this scene's blink.
  if (!BuildBorrowedSet(main, holders, *value, QSize(holders.blinkWidth, holders.blinkHeight), kBlinkKey, 9,
                        Layer::CompanionEyes, kBrowLowEntry, kBrowFrames))
    return;
  SceneHasBrow = true;
  main.SetAnimating(Animation::BrowChance, true);
}

void BuildUserMouthSet(MainInterface& main, FrameSetHolders& holders) {
  const bool built =
      BuildBoxedSet(main, holders, {"UM=", "UMx=", "UMy=", Layer::UserMouth, kUserMouthKey, 7, kVisemeFrames})
          .has_value();
  SceneHasUserMouth = built ? QStringLiteral("True") : QStringLiteral("False");
}

void BuildUserBlinkSet(MainInterface& main, FrameSetHolders& holders) {
  BuildBoxedSet(main, holders, {"UB=", "UBx=", "UBy=", Layer::UserEyes, kUserBlinkKey, 4, kBlinkFrames});
}

void BuildTriggerSet(MainInterface& main, SceneManager& scenes, FrameSetHolders& holders) {
  SceneHasTriggerPic = false;
  const std::optional<QString> value = Value("TP=");
  if (value) FrameNames(*value, holders);
  if (!value || !main.StageFrameFile(FramePath(holders, 1))) {
    TriggerFrameCount = -1;
    return;
  }
  SceneHasTriggerPic = true;
  scenes.Check2->setEnabled(true);
  const int fw = main.StagedSize().width(), fh = main.StagedSize().height();
  const Layer box = Layer::Trigger;
  main.ShowLayerPictureUnscaled(box, main.StagedPicture());
  Tolerant([&] { SizeBox(main, box, fw, fh); });
  PlaceBox(main, box, Value("TPx="), Value("TPy="));
  ReadInterval("TS=", main, Animation::Trigger);
  ReadWhole("TF=", TriggerFrameCount);
  if (auto first = FillAnimationList(main, holders, box, kTriggerKey, TriggerFrameCount, fw, fh))
    main.SetLayerPicture(box, *first);
  main.SetLayerShown(box, true);
  SceneHasAltPicture = true;
}

void BuildMiscAndExtraSets(MainInterface& main, FrameSetHolders& holders) {
  SceneHasMiscAnim = false;
  if (const std::optional<QString> value = Value("MP=")) {
    FrameNames(*value, holders);
    if (main.StageFrameFile(FramePath(holders, 1))) {
      SceneHasMiscAnim = true;
      const int fw = main.StagedSize().width(), fh = main.StagedSize().height();
      holders.miscWidth = fw, holders.miscHeight = fh;
      const Layer box = Layer::Misc;
      main.ShowLayerPictureUnscaled(box, main.StagedPicture());
      Tolerant([&] { SizeBox(main, box, fw, fh); });
      PlaceBox(main, box, Value("MPx="), Value("MPy="));
      ReadWhole("MR=", MiscAnimRandom);
      ReadWhole("MD=", MiscAnimDelay);
      MiscAnimDelayFrame = -1;
      ReadWhole("MDA=", MiscAnimDelayFrame);
      ReadText("MPL=", MiscAnimLoopMode, QString());
      ReadText("MPLT=", MiscAnimDelayAt, QString());
      ReadWhole("MF=", MiscAnimFrames);
      ReadInterval("MS=", main, Animation::Misc);
      FillAnimationList(main, holders, box, kAnimationKey, MiscAnimFrames, fw, fh);
      main.ShowLayerFrame(box, kAnimationKey, 1);
      main.SetLayerShown(box, true);
      main.SetAnimating(Animation::MiscRest, true);
      main.SetAnimating(Animation::Misc, true);
    }
  }

  // The extra frames play in the misc box at the misc frames' size; a
  // scene without this load's misc animation never shows them.
  const std::optional<QString> value = Value("EMA=");
  if (!value || holders.miscWidth == 0) {
    ExtraAnimAt = QStringLiteral("Null");
    main.ClearLayerFrames(Layer::Extra);
    return;
  }
  FrameNames(*value, holders);
  ReadWhole("EMAF=", ExtraAnimFrames);
  ReadWhole("EMAR=", ExtraAnimRandom);
  if (auto at = Value("EMAFl=")) ExtraAnimAt = *at;
  FillAnimationList(main, holders, Layer::Extra, kAnimationKey, ExtraAnimFrames, holders.miscWidth, holders.miscHeight);
}

void BuildMainAnimation(MainInterface& main, FrameSetHolders& holders) {
  SceneHasMainAnim = false;
  auto none = [&] {
    MainAnimTalk.clear();
    MainAnimFrames = 0;
    main.SetAnimating(Animation::Main, false);
    main.SetAnimating(Animation::MainRest, false);
  };
  const std::optional<QString> value = Value("MainAnimName=");
  if (!value) return none();
  FrameNames(*value, holders);
  ReadWhole("MainAnimF=", MainAnimFrames);
  ReadWhole("MainAnimD=", MainAnimDelay);
  if (auto at = Value("MainAnimDS=")) MainAnimDelayAt = *at;
  ReadWhole("MainAnimR=", MainAnimRandom);
  ReadInterval("MainAnimS=", main, Animation::Main);
  ReadWhole("MainAnimRS=", MainAnimRandomSpeed);
  ReadWhole("MainAnimRSSMin=", MainAnimRandomSpeedMin);
  ReadWhole("MainAnimRSSMax=", MainAnimRandomSpeedMax);
  ReadText("MainAnimTalk=", MainAnimTalk, QStringLiteral("Null"));
  ReadText("MainAnimLoop=", MainAnimLoopMode, QStringLiteral("Null"));
  ReadText("MainAnimMPause=", MainAnimPauseForTalk, QStringLiteral("Yes"));

  if (!main.StageFrameFile(FramePath(holders, 1))) return none();
  SceneHasMainAnim = true;
  const QSize first = main.StagedSize();
  FillAnimationList(main, holders, Layer::Main, kAnimationKey, MainAnimFrames, first.width(), first.height());
  main.SetAnimating(Animation::Main, true);
  if (MainAnimPauseForTalk != QLatin1String("No")) {
    main.SetLayerShown(Layer::CompanionMouth, false);
    main.SetLayerShown(Layer::UserMouth, false);
  }
}
