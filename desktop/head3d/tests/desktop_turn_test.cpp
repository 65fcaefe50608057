// The desktop view's typed line through a whole turn, with the scripted
// engine and speech of the conversation tests.
#include <gtest/gtest.h>

#include "conversation/tests/conversation_fixture.h"
#include "head3d/Full3D.h"

namespace {

using DesktopTypedLine = ConversationTest;

TEST_F(DesktopTypedLine, ALineBegunDuringTheReplyStaysDrawnAndIsTheOneEnterSends) {
  Full3D& view = vexa::qt::Form<Full3D>();
  ExpectALineBegunDuringTheReplyToStayDrawnAndBeSent(view.Text1, TypedTextWithCursor);
  EXPECT_EQ(TypedText3D, "");
  EXPECT_EQ(view.Text1->toPlainText(), "");
}

}  // namespace
