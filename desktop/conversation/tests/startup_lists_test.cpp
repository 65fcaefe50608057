// Start-up loads the user's I-say/you-say pairs and spelling corrections,
// and the pairs' switch from the settings.
#include <gmock/gmock.h>

#include <QCheckBox>

#include "app/StartUp.h"
#include "conversation/ISay.h"
#include "conversation/Spellchecker.h"
#include "shell/tests/startup_fixture.h"

using ISayStartUp = StartUpTest;

TEST_F(ISayStartUp, StartUpLoadsThePairsTheCorrectionsAndTheSwitch) {
  WriteData("Data\\Settings.dat", "isayyousayon=true\r\n");
  WriteData("Data\\ISayYouSay.dat", "\r\nhi#Hello\r\n");
  WriteData("Data\\Spellchecker.dat", "\r\nteh#the\r\n");
  StartUp();
  EXPECT_TRUE(ISayOn);
  EXPECT_TRUE(vexa::qt::Form<ISay>().Check1->isChecked());
  EXPECT_FALSE(vexa::qt::Form<ISay>().isVisible());
  EXPECT_EQ(ISayTriggers[0][0], "hi");
  EXPECT_EQ(MisspelledWords[0], "teh");
  // Clean tables for the tests that follow.
  QFile::remove(AppFile(QStringLiteral("Data\\ISayYouSay.dat")));
  QFile::remove(AppFile(QStringLiteral("Data\\Spellchecker.dat")));
  vexa::qt::Form<ISay>().ListISays();
  vexa::qt::Form<Spellchecker>().ListSpellCheker();
}
