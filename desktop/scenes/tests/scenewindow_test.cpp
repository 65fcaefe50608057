// The scene window: the scene and skin lists, choosing a scene, the Trig,
// Alt and Sound switches, the skin selector; the properties editor's edits
// of the scene file; and the scene triggers on replies.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "base/cp1252.h"
#include "conversation/ChatWindow.h"
#include "scenes/LoadScene.h"
#include "scenes/SceneEdit.h"
#include "scenes/SceneManager.h"
#include "scenes/SceneProps.h"
#include "scenes/SceneTriggers.h"
#include "shell/tests/mainwindow_fixture.h"
#include "skins/SkinLoader.h"
#include "state/ConversationState.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"
#include "state/SkinState.h"
#include "state/SpeechState.h"
#include "state/tests/desktop_test.h"

using Animation = MainInterface::Animation;

using vexa::qt::Form;

namespace {

void WriteData(const QString& relative, const QByteArray& bytes) {
  const QString path = AppFile(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

void WriteScene(const QString& name, const QString& text) {
  WriteData("Scenes\\" + name + ".scn", QByteArray::fromStdString(vexa::Utf16ToCp1252(text.toStdU16String())));
}

QStringList Lines(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QPixmap Solid(QRgb colour, int w = 40, int h = 30) {
  QPixmap pm(w, h);
  pm.fill(QColor::fromRgb(colour));
  return pm;
}

QRgb Centre(const QPixmap& pm) {
  const QImage img = pm.toImage();
  return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
}

class SceneWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SceneName = QStringLiteral("Beach");
    AltPictureState = QStringLiteral("Open");
    QDir().mkpath(AppFile("Scenes"));
  }
  // The scene file as it stands.
  static QString Scene(const QString& name) { return ReadData("Scenes\\" + name + ".scn"); }
};

}  // namespace

TEST(SceneEntryRemoval, CutsEveryCopyOfTheFirstEntryEndedBySemicolonAndLineEnd) {
  struct Case {
    const char* text;
    const char* key;
    const char* after;
  };
  const Case cases[] = {
      {"Voice=2;\r\nBG=x;\r\nVoice=2;\r\n", "Voice=", "BG=x;\r\n"},  // every copy of the entry
      {"Voice=2;\r\nVoice=3;\r\n", "Voice=", "Voice=3;\r\n"},        // only the first entry's text
      {"Voice=2;BG=x;\r\n", "Voice=", "Voice=2;BG=x;\r\n"},          // no CR LF after its ";": stays
      {"BG=x;\r\n", "Voice=", "BG=x;\r\n"},                          // absent
      {"Voice=2\r\n", "Voice=", "Voice=2\r\n"},                      // no ";" at all: nothing cut
      {"voice=2;\r\n", "Voice=", "voice=2;\r\n"},                    // exact case
  };
  for (const Case& c : cases) {
    QString text = QString::fromLatin1(c.text);
    RemoveSceneEntry(text, QLatin1String(c.key));
    EXPECT_EQ(text, QLatin1String(c.after)) << c.text;
  }
}

TEST_F(SceneWindow, ListsTheCompanionsScenesFirstAndOffersNoLockedSkin) {
  for (const char* name : {"Vexa5-Eiffel", "Beach", "Vexa-Universe", "vexa-garden"}) WriteScene(name, "BG=x;\r\n");
  WriteData("Skins\\Gold,Locked.skn", "Skin=Gold\r\n");
  WriteData("Skins\\Venus.skn", "Skin=Venus\r\n");
  SceneManager& w = Form<SceneManager>();
  EXPECT_EQ(Lines(w.List1), QStringList({"Vexa-Universe", "Vexa5-Eiffel", "Beach", "vexa-garden"}));
  EXPECT_EQ(SkinNames, QStringList{"Venus"});
  ASSERT_EQ(w.Combo1->count(), 1);
  EXPECT_EQ(w.Combo1->currentIndex(), -1);  // filling it applies no skin
  EXPECT_EQ(w.ucSlider1->Max(), 2);         // one skin or none
  EXPECT_EQ(w.windowTitle(), "Scenes");
}

TEST_F(SceneWindow, TakesTheSceneFromTheSettingsAndEnablesAltByItsKeys) {
  WriteData("Data\\Settings.dat", "Skin=Venus\r\nsceneui=Garden\r\n");
  WriteScene("Garden", "BG=x;\r\nTP=Frames\\T01.bmp;\r\n");
  SceneSoundOn = true;
  SceneManager& w = Form<SceneManager>();
  EXPECT_EQ(SceneName, "Garden");
  EXPECT_TRUE(SceneText.contains("TP="));
  EXPECT_TRUE(w.Check2->isEnabled());
  EXPECT_TRUE(w.Check3->isChecked());
}

TEST_F(SceneWindow, ChoosingAScenePicksTheTrigSwitchByItsKeysOnceTheGreetingIsGiven) {
  WriteScene("Beach", "BG=x;\r\n");
  WriteScene("Garden", "BG=x;\r\nNI=Garden2.jpg;\r\n");
  SceneManager& w = Form<SceneManager>();
  ASSERT_EQ(Lines(w.List1), QStringList({"Beach", "Garden"}));

  // Before the first greeting the choice is noted and nothing loads.
  SceneText = QStringLiteral("untouched");
  w.List1->setCurrentRow(1);
  EXPECT_EQ(SceneName, "Garden");
  EXPECT_EQ(SceneListIndex, 1);
  EXPECT_EQ(SceneText, "untouched");

  AppReady = true;
  w.List1->setCurrentRow(0);
  EXPECT_EQ(SceneName, "Beach");
  EXPECT_FALSE(w.Check1->isChecked());
  EXPECT_FALSE(w.Check1->isEnabled());
  EXPECT_FALSE(SceneTriggersOn);
  EXPECT_TRUE(vexa::qt::FormRegistry::IsLoaded<SceneProps>());  // refreshed, loaded hidden
  EXPECT_FALSE(Form<SceneProps>().isVisible());

  w.List1->setCurrentRow(1);
  EXPECT_TRUE(SceneText.contains("NI="));
  EXPECT_TRUE(w.Check1->isChecked());
  EXPECT_TRUE(w.Check1->isEnabled());
  EXPECT_TRUE(SceneTriggersOn);
}

TEST_F(SceneWindow, AltRunsTheTriggerFramesOrSwapsThePicturesAndSoundOffStopsTheLoop) {
  SceneManager& w = Form<SceneManager>();
  MainInterface& main = Form<MainInterface>();
  main.ShowSceneBackground(Solid(qRgb(0, 0, 200)).toImage());
  main.SetAlternatePicture(Solid(qRgb(200, 0, 0)).toImage());
  main.SetAnimating(Animation::Trigger, false);

  TriggerFrameCount = -1;
  w.Check2->setChecked(true);
  EXPECT_EQ(Centre(main.ScenePicture()), 0xC80000u);
  w.Check2->setChecked(false);
  EXPECT_EQ(Centre(main.ScenePicture()), 0x0000C8u);
  EXPECT_FALSE(main.Animating(Animation::Trigger));

  TriggerFrameCount = 4;
  w.Check2->setChecked(true);
  EXPECT_EQ(AltPictureState, "Open");
  EXPECT_TRUE(main.Animating(Animation::Trigger));
  main.SetAnimating(Animation::Trigger, false);
  w.Check2->setChecked(false);
  EXPECT_EQ(AltPictureState, "Closed");
  EXPECT_TRUE(main.Animating(Animation::Trigger));

  w.Check3->setChecked(true);
  EXPECT_TRUE(SceneSoundOn);
  SceneSound1Looping = true;
  w.Check3->setChecked(false);
  EXPECT_FALSE(SceneSoundOn);
  EXPECT_FALSE(SceneSound1Looping);
}

TEST_F(SceneWindow, ChoosingASkinSizesTheMainWindowBySizeSliderBeforeLayingItOut) {
  WriteData("Skins\\Plain.skn", "Skin=Plain\r\n");
  SceneManager& w = Form<SceneManager>();
  w.ucSlider3->setValue(800);
  w.Combo1->setCurrentIndex(0);
  EXPECT_EQ(CurrentSkinName, "Plain");
  EXPECT_EQ(Form<MainInterface>().size(), QSize(800, 604));  // 800 / 1.325 = 603.8
}

TEST_F(SceneWindow, ThePropertiesOpenBelowTheSceneWindowAndWhollyOnTheScreen) {
  SceneManager& w = Form<SceneManager>();
  w.show();
  const QRect room = w.screen()->availableGeometry();
  // Near the left edge, and at the right edge of the screen as on a
  // 1024 x 768 screen beside a wide main window.
  for (const QPoint at : {room.topLeft(), QPoint(room.right() - w.width() / 2, room.top() + 40)}) {
    if (SceneProps* open = vexa::qt::FormRegistry::IfLoaded<SceneProps>()) open->hide();
    w.move(at);
    w.Image3_Click();
    const SceneProps& p = Form<SceneProps>();
    EXPECT_TRUE(p.isVisible());
    EXPECT_TRUE(room.contains(p.frameGeometry())) << at.x() << "," << at.y();
    if (at == room.topLeft()) {
      EXPECT_EQ(p.x(), w.x());
    }
  }
}

TEST_F(SceneWindow, SizeSliderActsAfterTheGreetingAndItsReleasePlacesTheScenePicture) {
  SceneManager& w = Form<SceneManager>();
  MainInterface& main = Form<MainInterface>();
  main.resize(700, 528);
  w.ucSlider3->setValue(1000);
  EXPECT_EQ(main.size(), QSize(700, 528));
  AppReady = true;
  w.ucSlider3->setValue(780);
  EXPECT_EQ(main.size(), QSize(780, 589));
  EXPECT_EQ(MainWindowWidthPx, 780);  // saved as the scene size
  // A width the screen cannot hold (1325 by 1000 on this 800 by 800 one)
  // gives the largest window of the same proportions that it holds, so the
  // menu and title buttons stay on the screen; that is the size saved.
  const QRect room = main.screen()->availableGeometry();
  ASSERT_LT(room.width(), 1325);
  w.ucSlider3->setValue(1325);
  EXPECT_EQ(main.size(), QSize(room.width(), qRound(room.width() / 1.325)));
  EXPECT_TRUE(room.contains(main.frameGeometry()));
  EXPECT_EQ(MainWindowWidthPx, room.width());
  // Made taller than the screen some other way: the next change only fits
  // the height to the screen, less one pixel.
  const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
  ASSERT_LT(screenHeight, 1000);
  main.resize(1325, 1000);
  w.ucSlider3->setValue(1000);
  EXPECT_EQ(main.size(), QSize(1325, screenHeight - 1));
  w.ucSlider3->setValue(700);
  EXPECT_EQ(main.size(), QSize(700, 528));

  main.resize(800, 604);
  w.ucSlider3_MouseUp();
  // Left 53.33, top 50.33, width 800 - 2 * 53.33 = 693.3, height 495.2.
  EXPECT_EQ(main.SceneRect(), QRect(53, 50, 693, 495));
}

// At every size of the slider the attached chat panel, its input box with
// it, stays inside the main window; grown, the main window covers neither
// the detached chat window nor this window's sliders.
TEST_F(SceneWindow, TheSizeSliderKeepsTheChatPanelInsideAndTheOtherWindowsClear) {
  SceneManager& w = Form<SceneManager>();
  MainInterface& main = Form<MainInterface>();
  AppReady = true;
  main.move(0, 0);
  main.show();
  const auto place = [&](const char* element) { return main.SkinElementPlace(QString::fromLatin1(element)); };
  const QSize own = place("ConsoleBorder").size();
  for (const int width : {700, 200, 260, 420, 560, 700}) {
    SCOPED_TRACE(width);
    w.ucSlider3->setValue(width);
    const QRect inside(QPoint(0, 0), main.size());
    EXPECT_TRUE(inside.contains(place("ConsoleBorder")));
    const QRect panel(QPoint(0, 0), place("ConsoleBorder").size());
    for (const char* part :
         {"ConsoleVexaText", "ConsoleUserText", "ConsoleRButton", "Console!Button", "ConsolePauseButton"})
      EXPECT_TRUE(panel.contains(place(part))) << part;
    const int lineHeight = QFontMetrics(main.BoxFont(MainInterface::ChatBox::Typed)).height();
    EXPECT_GE(place("ConsoleUserText").height(), lineHeight + 8);  // a line can be typed
    if (width == 700) {
      EXPECT_EQ(place("ConsoleBorder").size(), own);  // where it fits, the skin's size
    }
  }

  // Grown from 300 to 600 pixels, the main window pushes the others aside.
  w.ucSlider3->setValue(300);
  ChatWindow& chat = Form<ChatWindow>();
  chat.show();
  chat.move(0, main.frameGeometry().bottom() + 1);
  w.show();
  w.move(main.frameGeometry().right() + 1, 0);
  w.ucSlider3->setValue(600);
  w.ucSlider3_MouseUp();
  const QRect room = main.screen()->availableGeometry();
  for (QWidget* other : std::initializer_list<QWidget*>{&chat, &w}) {
    EXPECT_FALSE(other->frameGeometry().intersects(main.frameGeometry())) << other->objectName().toStdString();
    EXPECT_TRUE(room.contains(other->frameGeometry())) << other->objectName().toStdString();
  }
}

// The three sliders on show say what they set, over the right end of each,
// wherever the skin places the slider, without covering a switch.
TEST_F(SceneWindow, EachSliderOnShowHasItsCaptionOverItsRightEnd) {
  SceneManager& w = Form<SceneManager>();
  w.show();
  struct Case {
    QWidget* slider;
    QLabel* caption;
    const char* text;
  };
  for (const Case c : {Case{w.ucSlider3, w.SizeCaption, "Size"}, Case{w.ucSlider2, w.HueCaption, "Hue"},
                       Case{w.ucSlider4, w.VolumeCaption, "Volume"}}) {
    SCOPED_TRACE(c.text);
    for (const QPoint at : {c.slider->pos(), QPoint(30, 200)}) {
      c.slider->move(at);
      EXPECT_EQ(c.caption->text(), c.text);
      EXPECT_TRUE(c.caption->isVisible());
      EXPECT_EQ(c.caption->geometry().right(), c.slider->geometry().right());
      EXPECT_EQ(c.caption->geometry().bottom(), c.slider->geometry().top());
      EXPECT_TRUE(QRect(QPoint(0, 0), w.size()).contains(c.caption->geometry()));
      for (QWidget* check : std::initializer_list<QWidget*>{w.Check1, w.Check2, w.Check3})
        if (at != QPoint(30, 200)) {
          EXPECT_FALSE(c.caption->geometry().intersects(check->geometry()));
        }
    }
  }
  // The hidden skin slider has none; a hidden slider hides its caption.
  w.ucSlider4->hide();
  EXPECT_FALSE(w.VolumeCaption->isVisible());
}

TEST(VolumeSlider, PutsItsShareOfFullVolumeInBothHalves) {
  const std::pair<int, quint32> cases[] = {
      {100, 0xFFFFFFFFu}, {0, 0u}, {50, 0x80008000u}, {5, 0x0CCD0CCDu}, {30, 19660u * 65537u}};
  for (auto [value, word] : cases) EXPECT_EQ(VolumeWord(value), word) << value;
}

TEST_F(SceneWindow, HueIsAppliedHalfASecondAfterReleaseAndTheSliderLockedForAnotherHalf) {
  SceneManager& w = Form<SceneManager>();
  ChatWindow& chat = Form<ChatWindow>();
  // The scene window's skin picture: red body, magenta cut-away.
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(QColor(255, 0, 255));
  for (int y = 5; y < 35; ++y)
    for (int x = 5; x < 55; ++x) picture.setPixelColor(x, y, QColor(255, 0, 0));
  w.resize(60, 40);
  PutSkinPicture(w, picture, 0, SceneWindowMaskColor, true);
  SceneWindowImageFile = QStringLiteral("scenes.png");
  MainWindowImageFile.clear();
  ChatWindowImageFile.clear();
  ConsoleBorderImageFile.clear();
  CurrentSkinHue = 0;
  const auto hueNow = [&] { return QColor(w.property("skinPicture").value<QImage>().pixel(30, 20)).hsvHue(); };

  w.ucSlider2->setValue(30);
  EXPECT_EQ(hueNow(), 0);  // moving changes nothing
  w.ucSlider2_MouseUp();
  clock.Advance(499);
  EXPECT_EQ(hueNow(), 0);
  EXPECT_TRUE(w.ucSlider2->Enabled());
  clock.Advance(1);
  EXPECT_NEAR(hueNow(), 108, 1);  // 30 of 100 of the colour circle
  EXPECT_EQ(CurrentSkinHue, 30);
  EXPECT_FALSE(w.ucSlider2->Enabled());
  // The cut-away colour follows the tint: the corner is cut, the body kept.
  EXPECT_NE(SceneWindowMaskColor, QColor(255, 0, 255));
  EXPECT_FALSE(w.mask().contains(QPoint(1, 1)));
  EXPECT_TRUE(w.mask().contains(QPoint(30, 20)));
  // A release while it cools restarts nothing.
  w.ucSlider2->setValue(10);
  w.ucSlider2_MouseUp();
  clock.Advance(500);
  EXPECT_TRUE(w.ucSlider2->Enabled());
  EXPECT_FALSE(w.Timer2.Enabled());
  EXPECT_EQ(CurrentSkinHue, 30);

  // The next release tints by the change: from 30 back to 10.
  w.ucSlider2_MouseUp();
  clock.Advance(500);
  EXPECT_NEAR(hueNow(), 36, 1);
  EXPECT_EQ(CurrentSkinHue, 10);
  Q_UNUSED(chat);
}

// --- The properties editor ------------------------------------------------------------

class ScenePropsEdit : public SceneWindow {
 protected:
  void SetUp() override {
    SceneWindow::SetUp();
    SceneName = QStringLiteral("Beach");
  }
};

TEST_F(ScenePropsEdit, TriggerBoxesRewriteTheirEntryInFrontAndSetTheFlagAtOnce) {
  WriteScene("Beach", "BG=x;\r\nLoveTrig=0;\r\nEgoTrig=1;\r\n");
  SceneProps& p = Form<SceneProps>();
  EXPECT_FALSE(p.Check[10]->isChecked());
  EXPECT_TRUE(p.Check[11]->isChecked());
  EXPECT_FALSE(LoveTrigOn);  // loading changes no flag and writes nothing
  EXPECT_EQ(Scene("Beach"), "BG=x;\r\nLoveTrig=0;\r\nEgoTrig=1;\r\n");

  p.Check[10]->setChecked(true);
  EXPECT_EQ(Scene("Beach"), "LoveTrig=1;\r\nBG=x;\r\nEgoTrig=1;\r\n");
  EXPECT_TRUE(LoveTrigOn);

  // A box whose key + "=1" already stands writes nothing, flag unchanged.
  WriteScene("Beach", "Idea3Trig=1;\r\n");
  p.Check[2]->setChecked(true);
  EXPECT_EQ(Scene("Beach"), "Idea3Trig=1;\r\n");
  EXPECT_FALSE(IdeaTrigOn[2]);

  p.Check[2]->setChecked(false);
  EXPECT_EQ(Scene("Beach"), "Idea3Trig=0;\r\n");
  EXPECT_FALSE(IdeaTrigOn[2]);
}

TEST_F(ScenePropsEdit, AVoiceIsStoredByItsGroupAndNumber) {
  WriteScene("Beach", "Voice=999;\r\nVoiceVers=4;\r\nBG=x;\r\n");
  SceneProps& p = Form<SceneProps>();
  // The list holds the older group's modes, then the newer group's voices.
  const int modes = Form<MainInterface>().OlderVoiceModeCount();
  if (modes < 3 || p.Combo1->count() < modes + 2) GTEST_SKIP() << "too few voices installed";
  EXPECT_EQ(p.Label2->text(), " Not Associated");  // mode 999 is not in the list

  p.Combo1->setCurrentIndex(modes + 1);
  EXPECT_EQ(Scene("Beach"), "Voice=1;\r\nVoiceVers=5;\r\nBG=x;\r\n");
  EXPECT_EQ(BotVoiceVersion, 5);
  EXPECT_EQ(BotVoiceIndex5, 1);
  EXPECT_EQ(p.Label2->text(), p.Combo1->itemText(modes + 1));

  p.Combo1->setCurrentIndex(2);
  EXPECT_EQ(Scene("Beach"), "Voice=3;\r\nVoiceVers=4;\r\nBG=x;\r\n");
  EXPECT_EQ(BotVoiceVersion, 4);
  EXPECT_EQ(BotVoiceIndex, 3);

  // Loaded again, the caption names the stored voice.
  p.Label2->clear();
  p.Form_Load();
  EXPECT_EQ(p.Label2->text(), p.Combo1->itemText(2));

  p.Picture3_Click();
  EXPECT_EQ(Scene("Beach"), "BG=x;\r\n");
  EXPECT_EQ(p.Label2->text(), " Not Associated");
  EXPECT_EQ(BotVoiceIndex, 3);  // the voice in use stays
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_TRUE(dialogs.Of("box")[0].text.startsWith("You have disassociated the voice."));
}

TEST_F(ScenePropsEdit, ALockedSkinStaysUntilAnotherIsAssociated) {
  WriteData("Skins\\Gold,Locked.skn", "Skin=Gold\r\n");
  WriteData("Skins\\Venus.skn", "Skin=Venus\r\n");
  WriteScene("Beach", "SkinAssoc=Gold,Locked;\r\nSkinHue=5;\r\n");
  SceneProps& p = Form<SceneProps>();
  EXPECT_EQ(p.Label3->text(), "Gold,Locked");

  p.Picture4_Click();
  EXPECT_EQ(Scene("Beach"), "SkinAssoc=Gold,Locked;\r\nSkinHue=5;\r\n");
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "This skin cannot be disassociated, it is locked.");

  CurrentSkinName = QStringLiteral("Venus");
  Form<SceneManager>().ucSlider2->setValue(42);
  p.Picture5_Click();
  EXPECT_EQ(Scene("Beach"), "SkinHue=42;\r\nSkinAssoc=Venus;\r\n");
  EXPECT_EQ(p.Label3->text(), "Venus");
  p.Picture4_Click();
  EXPECT_EQ(Scene("Beach"), "\r\n");
  EXPECT_EQ(p.Label3->text(), " Not Associated");
}

TEST_F(ScenePropsEdit, APersonalityIsAssociatedOnlyWhenOneIsChosen) {
  WriteData("Personalities\\Anna.mem", "x");
  WriteData("Personalities\\Vexa.mem", "x");
  WriteScene("Beach", "Associated=Old;\r\nBG=x;\r\n");
  SceneProps& p = Form<SceneProps>();
  EXPECT_EQ(Lines(p.List1), QStringList({"Anna", "Vexa"}));
  EXPECT_EQ(p.Label1->text(), "Old");

  p.Picture1_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "Please choose a Personality from the list box.");

  p.List1->setCurrentRow(0);
  p.Picture1_Click();
  EXPECT_EQ(Scene("Beach"), "Associated=Anna;\r\nBG=x;\r\n");
  ASSERT_EQ(dialogs.Of("box").size(), 2u);
  EXPECT_EQ(dialogs.Of("box")[1].text,
            "Scene 'Beach' is now associated with 'Anna'.\r\nPlease reload the scene for changes to take effect.");
  p.Picture2_Click();
  EXPECT_EQ(Scene("Beach"), "BG=x;\r\n");
  EXPECT_EQ(p.Label1->text(), " Not Associated");
}

TEST_F(ScenePropsEdit, ARefreshShowsTheNewScenesBoxesAndKeepsAMissingSkin) {
  WriteScene("Beach", "LoveTrig=1;\r\nIdea2Trig=1;\r\nNI=b.jpg;\r\n");
  WriteScene("Garden", "EgoTrig=1;\r\nIdea2Trig=0;\r\nSkinAssoc=Gone;\r\nSkinHue=30;\r\nNI=g.jpg;\r\n");
  AppReady = true;
  SceneManager& w = Form<SceneManager>();
  w.List1->setCurrentRow(0);
  SceneProps& p = Form<SceneProps>();
  EXPECT_TRUE(p.Check[10]->isChecked());
  EXPECT_TRUE(p.Check[1]->isChecked());
  dialogs.requests.clear();

  w.List1->setCurrentRow(1);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(p.Check[i]->isChecked(), i == 11) << "box " << i + 1;
  int missing = 0;
  for (const auto& box : dialogs.Of("box"))
    missing += box.text == "The Skin that this Scene is associated with was not found on your hard drive.";
  EXPECT_EQ(missing, 1);
  // Said, never edited: the association waits for the skin to come back.
  EXPECT_EQ(Scene("Garden"), "EgoTrig=1;\r\nIdea2Trig=0;\r\nSkinAssoc=Gone;\r\nSkinHue=30;\r\nNI=g.jpg;\r\n");
  EXPECT_EQ(p.Label3->text(), "Gone");
}

TEST_F(ScenePropsEdit, ASceneNameWithAPathPartReadsAndWritesNoFileOutsideTheSceneFolder) {
  // Such a name comes from a settings file or a saved sequence, never from
  // the scene folder's listing.
  const QString outside = "LoveTrig=0;\r\nAssociated=Other;\r\nBG=x;\r\n";
  WriteData("Outside.scn", QByteArray::fromStdString(outside.toStdString()));
  for (const char* name : {"..\\Outside", "../Outside"}) {
    SceneName = QString::fromLatin1(name);
    SceneText = "EgoTrig=1;\r\n";
    LoadScene();
    EXPECT_EQ(SceneText, "EgoTrig=1;\r\n") << name;

    SceneProps& p = Form<SceneProps>();
    p.Form_Load();
    EXPECT_EQ(p.Label1->text(), " Not Associated") << name;
    p.Check[10]->setChecked(true);
    p.Picture2_Click();
    EXPECT_FALSE(LoveTrigOn) << name;
    EXPECT_EQ(ReadData("Outside.scn"), outside) << name;
    const QSignalBlocker quiet(p.Check[10]);
    p.Check[10]->setChecked(false);
  }
}

// --- The triggers on replies --------------------------------------------------------------

using SceneTriggerWords = DesktopTest;

TEST_F(SceneTriggerWords, AreFoundAsWholeWordsWithoutRegardToCase) {
  struct Case {
    int group;  // 0 love, 1 ego, 2 libido, 3 idea 3 ("music")
    const char* reply;
    bool hit;
  };
  // A trigger word inside another word once opened the trigger ("I was
  // scared." for the love group, "Hi there." for the ego group).
  const Case cases[] = {
      {1, "Hi there.", false},
      {1, "I think so.", true},
      {1, "Tell me.", true},
      {1, "It is MY turn", true},
      {1, "Is it?", false},
      {0, "I was scared.", false},
      {0, "Shall we hug?", true},
      {0, "Hugs to you.", true},
      {0, "I care.", true},
      {0, "We cuddled all night.", true},
      {0, "Kisses!", true},
      {0, "Handle it.", false},
      {0, "I give you this.", true},
      {0, "Forgive your friend.", false},
      {2, "We assume so.", false},
      {2, "A class act.", false},
      {2, "A pumpkin pie.", false},
      {2, "Sexy.", true},
      {3, "We both like Music", true},
      {3, "Musical notes.", false},
      {3, "Silence.", false},
      {1, "", false},
  };
  for (const Case& c : cases) {
    LoveTrigOn = c.group == 0;
    EgoTrigOn = c.group == 1;
    LibidoTrigOn = c.group == 2;
    IdeaTrigOn.fill(false);
    IdeaTrigOn[2] = c.group == 3;
    IdeaText.fill(QString());
    IdeaText[2] = QStringLiteral("music");
    EXPECT_EQ(ReplyHitsSceneTriggers(QString::fromLatin1(c.reply)), c.hit) << c.reply;
  }
  // An idea switched on without a text is no hit.
  LoveTrigOn = EgoTrigOn = LibidoTrigOn = false;
  IdeaTrigOn.fill(false);
  IdeaTrigOn[6] = true;
  IdeaText[6].clear();
  EXPECT_FALSE(ReplyHitsSceneTriggers(QStringLiteral("Anything.")));
}

TEST_F(SceneWindow, ARepliesHitOpensTheTriggerFramesAndAMissClosesThem) {
  SceneManager& w = Form<SceneManager>();
  MainInterface& main = Form<MainInterface>();
  SceneHasAltPicture = true;
  SceneTriggersOn = true;
  LoveTrigOn = true;
  TriggerFrameCount = 3;
  AppReady = true;

  BotMessage = QStringLiteral("I love you.");
  CheckSceneTriggers();
  EXPECT_EQ(AltPictureState, "Open");
  EXPECT_TRUE(main.Animating(Animation::Trigger));
  EXPECT_TRUE(TriggerRunIsEffect);  // the heart ends with its run

  main.SetAnimating(Animation::Trigger, false);
  BotMessage = QStringLiteral("The sky is blue.");
  CheckSceneTriggers();
  EXPECT_EQ(AltPictureState, "Closed");
  EXPECT_TRUE(main.Animating(Animation::Trigger));

  // With Trig cleared every reply closes it; with Alt ticked nothing moves.
  SceneTriggersOn = false;
  AltPictureState = QStringLiteral("Open");
  BotMessage = QStringLiteral("I love you.");
  CheckSceneTriggers();
  EXPECT_EQ(AltPictureState, "Closed");
  SceneTriggersOn = true;
  w.Check2->setChecked(true);
  main.SetAnimating(Animation::Trigger, false);
  CheckSceneTriggers();
  EXPECT_EQ(AltPictureState, "Open");  // the Alt switch's own run
  EXPECT_FALSE(TriggerRunIsEffect);    // which holds its picture
  AltPictureState = QStringLiteral("Closed");
  CheckSceneTriggers();
  EXPECT_EQ(AltPictureState, "Closed");
}

TEST_F(SceneWindow, BeforeTheGreetingOrWithoutFramesAHitShowsTheAlternatePictureScaled) {
  MainInterface& main = Form<MainInterface>();
  main.SetSceneRect(QRect(0, 0, 300, 200));
  main.SetAlternatePicture(Solid(qRgb(200, 0, 0), 600, 300).toImage());
  main.SetLayerPicture(MainInterface::Layer::Main, Solid(qRgb(0, 0, 200), 300, 200).toImage());
  SceneHasAltPicture = SceneTriggersOn = EgoTrigOn = true;
  TriggerFrameCount = 3;
  AppReady = false;
  main.SetAnimating(Animation::Trigger, false);
  BotMessage = QStringLiteral("I think so.");
  CheckSceneTriggers();
  EXPECT_FALSE(main.Animating(Animation::Trigger));
  EXPECT_EQ(main.ScenePicture().size(), QSize(300, 150));
  EXPECT_EQ(Centre(main.ScenePicture()), 0xC80000u);

  // A miss on a scene without frames leaves it; an empty picture shows nothing.
  AppReady = true;
  TriggerFrameCount = -1;
  BotMessage = QStringLiteral("Nothing.");
  CheckSceneTriggers();
  EXPECT_EQ(Centre(main.ScenePicture()), 0xC80000u);
  main.SetAlternatePicture(QImage());
  BotMessage = QStringLiteral("I think so.");
  CheckSceneTriggers();
  EXPECT_EQ(main.ScenePicture().size(), QSize(300, 150));
}
