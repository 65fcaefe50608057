/*
 * Lets the user choose how the dream looks, through two picture buttons that each open a dialog. A
 * cancelled dialog changes nothing. An accepted one first stores the choice in the shared dream
 * settings and then replaces the matching font or texture in the 3D kit, deleting the old one
 * before the new one is made.
 */
#include "head3d/DreamOptions.h"

#include <QColor>
#include <QFont>

#include <cmath>

#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "head3d/Objects3D.h"
#include "head3d/OptionButton.h"
#include "head3d/Text3D.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/onscreen.h"
#include "state/SettingsState.h"

DreamOptions::DreamOptions() {
  setObjectName(QStringLiteral("DreamOptions"));
  setWindowTitle(QStringLiteral("Dream Options"));
  DesignSize(this, 4920, 5355);
  Image1 = OptionButton(this, "Image1", QStringLiteral("Dream Font and Colour"), {40, 60, 248, 60});
  Image2 = OptionButton(this, "Image2", QStringLiteral("Dream Background"), {40, 180, 248, 60});
  connect(Image1, &PictureBox::Click, this, &DreamOptions::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &DreamOptions::Image2_Click);
  // Called last, so that both buttons exist when the window is rescaled.
  Form_Load();
}

void DreamOptions::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleToScreen(this); });
  // Wherever the window manager or a former place puts it, it shows whole.
  vexa::qt::KeepWhollyOnScreenWhenShown(this);
}

void DreamOptions::Image1_Click() {
  QFont initial(DreamFontName);
  // Qt refuses a point size of zero or less, so an unset size opens the dialog at 12.
  initial.setPointSizeF(DreamFontSize > 0 ? DreamFontSize : 12);
  initial.setBold(DreamFontBold);
  initial.setItalic(DreamFontItalic);
  initial.setUnderline(DreamFontUnderline);
  // The dialog starts on the dream's colour: a user who only changes the
  // size keeps the colour the text has.
  QColor colour = UnitRGBToColor(DreamFontColorR, DreamFontColorG, DreamFontColorB);
  // The colour goes in as the starting value and comes back through the same pointer as the user's
  // choice.
  auto font = vexa::qt::Dialogs().ChooseFont(this, initial, &colour);
  if (!font) return;
  DreamFontName = font->family();
  DreamFontSize = float(font->pointSizeF());
  DreamFontBold = font->bold();
  DreamFontUnderline = font->underline();
  DreamFontItalic = font->italic();
  // Packs the colour with red in the lowest byte: red 255, green 128, blue 0 gives 255 + 32768 =
  // 33023.
  ColorToUnitRGB(colour.red() + 256 * colour.green() + 65536 * colour.blue(), DreamFontColorR, DreamFontColorG,
                 DreamFontColorB);
  // lrint rounds halves to even in the default rounding mode.
  Text2D().DeleteFont(Text2D().FontId(QStringLiteral("dreamoutmessage")));
  // The setting keeps the exact size while the font gets a whole one: 12.5 is stored but drawn at
  // 12.
  Text2D().CreateFont(QStringLiteral("dreamoutmessage"), DreamFontName, int(std::lrint(DreamFontSize)), DreamFontBold,
                      DreamFontUnderline, DreamFontItalic);
}

void DreamOptions::Image2_Click() {
  QString folder = AppPathOrDefault();
  if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('\\');
  const QString file = vexa::qt::Dialogs().OpenFileName(this, QStringLiteral("Dream Background"),
                                                        AppFile(folder + "3DMedia\\Textures\\VexaLand"),
                                                        QStringLiteral("Images Files (*.bmp *.jpg)"));
  if (file.isEmpty()) return;
  DreamBackgroundPath = file;
  // An id of 0 means no background is loaded yet, so there is nothing to delete.
  if (DreamBackgroundTexture) Textures3D().Delete(DreamBackgroundTexture);
  DreamBackgroundTexture = Textures3D().Load(file);
}
