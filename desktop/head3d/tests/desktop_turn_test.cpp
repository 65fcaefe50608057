// The desktop view's typed line through a whole turn, with the scripted
// engine and speech of the conversation tests.
#include <gmock/gmock.h>

#include "conversation/tests/conversation_fixture.h"
#include "head3d/Full3D.h"

using ::testing::ElementsAre;

namespace {

using DesktopTypedLine = ConversationTest;

TEST_F(DesktopTypedLine, ALineBegunDuringTheReplyStaysDrawnAndIsTheOneEnterSends) {
  Full3D& view = vexa::qt::Form<Full3D>();
  engine.replies = {QStringLiteral("Hello."), QStringLiteral("Fine.")};
  // The user starts the next line while the reply is being made.
  engine.duringSearch = [&view](const QString& message) {
    if (message == QLatin1String("tea.")) view.Text1->insertPlainText(QStringLiteral("how are"));
  };
  Type(view.Text1, QStringLiteral("tea"));
  clock.Advance(2000);  // the turn, the spoken reply and a few cursor blinks
  ASSERT_THAT(engine.delivered, ElementsAre("tea."));
  ASSERT_FALSE(UserTurnPending) << "the turn has ended";

  // What the view draws is what the box holds, blinking cursor aside.
  EXPECT_EQ(TypedText3D, "how are");
  EXPECT_EQ(QString(TypedTextWithCursor).remove(QLatin1Char('|')), "how are");
  clock.Advance(300);
  EXPECT_EQ(QString(TypedTextWithCursor).remove(QLatin1Char('|')), "how are");

  PressEnter(view.Text1);
  clock.Advance(2000);
  EXPECT_THAT(engine.delivered, ElementsAre("tea.", "how are."));
  EXPECT_EQ(TypedText3D, "");
  EXPECT_EQ(view.Text1->toPlainText(), "");
}

}  // namespace
