// A level file's text read back and edited as the world builder edits it:
// object lines read, keys set, objects and particle systems looked up, put
// and removed.
#include "scene3d/WorldBuilder.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  LevelText = vexa::fuzzing::Text(data, size);
  LevelFileName.clear();
  for (const auto& [name, object] : LevelObjectLines())
    if (object.id < 1 || object.id > 999999 || name.contains(QLatin1String("\r\n"))) __builtin_trap();
  SqueezeBlankLines(LevelText);
  SetLevelKey(QStringLiteral("//SkyTexture"), QStringLiteral("#skybox="), QStringLiteral("sky1"));
  SetLevelKey(QStringLiteral("//Landscape"), QStringLiteral("#landscapescale="), QStringLiteral("2"));
  for (int id : {1, 7, 999999}) LevelHasObject(id);
  LevelObjectLine object;
  object.meshName = QStringLiteral("#tree");
  object.id = 7;
  PutLevelObject(object);
  RemoveLevelObject(1);
  LevelParticleLine particles;
  particles.name = QStringLiteral("fire");
  particles.pid = 3;
  LevelHasParticle(3);
  PutLevelParticle(particles);
  return 0;
}
