// The companion window's typed line through a whole turn, with the scripted
// engine and speech of the conversation tests.
#include <gtest/gtest.h>

#include "conversation/tests/conversation_fixture.h"
#include "scene3d/CompanionScene.h"
#include "scene3d/Vexa3D.h"

namespace {

using CompanionTypedLine = ConversationTest;

TEST_F(CompanionTypedLine, ALineBegunDuringTheReplyStaysDrawnAndIsTheOneEnterSends) {
  ExpectALineBegunDuringTheReplyToStayDrawnAndBeSent(vexa::qt::Form<Vexa3D>().Text1, TypedLine3D);
}

}  // namespace
