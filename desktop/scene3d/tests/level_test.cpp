// The level text and its file: key lines, object and particle lines.
#include <gtest/gtest.h>

#include <clocale>

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/WorldBuilder.h"
#include "state/tests/desktop_test.h"

namespace {

// Checks the code that edits a level: text held in the global LevelText, split into sections by
// marker lines such as //Grass, and saved as LevelFileName in LevelsFolder(). The fixture points
// MyDocumentsPath at a temporary folder and seeds a small level; a test then calls a setter such
// as SetLevelKey or PutLevelObject, looks at LevelText and compares it with the file. A test that
// edits LevelText by hand must make a successful setter call before that comparison, since the
// edit alone does not reach the file. Number formatting, blank-line squeezing and line parsing are
// tested without the fixture.
class LevelTest : public DesktopTest {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(docs_.isValid());
    saved_ = MyDocumentsPath;
    MyDocumentsPath = docs_.path();
    ASSERT_TRUE(QDir(docs_.path()).mkpath(QStringLiteral("Vexa4Pro/3DMedia/Data/Levels")));
    LevelFileName = QStringLiteral("Park.lvl");
    // The text ends with the //Particles marker, so an object line appended at the end lands right
    // behind it. //Grass has no key line, which lets a test plant its own.
    LevelText = QStringLiteral(
        "//Landscape\r\n#landscapescale=1\r\n#landscapeheight=1\r\n#landscapesize=8\r\n#colormap=green.jpg\r\n"
        "//SkyTexture\r\n#skytexture=sky.jpg\r\n"
        "//Grass\r\n"
        "//Particles\r\n");
  }
  // These globals outlive the fixture, so a level left in them would leak into the next test of
  // the process.
  void TearDown() override {
    MyDocumentsPath = saved_;
    LevelText.clear();
    LevelFileName.clear();
  }
  // The file always holds the text and one more line end.
  void ExpectFileMatchesText() {
    bool ok = false;
    // The seeded text already ends in a line end, so a matching file ends in two. The flag tells a
    // failed read from an empty file.
    EXPECT_EQ(ReadWholeText(LevelsFolder() + LevelFileName, &ok), LevelText + QStringLiteral("\r\n"));
    EXPECT_TRUE(ok);
  }
  QTemporaryDir docs_;
  QString saved_;
};

TEST(LevelNumber, WritesTheShortestFormOfASingleWithAPointInEveryLocale) {
  // The rows straddle both points where the form changes: 1234567 stays plain but 10000000 becomes
  // 1E+07, and 0.00001 stays plain but 0.000001 becomes 1E-06. The eight digits of 12345678 are
  // rounded to seven, giving 1.234568E+07.
  struct Case {
    float value;
    const char* text;
  } const cases[] = {{0, "0"},
                     {1, "1"},
                     {-2.5f, "-2.5"},
                     {0.1f, "0.1"},
                     {1234567, "1234567"},
                     {10000000, "1E+07"},
                     {12345678, "1.234568E+07"},
                     {0.0001f, "0.0001"},
                     {0.00001f, "0.00001"},
                     {0.000001f, "1E-06"},
                     {103.25f, "103.25"}};
  // A German locale, in Qt and (where it is installed) in the C library,
  // writes the same: its "," would run into the commas between a position's
  // three numbers.
  const QLocale before;
  for (const bool german : {false, true}) {
    QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    // Where this locale is not installed, setlocale changes nothing and the pass covers Qt's
    // default locale alone.
    if (german) std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) EXPECT_EQ(LevelNumber(c.value), QLatin1String(c.text)) << c.value << " " << german;
    std::setlocale(LC_NUMERIC, "C");
  }
  QLocale::setDefault(before);
}

TEST_F(LevelTest, AKeyLineIsReplacedInItsOwnSectionAndBlankLinesGo) {
  LevelText.replace(QStringLiteral("//SkyTexture"), QStringLiteral("\r\n//SkyTexture"));  // a blank line
  ASSERT_TRUE(SetLevelKey(QStringLiteral("//Landscape"), QStringLiteral("#landscapescale="), QStringLiteral("2")));
  // The second call has to find the line the first one wrote; if it added another, the count below
  // would be 2.
  ASSERT_TRUE(SetLevelKey(QStringLiteral("//Landscape"), QStringLiteral("#landscapescale="), QStringLiteral("3")));
  EXPECT_EQ(LevelText.count(QStringLiteral("#landscapescale=")), 1);
  EXPECT_TRUE(LevelText.startsWith(QStringLiteral("//Landscape\r\n#landscapescale=3\r\n#landscapeheight=1\r\n")));
  EXPECT_FALSE(LevelText.contains(QStringLiteral("\r\n\r\n")));
  ExpectFileMatchesText();

  // The key is looked for after its own section's marker.
  LevelText.replace(QStringLiteral("//Grass\r\n"), QStringLiteral("//Grass\r\n#grasscount=5000\r\n"));
  // A decoy with the same key stands ahead of the markers: a search from the top of the text would
  // change it instead of the 5000 under //Grass.
  LevelText.prepend(QStringLiteral("#grasscount=1\r\n"));
  ASSERT_TRUE(SetLevelKey(QStringLiteral("//Grass"), QStringLiteral("#grasscount="), QStringLiteral("200")));
  EXPECT_TRUE(LevelText.startsWith(QStringLiteral("#grasscount=1\r\n")));
  EXPECT_TRUE(LevelText.contains(QStringLiteral("//Grass\r\n#grasscount=200\r\n")));

  // A missing marker changes and writes nothing; a missing key line is
  // added right after its marker.
  const QString before = LevelText;
  EXPECT_FALSE(SetLevelKey(QStringLiteral("//Water"), QStringLiteral("#grasscount="), QStringLiteral("1")));
  EXPECT_EQ(LevelText, before);
  LevelText.replace(QStringLiteral("#skytexture=sky.jpg\r\n"), QString());
  ASSERT_TRUE(SetLevelKey(QStringLiteral("//SkyTexture"), QStringLiteral("#skytexture="), QStringLiteral("a.jpg")));
  EXPECT_TRUE(LevelText.contains(QStringLiteral("//SkyTexture\r\n#skytexture=a.jpg\r\n//Grass")));
  ExpectFileMatchesText();
}

// Of three line ends in a row, the first two form a pair and shrink to one, and the third has no
// partner left. Two remain, so one call can still leave a blank line.
TEST(SqueezeBlankLines, DropsOneLineEndOfEachPairInOnePass) {
  struct Case {
    const char *in, *out;
  } const cases[] = {{"a\r\n\r\nb", "a\r\nb"}, {"a\r\n\r\n\r\nb", "a\r\n\r\nb"}, {"a\r\nb\r\n", "a\r\nb\r\n"}};
  for (const Case& c : cases) {
    QString text = QString::fromLatin1(c.in);
    SqueezeBlankLines(text);
    EXPECT_EQ(text, QLatin1String(c.out));
  }
}

TEST_F(LevelTest, ObjectLinesAreAppendedRewrittenAndRemovedByTheirOwnId) {
  LevelObjectLine tree;
  tree.meshName = QStringLiteral("tree.x");
  tree.id = 7;
  // The double space before alpha= is part of the format: a missing water part leaves the spaces
  // on both its sides, while a missing actor part leaves none of its own.
  EXPECT_EQ(LevelObjectText(tree),
            QStringLiteral("#tree @ [0,0,0] , rot=[0,0,0] , scl=[1,1,1]  alpha=[false] invisible=[false] id=7"));
  LevelObjectLine dancer;
  // Cutting the last two characters of this name leaves nothing, hence the bare "# @" expected
  // below.
  dancer.meshName = QStringLiteral("ab");
  dancer.actor = dancer.animated = dancer.water = dancer.alpha = true;
  dancer.firstFrame = 3;
  dancer.lastFrame = 40;
  dancer.speed = 1.5f;
  dancer.waterAlpha = QStringLiteral("ripple.jpg");
  dancer.position = {1.5f, -2, 300};
  dancer.id = 12;
  EXPECT_EQ(LevelObjectText(dancer),
            QStringLiteral("# @ [1.5,-2,300] , rot=[0,0,0] , scl=[1,1,1] actor=[true,frames=3-40,speed=1.5] "
                           "water=[true,alpha=ripple.jpg] alpha=[true] invisible=[false] id=12"));
  dancer.animated = dancer.water = false;
  EXPECT_TRUE(LevelObjectText(dancer).contains(QStringLiteral("] actor=[true]  alpha=[true]")));

  LevelObjectLine rock = tree;
  rock.meshName = QStringLiteral("rock.x");
  // The ids 12 and 123 begin alike, so a lookup matching only the first digits would mix up the
  // two objects. LevelHasObject(1) below probes the same mistake.
  rock.id = 123;
  ASSERT_TRUE(PutLevelObject(dancer));
  ASSERT_TRUE(PutLevelObject(rock));
  EXPECT_TRUE(LevelText.endsWith(LevelObjectText(rock) + QStringLiteral("\r\n")));  // appended last
  EXPECT_TRUE(LevelHasObject(12));
  EXPECT_FALSE(LevelHasObject(1));

  // Moving object 12 rewrites its line alone, in its place.
  dancer.position = {9, 9, 9};
  ASSERT_TRUE(PutLevelObject(dancer));
  EXPECT_EQ(LevelText.count(QStringLiteral(" id=12\r\n")), 1);
  EXPECT_TRUE(LevelText.endsWith(LevelObjectText(dancer) + QStringLiteral("\r\n") + LevelObjectText(rock) +
                                 QStringLiteral("\r\n")));
  ExpectFileMatchesText();

  ASSERT_TRUE(RemoveLevelObject(12));
  EXPECT_FALSE(LevelHasObject(12));
  EXPECT_TRUE(LevelHasObject(123));
  // The removed line takes its line end along, so the rock follows the marker with no blank line
  // between.
  EXPECT_TRUE(LevelText.endsWith(QStringLiteral("//Particles\r\n") + LevelObjectText(rock) + QStringLiteral("\r\n")));
  EXPECT_FALSE(RemoveLevelObject(12));
  ExpectFileMatchesText();
}

// Every line the editor writes reads back as the object it was written
// from, its name without the mesh name's last two characters.
TEST(ReadLevelObjectLine, ReadsBackWhatWasWritten) {
  LevelObjectLine plain, dancer;
  plain.meshName = QStringLiteral("old tree.x");
  plain.position = {1e7f, -1.5e-5f, 0.1f};
  plain.rotation = {0, 359.5f, -45};
  // 3e38 lies close to the largest float, about 3.4e38, and must come back without overflowing.
  plain.scale = {-1, 0, 3e38f};
  plain.invisible = true;
  plain.id = 999999;
  dancer.meshName = QStringLiteral("girl.x");
  dancer.actor = dancer.animated = dancer.water = dancer.alpha = true;
  // A negative first frame gives "frames=-3-40", where the dash is a sign first and a separator
  // after.
  dancer.firstFrame = -3;
  dancer.lastFrame = 40;
  dancer.speed = 0.001f;
  dancer.waterAlpha = QStringLiteral("ripple.jpg");
  dancer.id = 1;
  LevelObjectLine still = dancer;
  still.animated = still.water = false;
  still.firstFrame = still.lastFrame = 0;
  // The text of a still figure carries no speed, so the reader leaves 0 there and the comparison
  // below needs 0 here too.
  still.speed = 0;
  still.waterAlpha.clear();
  for (const LevelObjectLine& o : {plain, dancer, still}) {
    QString name;
    LevelObjectLine read;
    ASSERT_TRUE(ReadLevelObjectLine(LevelObjectText(o), name, read)) << LevelObjectText(o).toStdString();
    EXPECT_EQ(name, o.meshName.chopped(2));
    EXPECT_TRUE(read.meshName.isEmpty());
    // The line lacks the two characters cut from the mesh name, so the reader returns the short
    // name separately. The full one is put back here because LevelObjectText cuts it again.
    read.meshName = o.meshName;
    EXPECT_EQ(LevelObjectText(read), LevelObjectText(o));
    EXPECT_EQ(read.position.x, o.position.x);
    EXPECT_EQ(read.scale.z, o.scale.z);
    EXPECT_EQ(read.speed, o.speed);
  }
}

// Hostile lines are refused at once: a line of a million " @ [" (which a
// matcher that tried each against the rest would take hours over) and a
// name holding " @ [" itself, which reads back all the same.
TEST(ReadLevelObjectLine, AHostileLineIsRefusedAtOnce) {
  QString name;
  LevelObjectLine read;
  QString hostile = QStringLiteral("#");
  // This makes a line of about five million characters in which no bracket is ever closed, so none
  // of the starts can complete a position.
  for (int i = 0; i < 1000000; ++i) hostile += QStringLiteral(" @ [1");
  EXPECT_FALSE(ReadLevelObjectLine(hostile, name, read));
  LevelText = hostile + QStringLiteral("\r\n") + hostile;
  EXPECT_TRUE(LevelObjectLines().isEmpty());
  LevelText.clear();
  LevelObjectLine odd;
  // Its text begins "#a @ [b @ [0,0,0]", so the first " @ [" belongs to the name and only the
  // second opens the position.
  odd.meshName = QStringLiteral("a @ [b.x");
  odd.id = 3;
  ASSERT_TRUE(ReadLevelObjectLine(LevelObjectText(odd), name, read));
  EXPECT_EQ(name, QStringLiteral("a @ [b"));
  EXPECT_EQ(read.id, 3);
}

TEST_F(LevelTest, AParticleSystemIsInsertedAfterItsMarkerWithAUnitScaleFirst) {
  LevelObjectLine tree;
  tree.meshName = QStringLiteral("tree.x");
  tree.id = 5;
  ASSERT_TRUE(PutLevelObject(tree));
  LevelParticleLine smoke;
  smoke.name = QStringLiteral("smoke");
  smoke.position = {1, 2, 3};
  smoke.scale = {4, 4, 4};
  smoke.pid = 5;  // pids and ids are separate
  bool added = false;
  ASSERT_TRUE(PutLevelParticle(smoke, &added));
  EXPECT_TRUE(added);
  EXPECT_TRUE(LevelText.contains(
      QStringLiteral("//Particles\r\n#smoke @ [1,2,3] , rot=[0,0,0] , scl=[1,1,1] pid=5\r\n#tree @")));
  ASSERT_TRUE(PutLevelParticle(smoke, &added));
  EXPECT_FALSE(added);
  EXPECT_TRUE(LevelText.contains(QStringLiteral("#smoke @ [1,2,3] , rot=[0,0,0] , scl=[4,4,4] pid=5\r\n")));
  EXPECT_EQ(LevelText.count(QStringLiteral("pid=5")), 1);
  // "pid=5" contains "id=5", so an object lookup must not take the particle's line for the tree's,
  // nor may the particle calls have replaced the tree.
  EXPECT_TRUE(LevelHasObject(5));
  ExpectFileMatchesText();
}

}  // namespace
