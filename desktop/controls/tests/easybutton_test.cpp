// The picture button: its bands and hit area, the faces the mouse brings,
// clicks and their sound, the caption places and the stored properties.
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "controls/EasyButton.h"
#include "qt/clock.h"
#include "qt/dialogs.h"
#include "qt/testing/qt_test_app.h"

namespace {

// A strip of four bands: red, green and blue faces, then the mask band:
// white at the left edge, grey in the next column, black elsewhere.
QImage Strip(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  const QRgb faces[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  const int maskTop = int(std::nearbyint(3 * h / 4.0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      QRgb c;
      if (y < maskTop)
        c = faces[std::min(2, int(y / (h / 4.0)))];
      else
        c = x == 0 ? qRgb(255, 255, 255) : x == 1 ? qRgb(128, 128, 128) : 0;
      img.setPixel(x, y, c);
    }
  return img;
}

class Button : public ::testing::Test {
 protected:
  void SetUp() override {
    holder.resize(200, 200);
    holder.show();
    button = new EasyButton(&holder);
    button->setGeometry(10, 10, 40, 30);
    button->show();
    cursorBefore = EasyButton::SetCursorSource([this] { return button->mapToGlobal(cursor); });
    QObject::connect(button, &EasyButton::Click, [this] { ++clicks; });
  }
  void TearDown() override { EasyButton::SetCursorSource(std::move(cursorBefore)); }

  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button_, Qt::MouseButtons held) {
    cursor = at;
    QMouseEvent e(type, QPointF(at), button->mapToGlobal(QPointF(at)), button_, held, Qt::NoModifier);
    QApplication::sendEvent(button, &e);
  }
  void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) { Send(QEvent::MouseMove, at, Qt::NoButton, held); }
  void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton) { Send(QEvent::MouseButtonPress, at, b, b); }
  void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton) { Send(QEvent::MouseButtonRelease, at, b, {}); }
  void Tick() { clock.Advance(10); }
  QRgb Face() const { return button->grab().toImage().pixel(20, 10) & 0xFFFFFF; }

  vexa::qt::VirtualClock clock;
  vexa::qt::DialogRecorder dialogs;
  QWidget holder;
  EasyButton* button = nullptr;
  QPoint cursor;
  EasyButton::CursorSource cursorBefore;
  int clicks = 0;
};

}  // namespace

TEST_F(Button, AStripMakesAOneBandButtonWhoseBandsFollowTheMouse) {
  button->SetPicture(Strip(40, 185));
  EXPECT_EQ(button->size(), QSize(40, 46));  // bands of nearest(46.25)
  EXPECT_EQ(Face(), 0xFF0000u);
  EXPECT_FALSE(button->mask().contains(QPoint(0, 5)));  // white: outside
  EXPECT_TRUE(button->mask().contains(QPoint(1, 5)));   // grey: outline

  Move({20, 10});
  Tick();
  EXPECT_EQ(button->DrawState(), 1);
  EXPECT_EQ(Face(), 0x00FF00u);  // band 1 from row 46
  Press({20, 10});
  Tick();
  EXPECT_EQ(button->DrawState(), 2);
  EXPECT_EQ(Face(), 0x0000FFu);  // band 2 from row nearest(92.5) = 92
  Release({20, 10});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->DrawState(), 1);

  // On a grey mask pixel the button is seen but takes no click.
  Move({1, 10});
  Press({1, 10});
  Release({1, 10});
  EXPECT_EQ(clicks, 1);
  Tick();  // off the hit area: back to rest, the tracking stops
  EXPECT_EQ(button->DrawState(), 0);

  // Resized, it goes back to one band.
  button->resize(80, 80);
  EXPECT_EQ(button->size(), QSize(40, 46));
}

TEST_F(Button, AFrameButtonTracksPressAndReleaseOutsideAndARightPressOnlyHovers) {
  Move({5, 5});
  cursor = {40, 30};  // the far edges count as inside
  Tick();
  EXPECT_EQ(button->DrawState(), 1);
  Press({5, 5});
  Tick();
  EXPECT_EQ(button->DrawState(), 2);
  cursor = {60, 5};  // out while holding: hover
  Tick();
  EXPECT_EQ(button->DrawState(), 1);
  cursor = {5, 5};
  Tick();
  EXPECT_EQ(button->DrawState(), 2);
  Release({60, 5});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->DrawState(), 1);  // until the next tick finds it outside
  Tick();
  EXPECT_EQ(button->DrawState(), 0);

  Move({5, 5});
  Press({5, 5}, Qt::RightButton);
  for (int i = 0; i < 3; ++i) {
    Tick();
    EXPECT_EQ(button->DrawState(), 1);
  }
}

TEST_F(Button, CaptionPlacesMapToTheirDrawingFlags) {
  const int flags[] = {5, 1, 9, 4, 0, 8, 6, 2, 10};
  for (int a = 0; a <= 8; ++a) EXPECT_EQ(EasyButton::AlignFlags(a), flags[a]) << a;
  EXPECT_EQ(EasyButton::AlignFlags(9), 0);
  EXPECT_EQ(EasyButton::AlignFlags(-1), 0);
}

TEST_F(Button, TheBuiltInClickIsACompleteWaveImage) {
  button->GetBytes();
  const QByteArray b = button->SoundBytes();
  ASSERT_EQ(b.size(), 78);
  auto u32 = [&](int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
  };
  EXPECT_EQ(b.left(4), "RIFF");
  EXPECT_EQ(u32(4), 70u);
  EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(24), 8000u);
  EXPECT_EQ(b.mid(38, 4), "fact");
  EXPECT_EQ(b.mid(50, 4), "data");
  EXPECT_EQ(u32(54), 20u);
  EXPECT_EQ(quint8(b[58]), 131);
  EXPECT_EQ(quint8(b[59]), 131);
  EXPECT_EQ(quint8(b[77]), 90);
}

TEST_F(Button, StoredPropertiesKeepWhatDiffersAndTheCaptionSetsTheAccessKey) {
  // A new button differs from the stored defaults in its caption, place and sound.
  const QVariantMap fresh = button->WriteProperties();
  EXPECT_EQ(fresh.value("Caption"), QString(""));
  EXPECT_EQ(fresh.value("Align"), 0);
  EXPECT_EQ(fresh.value("UseSound"), 0);
  EXPECT_FALSE(fresh.contains("Enabled"));

  struct Case {
    QVariantMap stored;
    QString accessKey;
    int useSound;
  };
  const Case cases[] = {
      {{{"Caption", "&Open"}}, "O", 1},
      {{{"Caption", "Save&"}, {"AccessKey", "x"}}, "", 1},
      {{{"Caption", "&&Both"}}, "&", 1},
      {{{"Caption", "   "}, {"AccessKey", "k"}}, "k", 1},
      {{{"Caption", "&Off"}, {"AccessKey", "k"}, {"Enabled", false}}, "k", 1},
      {{{"UseSound", 2}, {"SoundFileName", "  "}}, "", 0},
  };
  for (const Case& c : cases) {
    EasyButton b(&holder);
    b.ReadProperties(c.stored);
    EXPECT_EQ(b.AccessKey(), c.accessKey) << c.stored.value("Caption").toString().toStdString();
    EXPECT_EQ(b.UseSound(), c.useSound);
  }
  EasyButton loaded(&holder);
  loaded.ReadProperties({});
  EXPECT_EQ(loaded.Caption(), "Command");
  EXPECT_EQ(loaded.Align(), 5);
  EXPECT_EQ(loaded.SoundBytes().size(), 78);  // UseSound 1 holds the built-in click
  EXPECT_TRUE(loaded.WriteProperties().isEmpty());
}

TEST_F(Button, AMissingSoundFileIsSaidAndSwitchesTheSoundOff) {
  button->setUseSound(2);
  button->setSoundFileName(QStringLiteral("/nonexistent/click.wav"));
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "File not found");
  EXPECT_EQ(button->UseSound(), 0);
  EXPECT_TRUE(button->SoundFileName().isEmpty());

  QTemporaryDir dir;
  const QString path = dir.filePath("click.wav");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("RIFFxxxx");
  f.close();
  button->setSoundFileName(path);
  EXPECT_EQ(button->SoundBytes(), "RIFFxxxx");
  EXPECT_EQ(button->UseSound(), 0);  // the name alone does not switch it on
}
