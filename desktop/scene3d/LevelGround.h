// The ground of the companion scene's level: a landscape built from a
// height picture in square chunks with a colour map laid over it, the sky
// picture on the backdrop, and grass scattered over the landscape where a
// placement picture is bright. Every operation changes the scene at once
// and records its setting as a key line of the level text; the pictures
// all come from LevelsFolder().
#pragma once

#include <QString>

#include <memory>

#include "qt/kit3d.h"
#include "state/Scene3DState.h"

// Chunks per side (8, 16 or 32; 0 until a size is chosen, built as 8), the
// horizontal scale and the height scale.
inline int LandscapeSize = 0;
inline float LandscapeScale = 1;
inline float LandscapeHeight = 1;
// The height picture that size and scale changes rebuild from: the working
// copy of the last height map loaded, or the level's shipped one.
inline QString LandscapeHeightMapPath;
inline int LandscapeColorMapTexture = 0;
inline QString LandscapeColorMapPath;
inline int SkyTexture = 0;
inline QString SkyTexturePath;
// The mesh the scene draws its backdrop with; the sky picture is laid on
// it (null while the scene has none).
inline kit3d::Mesh* SkyBackdropMesh = nullptr;

// Grass: the number of copies, the blade and placement textures, the blade
// model and its copies (the scene draws them while GrassPopulateOn).
inline int GrassCount = 5000;
inline int GrassBladeTexture = 0;
inline int GrassPlaceTexture = 0;
inline QString GrassPlaceTexturePath;
inline bool GrassPopulateOn = false;
inline kit3d::Mesh* GrassBladeMesh = nullptr;
inline kit3d::MeshCopies* GrassMiniMesh = nullptr;
inline int GrassPlacedCount = 0;

// The text after the last "/" of the path; with none, after the last "\";
// with neither, the path itself.
QString FileNameOnly(const QString& path);

// True when the picture may be used for the level: a file of its name lies
// in LevelsFolder(), its name holds ".bmp", ".jpg" or ".dds", and both its
// sides are powers of two from 4 to 65536. Otherwise says why in a message
// box and gives false.
bool ValidateLevelImage(const QString& path);

// Copies the shipped level media that are missing into LevelsFolder()
// (a file the user has is never replaced) and, while the level has no
// file, starts the default level. Safe to call again.
void PrepareLevelsFolder();

// Puts on the scene's ground what the level read from an earlier run's
// file holds beyond the default level: its sky and colour-map pictures,
// its landscape (size, scales, a height map loaded into its working copy)
// and its grass (then shown). Values the panel could not have set and
// pictures that are not plain names of files of LevelsFolder() leave their
// piece as a first run has it. Nothing for a level started anew.
void RestoreLevelGround();

// The landscape, rebuilt from LandscapeHeightMapPath at its size, scale and
// colour map, centred under the figures, which are set on it; each writes
// the level's scale, height and size, so that a restart builds the same.
bool SetLandscapeScaleHeight(float scale, float height);
bool SetLandscapeSize(int size);
bool LoadLandscapeHeightMap(const QString& path);
bool LoadLandscapeColorMap(const QString& path);
bool LoadSkyTexture(const QString& path);
// Lays SkyTexture on SkyBackdropMesh (nothing while either is missing).
void ApplySkyToBackdrop();

bool SetGrassTexture(const QString& path);
bool SetGrassPlacementTexture(const QString& path);
bool SetGrassCount();
// Scatters up to GrassCount - 1 copies of the blade model over the
// landscape, in tufts of three, where the placement texture is bright.
// False when there is no landscape, blade model or placement picture.
bool PopulateGrass(int placeTexture);
// Destroys the blade model's copies (the next PopulateGrass makes them).
void ClearGrass();

// The working copies the level's pictures are made into, in LevelsFolder().
QString LevelWorkFile(const char* name);
// A picture read as the hidden imaging control reads it, converted to plain
// colour, resampled to side x side pixels when side is given, and written
// whole to `to` in `format`. False when it cannot be read or written.
bool MakeLevelWorkingCopy(const QString& from, const QString& to, const char* format, int side = 0);
