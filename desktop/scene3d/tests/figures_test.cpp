// Profiles, hair and the snap onto the ground of the companion scene's
// figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "base/textfile.h"
#include "common/shellhelpers.h"
#include "head3d/Objects3D.h"
#include "qt/kit3d.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/FigureProfiles.h"
#include "state/Scene3DState.h"
#include "state/tests/desktop_test.h"

namespace {

// Gives each test a throwaway 3DMedia tree and a scene of bare actors, and points the program's
// global paths and figure pointers at them. The code under test reaches the figures only through
// those globals, so a test writes its pictures and profiles, calls a loader, then reads the
// textures back from the actors.
class FiguresTest : public DesktopTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    savedApp_ = AppPath;
    savedFolder_ = kit3d::SearchFolder();
    // The slash at the end matters: paths under the program folder are made by appending straight
    // to AppPath.
    AppPath = root_.path() + QStringLiteral("/");
    // QImage::save creates no folders, so each one a test writes pictures into must exist
    // beforehand.
    const QDir dir(root_.path());
    for (const char* sub : {"3DMedia/Data/Girls", "3DMedia/Data/Boys", "3DMedia/Textures/Girls",
                            "3DMedia/Textures/Boys", "3DMedia/Textures/Iris"})
      ASSERT_TRUE(dir.mkpath(QLatin1String(sub)));
    // Pictures are named relative to this folder, which is why a profile's "face.png" is looked up
    // as "Girls/face.png" here.
    kit3d::SetSearchFolder(root_.path() + QStringLiteral("/3DMedia/Textures"));
    GirlBodyActor = scene_.CreateActor(QStringLiteral("girl"));
    UserCharActor = scene_.CreateActor(QStringLiteral("boy"));
    UserCharEyesActor = scene_.CreateMesh(QStringLiteral("eyes"));
    GirlLongHairActor = scene_.CreateActor(QStringLiteral("long"));
    GirlBobbedHairActor = scene_.CreateActor(QStringLiteral("bob"));
    GirlCurlyHairActor = scene_.CreateActor(QStringLiteral("curly"));
    BoyLongHairActor = scene_.CreateActor(QStringLiteral("boylong"));
    BoyShortHairActor = scene_.CreateActor(QStringLiteral("boyshort"));
    BoyMessyHairActor = scene_.CreateActor(QStringLiteral("boymessy"));
  }
  void TearDown() override {
    AppPath = savedApp_;
    kit3d::SetSearchFolder(savedFolder_);
    // The actors belong to scene_, which dies with the fixture. Pointers left set would dangle
    // into the next test.
    GirlBodyActor = UserCharActor = nullptr;
    UserCharEyesActor = GirlLongHairActor = GirlBobbedHairActor = GirlCurlyHairActor = nullptr;
    BoyLongHairActor = BoyShortHairActor = BoyMessyHairActor = nullptr;
  }
  // A one-colour picture under the textures folder.
  void Picture(const QString& relative, QRgb colour) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    // PNG is written whatever the extension, so even "green.jpg" holds lossless data and colours
    // can be compared exactly; JPEG compression could shift them. A failed assertion here ends
    // only this helper, not the test that called it.
    ASSERT_TRUE(image.save(root_.path() + QStringLiteral("/3DMedia/Textures/") + relative, "PNG"));
  }
  void Profile(const QString& relative, const std::string& text) {
    ASSERT_TRUE(vexa::AtomicSave((root_.path() + QStringLiteral("/3DMedia/Data/") + relative).toStdString(), text));
  }
  // One pixel stands for the whole texture, since Picture fills its image with a single colour.
  QRgb Colour(int texture) const { return Textures3D().Pixel(texture, 0, 0); }

  QTemporaryDir root_;
  QString savedApp_, savedFolder_;
  kit3d::Scene scene_;
};

// The first line wins even though the second matches the key's case exactly, and the last value
// has no line end after it, so it runs to the end of the text. A missing key gives an empty
// string.
TEST(ProfileValue, FindsTheFirstKeyInAnyCaseUpToTheLineEnd) {
  const QString text = QStringLiteral("facetexture=a.jpg\r\nFaceTexture=b.jpg\r\nBodyTexture=c.jpg");
  EXPECT_EQ(ProfileValue(text, QStringLiteral("FaceTexture=")), QStringLiteral("a.jpg"));
  EXPECT_EQ(ProfileValue(text, QStringLiteral("BodyTexture=")), QStringLiteral("c.jpg"));  // last line
  EXPECT_EQ(ProfileValue(text, QStringLiteral("Missing=")), QString());
  // Bare LF or CR line ends, as a profile edited elsewhere may have.
  for (const char* end : {"\n", "\r"}) {
    // arg replaces both %1 marks, so the two lines end alike.
    const QString bare = QStringLiteral("FaceTexture=a.jpg%1BodyTexture=c.jpg%1").arg(QLatin1String(end));
    EXPECT_EQ(ProfileValue(bare, QStringLiteral("FaceTexture=")), QStringLiteral("a.jpg"));
    EXPECT_EQ(ProfileValue(bare, QStringLiteral("BodyTexture=")), QStringLiteral("c.jpg"));
  }
}

TEST_F(FiguresTest, AGirlProfileDressesFaceAndBodyAndReplacesTheLastOne) {
  Picture(QStringLiteral("Girls/face.png"), 0xFFFF0000);
  Picture(QStringLiteral("Girls/body.png"), 0xFF00FF00);
  Profile(QStringLiteral("Girls/Anna.grl"), "Name=Anna\r\nbodytexture=body.png\r\nFaceTexture=face.png\r\n");
  // Four different group numbers keep face and body apart: groups 1 to 3 must turn red and group 0
  // green.
  GirlFaceGroup1 = 1;
  GirlFaceGroup2 = 2;
  GirlFaceGroup3 = 3;
  GirlBodyGroup = 0;
  ASSERT_TRUE(LoadGirlProfile(QStringLiteral("Anna")));
  EXPECT_EQ(GirlTextureName, QStringLiteral("Anna"));
  EXPECT_EQ(Colour(GirlBodyActor->Texture(0)), 0xFF00FF00u);
  for (int group : {1, 2, 3}) EXPECT_EQ(Colour(GirlBodyActor->Texture(group)), 0xFFFF0000u);
  // Kept to show that the next profile frees this texture. The check on it below also relies on
  // the freed id not being handed to one of the new pictures.
  const int oldFace = GirlFaceTexture;
  // The scene dresses the nails in the body picture and the main actor's
  // teeth in the face picture: another profile dresses them anew.
  GirlBodyActor->SetTexture(GirlBodyTexture, 4);
  kit3d::Actor* main = scene_.CreateActor(QStringLiteral("main"));
  main->SetTexture(GirlFaceTexture, -1);
  CharacterActor = main;
  Picture(QStringLiteral("Girls/sunface.png"), 0xFFFFFF00);
  Picture(QStringLiteral("Girls/sunbody.png"), 0xFF0000FF);
  Profile(QStringLiteral("Girls/Sun.grl"), "FaceTexture=sunface.png\r\nBodyTexture=sunbody.png\r\n");
  ASSERT_TRUE(LoadGirlProfile(QStringLiteral("Sun")));
  EXPECT_EQ(Textures3D().Image(oldFace), nullptr);  // released
  EXPECT_EQ(Colour(GirlBodyActor->Texture(4)), 0xFF0000FFu);
  EXPECT_EQ(Colour(main->Texture(0)), 0xFFFFFF00u);

  // A profile whose picture is missing, or no profile at all, leaves her
  // dressed as she was.
  const int face = GirlFaceTexture, body = GirlBodyTexture;
  // The face picture exists and only the body is missing. A loader that put the face on before
  // finding the body would turn her red and fail the checks on group 1 below.
  Profile(QStringLiteral("Girls/Broken.grl"), "FaceTexture=face.png\r\nBodyTexture=missing.png\r\n");
  // Far too large for a profile: its good lines are not read.
  Profile(QStringLiteral("Girls/Huge.grl"),
          "FaceTexture=face.png\r\nBodyTexture=body.png\r\n" + std::string(size_t(2) << 20, 'x') + "\r\n");
  const struct {
    const char* name;
    const char* problem;
  } failing[] = {{"Broken", "The picture \"Girls/missing.png\" is missing."},
                 {"Nobody", "Its file cannot be read."},
                 {"Huge", "Its file cannot be read."}};
  // Each failure must leave the name, both texture ids and the pixels on her as the Sun profile
  // set them, and give the caller its reason.
  for (const auto& [name, said] : failing) {
    QString problem;
    EXPECT_FALSE(LoadGirlProfile(QLatin1String(name), &problem));
    EXPECT_EQ(problem.toStdString(), said);
    // Still the profile she wears: the settings never name one that fails.
    EXPECT_EQ(GirlTextureName, QStringLiteral("Sun"));
    EXPECT_EQ(GirlFaceTexture, face) << name;
    EXPECT_EQ(GirlBodyTexture, body) << name;
    EXPECT_EQ(Colour(GirlBodyActor->Texture(0)), 0xFF0000FFu) << name;
    EXPECT_EQ(Colour(GirlBodyActor->Texture(1)), 0xFFFFFF00u) << name;
  }
  // TearDown resets neither these group numbers nor CharacterActor, which points into this test's
  // scene, so the test clears them itself.
  GirlFaceGroup1 = GirlFaceGroup2 = GirlFaceGroup3 = 0;
  CharacterActor = nullptr;
}

TEST_F(FiguresTest, ABoyProfileDressesBodyAndIris) {
  Picture(QStringLiteral("Boys/tom.png"), 0xFF0000FF);
  Picture(QStringLiteral("Iris/green.jpg"), 0xFF00FF00);
  Profile(QStringLiteral("Boys/Tom.boy"), "BodyTexture=tom.png\r\n");
  // The iris is not named in the profile: it comes from this global, here as "Iris/green.jpg", so
  // it has to be set before the load.
  BoyEyeTextureName = QStringLiteral("green");
  ASSERT_TRUE(LoadBoyProfile(QStringLiteral("Tom")));
  for (int group = 0; group < 4; ++group) EXPECT_EQ(Colour(UserCharActor->Texture(group)), 0xFF0000FFu);
  EXPECT_EQ(Colour(UserCharEyesActor->Texture(0)), 0xFF00FF00u);
  // The user's main actor, dressed in the body picture by the scene,
  // follows the next profile's picture.
  kit3d::Actor* main = scene_.CreateActor(QStringLiteral("main"));
  main->SetTexture(BoyBodyTexture, -1);
  UserCharMainActor = main;
  Picture(QStringLiteral("Boys/tan.png"), 0xFF804000);
  Profile(QStringLiteral("Boys/Tan.boy"), "BodyTexture=tan.png\r\n");
  ASSERT_TRUE(LoadBoyProfile(QStringLiteral("Tan")));
  EXPECT_EQ(Colour(main->Texture(0)), 0xFF804000u);
  // Without an iris name the iris picture is "Iris/.jpg", which is missing:
  // the figure keeps its pictures.
  BoyEyeTextureName.clear();
  // Tom's body picture is still there, so the iris alone makes this fail. The body staying tan
  // instead of turning blue shows that nothing is put on until both pictures are found.
  EXPECT_FALSE(LoadBoyProfile(QStringLiteral("Tom")));
  EXPECT_EQ(Colour(UserCharActor->Texture(0)), 0xFF804000u);
  EXPECT_EQ(Colour(UserCharEyesActor->Texture(0)), 0xFF00FF00u);
  UserCharMainActor = nullptr;
}

// Every source picture has its own grey or colour, so a hair pixel tells what it was built from:
// for the girl, 0x10 comes from HBlack.jpg and the alpha of 0x80 from the grey H2A.jpg.
TEST_F(FiguresTest, HairColourWordsInAnyCaseBuildTheSameHair) {
  Picture(QStringLiteral("HBlack.jpg"), 0xFF101010);
  Picture(QStringLiteral("HJade.jpg"), 0xFF00A86B);
  Picture(QStringLiteral("H2A.jpg"), 0xFF808080);
  Picture(QStringLiteral("H2B.jpg"), 0xFFFFFFFF);
  Picture(QStringLiteral("H2BlackB.jpg"), 0xFF202020);
  // The type picks the numbered pictures, H2A.jpg for type 2, so it is set before the colour call
  // that builds the hair.
  GirlHairType = 2;
  for (const char* word : {"Black", "BLACK", "black"}) {
    SetGirlHairColor(QLatin1String(word));
    EXPECT_EQ(GirlHairColor, QStringLiteral("black"));
    ASSERT_NE(GirlHairTexture, 0) << word;
    for (kit3d::Mesh* hair : {GirlLongHairActor, GirlBobbedHairActor, GirlCurlyHairActor})
      EXPECT_EQ(Textures3D().Pixel(hair->Texture(0), 0, 0), qRgba(0x10, 0x10, 0x10, 0x80)) << word;
  }
  // This is the texture from the last round of the loop. An unknown colour must leave it in use,
  // and the next real colour must release it.
  const int blackHair = GirlHairTexture;
  SetGirlHairColor(QStringLiteral("Green"));  // not a hair colour: kept, nothing built
  EXPECT_EQ(GirlHairColor, QStringLiteral("green"));
  EXPECT_EQ(GirlHairTexture, blackHair);
  SetGirlHairColor(QStringLiteral("Jade"));
  EXPECT_EQ(Textures3D().Pixel(GirlLongHairActor->Texture(0), 0, 0), qRgba(0x00, 0xA8, 0x6B, 0x80));
  EXPECT_EQ(Textures3D().Image(blackHair), nullptr);

  // Only the number is set here; the colour call below also derives the style's name from it. The
  // 0x20 expected of the boy's hair is found in H2BlackB.jpg alone, so he does not share the
  // girl's HBlack.jpg.
  BoyHairStyle = 2;
  SetBoyHairColor(QStringLiteral("BLACK"));
  EXPECT_EQ(BoyHairStyleName, QStringLiteral("bobbed"));
  for (kit3d::Mesh* hair : {BoyLongHairActor, BoyShortHairActor, BoyMessyHairActor})
    EXPECT_EQ(Textures3D().Pixel(hair->Texture(0), 0, 0), qRgba(0x20, 0x20, 0x20, 0xFF));
  const int boyHair = BoyHairTexture;
  SetBoyHairColor(QStringLiteral("Jade"));  // a girl's colour only
  EXPECT_EQ(BoyHairColor, QStringLiteral("jade"));
  EXPECT_EQ(BoyHairTexture, boyHair);
}

// Each of the three hair types the dressing room offers leaves her face
// free: below the fringe, no hair lies in front of her face.
TEST(ShippedFigures, NoGirlHairTypeCoversHerFace) {
  kit3d::Scene scene;
  // Flattens the vertices of all groups of a shipped model into one list. The load is checked with
  // EXPECT because ASSERT cannot be used in a function that returns a value; a hair model that
  // fails to load therefore still fails the test, though no vertex of it would count as covering.
  const auto points = [&scene](const char* figure) {
    kit3d::Actor* a = scene.CreateActor(QLatin1String(figure));
    EXPECT_TRUE(a->Load(QStringLiteral(VEXA_DATA_DIR "/3DMedia/Data/Figures/") + QLatin1String(figure) +
                        QStringLiteral(".glb")))
        << figure;
    std::vector<std::array<float, 3>> out;
    for (const kit3d::MeshGroup& g : a->Groups())
      for (size_t i = 0; i + 2 < g.positions.size(); i += 3)
        out.push_back({g.positions[i], g.positions[i + 1], g.positions[i + 2]});
    return out;
  };
  const auto body = points("GirlBody");
  ASSERT_FALSE(body.empty());
  float top = body[0][1], bottom = body[0][1];
  for (const auto& p : body) top = std::max(top, p[1]), bottom = std::min(bottom, p[1]);
  const float height = top - bottom;
  // Her head: its width and how far it reaches forward (the face looks
  // towards -z).
  float halfWidth = 0, front = 0, back = 0;
  // Front and back start from the first head vertex, not from 0, because 0 need not lie within the
  // head's depth. The half width can start at 0, as it is compared with absolute values.
  bool first = true;
  for (const auto& p : body)
    if (p[1] > top - 0.14f * height) {
      halfWidth = std::max(halfWidth, std::abs(p[0]));
      front = first ? p[2] : std::min(front, p[2]);
      back = first ? p[2] : std::max(back, p[2]);
      first = false;
    }
  // Heights are shares of the whole body: on a figure 100 high, the head is the top 14 and the
  // fringe may fill the top 5.
  const float fringe = top - 0.05f * height;
  for (const char* hair : {"GirlLongHair", "GirlBobbedHair", "GirlCurlyHair"}) {
    int covering = 0;
    // A hair vertex covers the face when it is below the fringe, within 70% of the half width and
    // in the front 30% of the head's depth. Forward is -z, so with front at -10 and back at 10,
    // anything below z = -4 counts.
    for (const auto& p : points(hair))
      if (p[1] < fringe && std::abs(p[0]) < 0.7f * halfWidth && p[2] < front + 0.3f * (back - front)) ++covering;
    EXPECT_EQ(covering, 0) << hair;
  }
}

TEST_F(FiguresTest, TheCompanionStandsOnTheGroundAndTheUserFigureAboveIt) {
  kit3d::Actor* companion = scene_.CreateActor(QStringLiteral("companion"));
  kit3d::Actor* user = scene_.CreateActor(QStringLiteral("user"));
  // One figure starts far above the ground and the other below it, so the snap has to work both
  // downwards and upwards.
  companion->SetPosition(10, 500, 20);
  user->SetPosition(-4, -50, 8);
  CharacterActor = companion;
  UserCharMainActor = user;
  EXPECT_FALSE(SnapActorsToLandscape());  // no landscape yet
  // Flat ground at height 12 (a landscape without a height grid).
  kit3d::Landscape* ground = scene_.CreateLandscape(QStringLiteral("ground"));
  ground->SetPosition(0, 12, 0);
  LandscapeObject = ground;
  ASSERT_TRUE(SnapActorsToLandscape());
  EXPECT_FLOAT_EQ(companion->Position().y, 12);
  // The user's figure is held 7 above the ground, so it ends at 19, while its x and z stay as they
  // were.
  EXPECT_FLOAT_EQ(user->Position().y, 12 + 7);
  EXPECT_FLOAT_EQ(user->Position().x, -4);
  EXPECT_FLOAT_EQ(user->Position().z, 8);
  LandscapeObject = nullptr;
  CharacterActor = UserCharMainActor = nullptr;
}

}  // namespace
