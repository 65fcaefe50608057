// Ground, sky and grass pictures of the 3D kit: DirectDraw surface (".dds")
// pictures, the level ground built in square chunks, and the placements of
// a mesh's copies that the viewport draws in one instanced call.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "qt/kit3d.h"

namespace vexa::qt::kit3d {

// The first picture of a DirectDraw surface: uncompressed RGB(A) or
// luminance by bit masks, or DXT1, DXT3 and DXT5 blocks. A null image when
// the bytes are no such surface, are cut short or describe a picture larger
// than the kit takes (16384 pixels a side); `error` says why.
QImage ReadDds(const QByteArray& bytes, QString* error = nullptr);
// A ".dds" file (at most 64 MiB) read with ReadDds.
QImage LoadDds(const QString& path);
// Any picture the kit reads, by its content: DirectDraw surfaces and the
// formats QImage knows.
QImage LoadPicture(const QString& path);
// The picture's sides without decoding its pixels; an invalid size when it
// cannot be read.
QSize PictureSize(const QString& path);

// Ground of `chunks` by `chunks` squares of 256 units from a grey height
// picture (white stands 255 units high), scaled by `scale` (x and z across,
// y up) and placed with its first corner at `corner`. The mesh keeps unit
// scale: the scale is built into its vertices, so that HeightAt answers in
// the world's units. False (nothing changes) when the picture cannot be read.
bool BuildChunkedLandscape(Landscape& land, const QString& heightPicture, int chunks, Vec3 scale, Vec3 corner);
// The ground's two corners (lowest x and z, highest x and z) in the world.
void LandscapeCorners(const Landscape& land, Vec3& first, Vec3& last);

}  // namespace vexa::qt::kit3d
