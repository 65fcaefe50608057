// The companion window's typed line through a whole turn, with the scripted
// engine and speech of the conversation tests.
#include <gmock/gmock.h>

#include "conversation/tests/conversation_fixture.h"
#include "scene3d/CompanionScene.h"
#include "scene3d/Vexa3D.h"

using ::testing::ElementsAre;

namespace {

using CompanionTypedLine = ConversationTest;

TEST_F(CompanionTypedLine, ALineBegunDuringTheReplyStaysDrawnAndIsTheOneEnterSends) {
  Vexa3D& window = vexa::qt::Form<Vexa3D>();
  engine.replies = {QStringLiteral("Hello."), QStringLiteral("Fine.")};
  // The user starts the next line while the reply is being made.
  engine.duringSearch = [&window](const QString& message) {
    if (message == QLatin1String("tea.")) window.Text1->insertPlainText(QStringLiteral("how are"));
  };
  Type(window.Text1, QStringLiteral("tea"));
  clock.Advance(2000);  // the turn, the spoken reply and a few cursor blinks
  ASSERT_THAT(engine.delivered, ElementsAre("tea."));
  ASSERT_FALSE(UserTurnPending) << "the turn has ended";

  // What the window draws is what the box holds, blinking cursor aside.
  EXPECT_EQ(TypedText3D, "how are");
  EXPECT_EQ(QString(TypedLine3D).remove(QLatin1Char('|')), "how are");
  clock.Advance(300);
  EXPECT_EQ(QString(TypedLine3D).remove(QLatin1Char('|')), "how are");

  PressEnter(window.Text1);
  clock.Advance(2000);
  EXPECT_THAT(engine.delivered, ElementsAre("tea.", "how are."));
}

}  // namespace
