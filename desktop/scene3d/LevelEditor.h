// The objects of the companion scene's level: model files of
// LevelsFolder() placed as meshes in numbered slots, listed in the editor's
// object list, selected, outlined, moved, turned and resized with the mouse
// and recorded one line each in the level text.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <memory>

#include "qt/kit3d.h"
#include "state/Scene3DState.h"

constexpr int kLevelSlots = 1000;

// One slot (1 to kLevelSlots; slot 0 stands for none and stays empty).
struct LevelSlot {
  std::unique_ptr<kit3d::Mesh> mesh;  // kept until the program ends, listed or not
  bool isActor = false;
  int id = 0;  // the object's id in the level text; 0 until first recorded
  bool alpha = false;
  bool invisible = false;
  bool water = false;
  QString waterAlphaMap;
  bool animated = false;
  int firstFrame = 0, lastFrame = 0;
  float speed = 0;
};
inline std::array<LevelSlot, kLevelSlots + 1> LevelObjects;
// The slots of the listed objects, in the order of the editor's object list.
inline QList<int> LevelObjectCollection;
// Objects added so far; never decreases.
inline int LevelObjectCount = 0;
inline int SelectedObject = 0;
// Particle systems have no way into the level yet: none is ever selected.
inline int SelectedParticle = 0;

// The mouse transform: one of the three modes, the axes it works on.
inline bool MoveMode = false;
inline bool RotateMode = false;
inline bool ScaleMode = false;
inline bool AxisXOn = true;
inline bool AxisYOn = true;
inline bool AxisZOn = true;
// The editor panel is shown (set by every frame of the scene while it is).
inline bool LevelEditorVisible = false;
// An object has been loaded, so releasing the mouse records the selection.
inline bool ObjectLoadDone = false;

// A whole number from low to high inclusive from the program's random
// numbers: Int((high - low + 1) * Rnd) + low.
int RandomBetween(int low, int high);

// How a drag of (dx, dy) moves an object across the ground as seen from a
// camera turned `yaw` degrees (0 to 360): the change of x and of z. On the
// quarters' borders (45, 135, 225, 315) nothing moves.
void QuarterMove(float yaw, int dx, int dy, float& changeX, float& changeZ);

// Where a new model stands: this far before the companion, on the ground
// (the origin while there is no companion).
constexpr float kNewObjectAhead = 150;
EngineVector NewLevelObjectPlace();
// Adds the model file `fileName` of LevelsFolder() as a mesh in a free
// slot, selects and records it; returns the slot, 0 when the table is full
// or the file cannot be loaded (nothing is added then).
int AddLevelMesh(const QString& fileName);
// Places the objects of the level text's lines that no listed object
// stands for (a level written by an earlier run): each line whose name is
// that of a model file of LevelsFolder() without its last two characters
// gets the file's mesh in a free slot, with the line's position, turn,
// scale, flags and id, and is listed. The lines stay as they are. Lines of
// actors, of models that are missing or do not load, with an id already
// listed, or past the slot table stay unplaced. Returns how many were
// placed.
int RestoreLevelObjects();
// Writes the selected object's line into the level text and saves.
bool RecordLevelObject();
// Removes the selected object's line and clears the selection (the caller
// takes it off the object list first).
bool DeleteLevelObject();
// Selects a slot: the camera's target becomes it.
void SelectLevelObject(int slot);
// The mesh of a slot, or null.
kit3d::Mesh* LevelMesh(int slot);

// One frame of the editor while it is shown: the selection's box in 3D
// lines, then the mouse transform of (dx, dy) with the buttons held, as
// seen from a camera turned `yaw` degrees. Returns the value labels' three
// texts when something changed (empty otherwise).
QStringList TransformSelection(float yaw, int dx, int dy, bool left, bool right);
// The twelve edges of an axis-aligned box, as pairs of corners.
std::array<std::pair<EngineVector, EngineVector>, 12> BoxEdges(EngineVector min, EngineVector max);
// Draws the listed objects on the selected viewport.
void DrawLevelObjects();
// Outlines the selected object with the twelve edges of its box in the
// world, in 3D lines, while the editor is shown.
void HighlightSelection();
