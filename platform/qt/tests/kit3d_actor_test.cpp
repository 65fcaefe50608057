// Skeletal actors of the 3D kit, without drawing: bones, clips and morph
// targets read from a glTF file, clips played, blended and wrapped, bones
// posed and turned, clothing following another actor's pose, a mesh carried
// on a bone and a mesh turned to look at a point.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include "qt/kit3d.h"
#include "qt/testing/chain_fixture.h"
#include "qt/testing/qt_test_app.h"

namespace k = vexa::qt::kit3d;

namespace {

void ExpectNear(k::Vec3 got, k::Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// The point (x, y, z) through a column-major matrix.
k::Vec3 Through(const float m[16], k::Vec3 p) {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

class KitActor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    k::SetSearchFolder(dir.path());
    QFile f(dir.filePath(QStringLiteral("chain.gltf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(vexa::qt::testing::ChainFixture());
    f.close();
    actor = scene.CreateActor(QStringLiteral("chain"));
    ASSERT_TRUE(actor->Load(QStringLiteral("chain.gltf")));
  }
  QTemporaryDir dir;
  k::Scene scene;
  k::Actor* actor = nullptr;
};

TEST_F(KitActor, ReadsBonesClipsAndMorphTargetsFromTheFile) {
  ASSERT_TRUE(actor->HasSkeleton());
  EXPECT_EQ(actor->BoneCount(), 3);
  EXPECT_EQ(actor->BoneIndex(QStringLiteral("Hand")), 2);
  EXPECT_EQ(actor->BoneName(1), QStringLiteral("Arm"));
  EXPECT_EQ(actor->BoneIndex(QStringLiteral("Foot")), -1);
  EXPECT_EQ(actor->ClipCount(), 2);
  EXPECT_EQ(actor->ClipIndex(QStringLiteral("Still")), 1);
  EXPECT_EQ(actor->ClipIndex(QStringLiteral("still")), -1);
  EXPECT_FLOAT_EQ(actor->ClipLength(0), 30);  // one second
  EXPECT_FLOAT_EQ(actor->ClipLength(1), 60);
  EXPECT_EQ(actor->CurrentClipName(), QStringLiteral("Bend"));  // the first clip to start with
  ASSERT_EQ(actor->MorphTargets(), QStringList{QStringLiteral("Lift")});
  ASSERT_EQ(actor->Shape().size(), 1u);
  EXPECT_TRUE(actor->Shape()[0].Skinned());
  const quint64 before = actor->Revision();
  actor->SetMorphWeight(QStringLiteral("Lift"), 0.5f);
  EXPECT_FLOAT_EQ(actor->Shape()[0].positions[7], 3.25f);  // the raised corner, half way
  EXPECT_NE(actor->Revision(), before);
  // A plain file has neither.
  EXPECT_EQ(scene.CreateActor(QStringLiteral("none"))->BoneCount(), 0);
  EXPECT_FALSE(actor->Load(QStringLiteral("missing.glb")));
  EXPECT_EQ(actor->BoneCount(), 3);  // a failed load keeps what the actor had
}

TEST_F(KitActor, PlaysClipsAtASpeedWrapsAndBlendsIntoTheNext) {
  ASSERT_TRUE(actor->SetClip(QStringLiteral("Bend")));
  actor->Play(0.03f);  // thirty keyframes a second
  actor->Advance(500);
  EXPECT_NEAR(actor->CurrentKeyframe(), 15, 1e-3);
  const float h = std::sqrt(0.5f);
  ExpectNear(actor->BonePosition(2), {-h, 1 + h, 0});  // the arm half turned
  actor->Advance(600);
  EXPECT_NEAR(actor->CurrentKeyframe(), 3, 1e-3);  // from the start again
  actor->SetPosition(10, 0, 0);
  ExpectNear(actor->BonePosition(0), {10, 0, 0});
  ExpectNear(actor->BonePosition(1, true), {0, 1, 0});
  actor->SetPosition(0, 0, 0);

  actor->Advance(400);  // keyframe 15: half turned
  ASSERT_TRUE(actor->BlendTo(QStringLiteral("Still"), 1.0f));
  EXPECT_EQ(actor->CurrentClipName(), QStringLiteral("Still"));
  EXPECT_FLOAT_EQ(actor->CurrentKeyframe(), 0);
  EXPECT_TRUE(actor->Blending());
  ExpectNear(actor->BonePosition(2), {-h, 1 + h, 0});  // starts from the pose it had
  actor->Advance(500);
  EXPECT_TRUE(actor->Blending());
  EXPECT_LT(actor->BonePosition(2).x, -0.1f);
  EXPECT_GT(actor->BonePosition(2).x, -h);
  actor->Advance(600);
  EXPECT_FALSE(actor->Blending());
  ExpectNear(actor->BonePosition(2), {0, 2, 0});  // at rest

  EXPECT_FALSE(actor->BlendTo(QStringLiteral("Dance"), 1));
  EXPECT_FALSE(actor->SetClip(7));
  EXPECT_EQ(actor->CurrentClipName(), QStringLiteral("Still"));
}

TEST_F(KitActor, TurnsBonesFollowsAnotherPoseAndCarriesMeshesOnABone) {
  actor->SetClip(QStringLiteral("Still"));
  // A relative turn of the arm adds to the clip's pose; it stays until the
  // next turn of that bone.
  actor->SetBoneRotation(1, 0, 0, 90, true);
  ExpectNear(actor->BonePosition(2), {-1, 1, 0});
  EXPECT_NEAR(actor->BoneRotation(2).z, 90, 1e-3);
  actor->Advance(100);
  ExpectNear(actor->BonePosition(2), {-1, 1, 0});
  actor->SetBoneRotation(1, 0, 0, 0, true);
  ExpectNear(actor->BonePosition(2), {0, 2, 0});
  actor->SetBoneRotation(99, 0, 0, 90, true);  // no such bone: nothing happens

  // Clothing made for the same bones takes the wearer's pose.
  k::Actor* sleeve = scene.CreateActor(QStringLiteral("sleeve"));
  ASSERT_TRUE(sleeve->Load(QStringLiteral("chain.gltf")));
  sleeve->FollowSkeleton(actor);
  actor->SetBoneRotation(1, 0, 0, 90, true);
  EXPECT_EQ(sleeve->SkinMatrices(), actor->SkinMatrices());
  actor->SetPosition(3, 0, 0);  // and is drawn where the wearer stands
  float worn[16];
  sleeve->ModelMatrix(worn);
  EXPECT_FLOAT_EQ(worn[12], 3);
  actor->SetPosition(0, 0, 0);
  sleeve->FollowSkeleton(nullptr);
  EXPECT_NE(sleeve->SkinMatrices(), actor->SkinMatrices());
  sleeve->FollowSkeleton(sleeve);  // an actor cannot wear itself
  EXPECT_EQ(sleeve->Following(), nullptr);

  // A mesh on the hand: its own place counts in the hand's space.
  k::Mesh* ring = scene.CreateMesh(QStringLiteral("ring"));
  ring->AttachToBone(actor, 2);
  ring->SetPosition(0, 0.5f, 0);
  actor->SetPosition(0, 0, 5);
  float m[16];
  ring->ModelMatrix(m);
  ExpectNear(Through(m, {0, 0, 0}), {-1.5f, 1, 5});
  ring->AttachToBone(actor, 3);  // not a bone of the actor: detached
  ring->ModelMatrix(m);
  ExpectNear(Through(m, {0, 0, 0}), {0, 0.5f, 0});
}

TEST(KitLook, AMeshTurnsToLookAtAPoint) {
  struct Case {
    k::Vec3 from, to;
    float pitch, yaw;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 10}, 0, 0},    {{0, 0, 0}, {10, 0, 0}, 0, 90},   {{0, 0, 0}, {-10, 0, 0}, 0, -90},
      {{0, 0, 0}, {0, 0, -10}, 0, 180}, {{0, 0, 0}, {0, 10, 10}, -45, 0}, {{5, 5, 5}, {5, 0, 10}, 45, 0},
  };
  for (const Case& c : cases) {
    k::Mesh m(QStringLiteral("dummy"));
    m.SetPosition(c.from.x, c.from.y, c.from.z);
    m.LookAtPoint(c.to);
    EXPECT_NEAR(m.Rotation().x, c.pitch, 1e-3) << c.to.x << "," << c.to.y << "," << c.to.z;
    EXPECT_NEAR(std::fabs(m.Rotation().y), std::fabs(c.yaw), 1e-3) << c.to.x << "," << c.to.y << "," << c.to.z;
    // The direction the kit points along from those angles is the one asked.
    const k::Vec3 d = k::DirectionFromAngles(m.Rotation().x, m.Rotation().y);
    ExpectNear(d, k::Normalised(c.to - c.from));
  }
}

}  // namespace
