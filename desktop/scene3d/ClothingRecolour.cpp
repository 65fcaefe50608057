/*
 * Turns a picked colour or hue into a bitmap on disk, loads that as a texture and sets it on the
 * figure. A table ties each piece name to the globals holding its colour text, texture handle and
 * actor, so one routine serves them all; the skirt has its own path through ShiftHue. Texture
 * handles stay in globals between calls, which lets the next recolour release the one before.
 */
#include "scene3d/ClothingRecolour.h"

#include <QColor>

#include "common/shellhelpers.h"
#include "head3d/Objects3D.h"
#include "head3d/Text3D.h"
#include "qt/kit3d.h"
#include "state/Scene3DState.h"

namespace {

// Holds the addresses of the globals, not their values, so actors, texture handles and body groups
// are read at the moment of recolouring. A null actor means the piece is part of the girl's body
// mesh.
struct Piece {
  const char* part;
  QString* colourText;
  const char* swatch;
  const char* textureName;
  int* texture;
  kit3d::Actor** actor;
  int fixedGroup;          // the group on the piece's own mesh
  const short* bodyGroup;  // or the group on the girl's body
};

// In the order ApplyColorToPart compares the names.
const Piece kPieces[] = {
    {"bra", &GirlBraColor, "temp1.bmp", "bra", &GirlBraTexture, &GirlBraActor, 0, nullptr},
    {"panties", &GirlPantiesColor, "temp2.bmp", "pants", &GirlPantiesTexture, &GirlPantiesActor, 1, nullptr},
    {"toes", &GirlToeColor, "temp6.bmp", "tnails", &GirlToeNailsTexture, nullptr, 0, &GirlToeNailsGroup},
    {"fingers", &GirlFingerColor, "temp5.bmp", "fnails", &GirlFingerNailsTexture, nullptr, 0, &GirlFingerNailsGroup},
    {"beads", &GirlBeadsColor, "temp8.bmp", "beads", &GirlBeadsTexture, &GirlNecklaceActor, 1, nullptr},
    {"string", &GirlNecklaceColor, "temp7.bmp", "string", &GirlStringTexture, &GirlNecklaceActor, 0, nullptr},
};

QString MediaFile(const char* name) { return AppFile(QStringLiteral("3DMedia\\Data\\") + QLatin1String(name)); }

}  // namespace

void ApplyColorToPart(int colour) {
  for (const Piece& p : kPieces)
    if (ClothingPartName == QLatin1String(p.part)) {
      RecolorPart(ClothingPartName, colour);
      return;
    }
}

bool RecolorPart(const QString& part, int colour) {
  const Piece* piece = nullptr;
  for (const Piece& p : kPieces)
    if (part == QLatin1String(p.part)) piece = &p;
  if (!piece) return false;
  *piece->colourText = QString::number(colour);
  int red = 0, green = 0, blue = 0;
  // For example, 33023 is 255 + 256 x 128, giving red 255, green 128 and blue 0.
  SplitColorBytes(colour, red, green, blue);
  QImage swatch(32, 32, QImage::Format_RGB32);
  swatch.fill(QColor(red, green, blue));
  // The swatch is read back from the file just written, by its full path.
  const QString file = MediaFile(piece->swatch);
  if (!swatch.save(file, "BMP")) return false;
  if (*piece->texture > 0) Textures3D().Delete(*piece->texture);
  *piece->texture = Textures3D().Load(file, QLatin1String(piece->textureName));
  if (*piece->texture <= 0) return false;
  kit3d::Mesh* actor = piece->actor ? *piece->actor : GirlBodyActor;
  if (!actor) return false;
  actor->SetTexture(*piece->texture, piece->bodyGroup ? *piece->bodyGroup : piece->fixedGroup);
  return true;
}

QImage ShiftHue(const QImage& picture, int hue) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  if (hue % 100 == 0) return out;
  // Brings any hue, negative too, into 0 to 99 and then into whole degrees, rounded down: 150
  // gives 50 and 180 degrees, -25 gives 75 and 270, 1 gives 3.
  const int turn = ((hue % 100) + 100) % 100 * 360 / 100;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      QColor c = QColor::fromRgba(row[x]);
      int h = 0, s = 0, v = 0, a = 0;
      c.getHsv(&h, &s, &v, &a);
      if (h < 0) continue;  // grey has no hue
      c.setHsv((h + turn) % 360, s, v, a);
      row[x] = c.rgba();
    }
  }
  return out;
}

bool RecolorSkirt(int hue) {
  GirlSkirtHue = hue;
  QImage stock;
  // Starting from the stock picture each time keeps the shifts of repeated slider moves from
  // adding up.
  if (!stock.load(MediaFile("skirt1.jpg"))) return false;
  const QString file = MediaFile("skirttemp.bmp");
  if (!ShiftHue(stock, hue).convertToFormat(QImage::Format_RGB32).save(file, "BMP")) return false;
  if (GirlSkirtTexture > 0) Textures3D().Delete(GirlSkirtTexture);
  GirlSkirtTexture = Textures3D().Load(file);
  if (GirlSkirtTexture <= 0) return false;
  if (!GirlSkirtActor) return false;
  GirlSkirtActor->SetTexture(GirlSkirtTexture, -1);
  return true;
}
