#include "scene3d/Character3DSettings.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "qt/dialogs.h"
#include "scene3d/Scene3DState.h"
#include "shell/SettingsFile.h"
#include "shell/shellhelpers.h"

namespace {

QString TrueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// A morph weight of the girl's body by its place in the target list, as a
// whole percentage rounded down (0.999 gives 99, -0.001 gives -1).
QString MorphPercent(int index) {
  const QStringList targets = GirlBodyActor->MorphTargets();
  const float weight = index < targets.size() ? GirlBodyActor->MorphWeight(targets[index]) : 0.0f;
  return QString::number(qint64(std::floor(weight * 100.0f)));
}

}  // namespace

QString Character3DSettingsFile() { return MyDocumentsPath + QStringLiteral("/Vexa4Pro/3DMedia/Data/Character3D.dat"); }

QString Character3DSettingsText() {
  QString t;
  const auto line = [&t](const char* key, const QString& value) {
    t += QLatin1String(key) + value + QStringLiteral("\r\n");
  };
  line("GirlHairType=", QString::number(GirlHairType));
  line("GirlHairColor=", GirlHairColor);
  line("GirlBraColor=", GirlBraColor);
  line("GirlPantiesColor=", GirlPantiesColor);
  line("GirlToeColor=", GirlToeColor);
  line("GirlFingerColor=", GirlFingerColor);
  line("GirlNecklaceColor=", GirlNecklaceColor);
  line("GirlBeadsColor=", GirlBeadsColor);
  line("GirlBraAlpha=", QString::number(GirlBraAlpha));
  line("GirlPantiesAlpha=", QString::number(GirlPantiesAlpha));
  line("GirlPellaroMorph=", MorphPercent(4));
  line("GirlBigBreastsMorph=", MorphPercent(7));
  line("GirlBigButtMorph=", MorphPercent(8));
  line("GirlElfEarsMorph=", MorphPercent(9));
  line("GirlTextureName=", GirlTextureName);
  line("GirlJeansOn=", TrueFalse(GirlJeansOn));
  // The sneakers' pair has a singular key in this file.
  line("GirlSneakerOn=", TrueFalse(GirlSneakersOn));
  line("GirlSweaterOn=", TrueFalse(GirlSweaterOn));
  line("GirlTShirtOn=", TrueFalse(GirlTShirtOn));
  line("GirlSkirtOn=", TrueFalse(GirlSkirtOn));
  line("GirlMarriageRing1On=", TrueFalse(GirlRingOn));
  line("GirlHorns1On=", TrueFalse(GirlHornsOn));
  line("GirlSkirtHue=", QString::number(GirlSkirtHue));
  line("GirlSkirtAlpha=", QString::number(GirlSkirtAlpha));
  t += QStringLiteral("\r\n");
  line("BoyHairType=", QString::number(BoyHairStyle));
  line("BoyHairColor=", BoyHairColor);
  line("BoyTextureName=", BoyTextureName);
  line("BoyEyeTextureName=", BoyEyeTextureName);
  // The boy's switches have a line only while they are on.
  if (BoyJeansOn) line("BoyJeansOn=True", {});
  if (BoyJacketOn) line("BoyJacketOn=True", {});
  if (BoyTShirtOn) line("BoyTShirtOn=True", {});
  if (BoySneakersOn) line("BoySneakersOn=True", {});
  if (BoyShoesOn) line("BoyShoesOn=True", {});
  return t;
}

bool SaveCharacter3DSettings() {
  if (!GirlBodyActor) return false;
  // The file lives outside the program's own folder, which a first run
  // may not have made yet.
  QDir().mkpath(QFileInfo(AppFile(Character3DSettingsFile())).absolutePath());
  // The exit saves the settings three times over: a file that cannot be
  // written is told once, not at every save, until a save succeeds again.
  static bool failureTold = false;
  int error = 0;
  if (SaveWholeText(Character3DSettingsFile(), Character3DSettingsText() + QStringLiteral("\r\n"), &error)) {
    failureTold = false;
    return true;
  }
  if (!failureTold) vexa::qt::MsgBox(SaveFailureText(Character3DSettingsFile(), error), vexa::kMbOk | vexa::kMbIconError);
  failureTold = true;
  return false;
}
