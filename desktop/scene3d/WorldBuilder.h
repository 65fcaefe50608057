// The level the companion scene's editor works on: one text in memory of
// four sections of key lines (landscape, sky, grass, particle systems) and
// one line per placed object, written whole to the level file after every
// change. There is no save command and no undo.
//
// A section starts with its marker line ("//Landscape", "//SkyTexture",
// "//Grass", "//Particles"); its key lines follow in any order, and a key
// is the first one found after its marker. Every line ends in CR LF.
#pragma once

#include <QList>
#include <QString>

#include <utility>

// The level's text; empty until a level is made or loaded.
inline QString LevelText;
// The level file's name inside LevelsFolder(); the default level's until
// another is chosen.
inline QString LevelFileName;
inline constexpr const char* kDefaultLevelFile = "Default.lvl";

// "<documents>/Vexa4Pro/3DMedia/Data/Levels/": every level file, picture
// and model of the editor lies here.
QString LevelsFolder();

// A number in the level text: up to seven significant digits, exponent form
// for very large or small values ("1E+07", "1.5E-05"), "." as the decimal
// separator in every locale (positions join three numbers with ",").
QString LevelNumber(float value);

// Replaces every CR LF CR LF by CR LF in one left-to-right pass (three line
// ends in a row become two).
void SqueezeBlankLines(QString& text);

// Writes the text and one more CR LF to the level file, replacing it (the
// default level's file while none is named; its folder is made when
// missing). False when it cannot be written (the text is kept either way).
bool SaveLevel();

// Sets the key line `key` of the section `marker` to key + value, squeezes
// the blank lines and saves. A key line the section lacks is added directly
// after its marker; a marker that is not in the text refuses the change
// (false, nothing changed or written).
bool SetLevelKey(const QString& marker, const QString& key, const QString& value);

// The value of the key line `key` of the section `marker` (the first such
// line after the marker), or empty when the text has none.
QString LevelKeyValue(const QString& marker, const QString& key);

// A position, turn or scale as a line writes it: three singles, as the 3D
// kit's vectors hold them (the level's text is read and written without the
// kit).
struct LevelTriple {
  float x = 0, y = 0, z = 0;
};

// The number of the key line `key` of the section `marker` when it is one
// the editor's panel could have written: its boxes take whole numbers of 32
// bits only. False (v as read, or 0) otherwise.
bool LevelKeyWholeNumber(const QString& marker, const QString& key, double& v);

// One placed object as its line describes it.
struct LevelObjectLine {
  QString meshName;  // as the kit names it: "tree.x" is written "#tree"
  LevelTriple position, rotation, scale{1, 1, 1};
  bool actor = false;
  bool animated = false;  // an actor with a frame range
  int firstFrame = 0, lastFrame = 0;
  float speed = 0;
  bool water = false;
  QString waterAlpha;  // the water's alpha map, or empty
  bool alpha = false;
  bool invisible = false;
  int id = 0;  // 1 to 999999
};
// The object's line, without its line end.
QString LevelObjectText(const LevelObjectLine& object);
// Reads an object line (without its line end) back: the name as the line
// has it (the mesh's name without its last two characters) into `name`,
// the rest into `object` (its meshName left empty). False for a line that
// is not one, whose numbers are no finite singles or whose id is not 1 to
// 999999 written plainly.
bool ReadLevelObjectLine(const QString& line, QString& name, LevelObjectLine& object);
// The object lines of the level text that read back, in the text's order.
QList<std::pair<QString, LevelObjectLine>> LevelObjectLines();
// True when the text holds the line of the object with that id.
bool LevelHasObject(int id);
// Rewrites the object's line in place, or appends it when the text has no
// line with its id; squeezes and saves.
bool PutLevelObject(const LevelObjectLine& object);
// Removes the line of the object with that id; squeezes and saves.
bool RemoveLevelObject(int id);

// One particle system as its line describes it.
struct LevelParticleLine {
  QString name;
  LevelTriple position, rotation, scale{1, 1, 1};
  int pid = 0;  // 1 to 999999
};
QString LevelParticleText(const LevelParticleLine& system);
bool LevelHasParticle(int pid);
// Rewrites the system's line in place, or inserts it directly after the
// "//Particles" line when the text has none with its pid (`added` then
// true); squeezes and saves. A text without the marker refuses a new line.
bool PutLevelParticle(const LevelParticleLine& system, bool* added = nullptr);
