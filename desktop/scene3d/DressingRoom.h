// DressingRoom: the companion's dressing room. Every control acts at once on
// her figure: switches put clothing on and off, sliders set morph weights
// and the clothing's opacity, the lists load a girl profile or a hair
// colour, and six buttons open the colour picker for one piece. The window
// keeps nothing of its own: what it sets lives in the scene's state, which
// the scene draws from and the character settings file keeps.
#pragma once

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <array>

// What the room's controls do to her figure, as free procedures: the room
// calls them from its handlers, and the character settings file puts a kept
// look back through them when the scene makes the figures.
// A slider's effect (1 to 10, as the room numbers them) at `value` (0 to
// 100); the hue slider 6 is not one of them (RecolorSkirt).
void SetGirlSlider(int slider, int value);
// A clothing switch put on or off.
enum class GirlSwitch { Jeans, Sneakers, Sweater, TShirt, Skirt, Ring, Dress, Horns };
void SetGirlSwitch(GirlSwitch piece, bool on);
// A hair type chosen (1 long, 2 bobbed, 3 curly): the current hair colour
// is built again for it.
void ChooseGirlHairType(short type);

class DressingRoom : public QWidget {
  Q_OBJECT
 public:
  DressingRoom();

  // "Change Color": Bra, Panties, Finger Nails, Toe Nails, Necklace String,
  // Necklace Beads.
  std::array<QPushButton*, 6> ColorButtons;
  // Slider1 .. Slider10 (index 0 unused): 1 bra and 2 panties transparency,
  // 3 breast size, 4 face, 5 hidden brow, 6 skirt hue, 7 skirt transparency,
  // 8 butt size, 9 elf ears, 10 wild face.
  std::array<QSlider*, 11> Slider{};
  QCheckBox *CheckJeans, *CheckSneakers, *CheckSweater, *CheckRing, *CheckHorns;
  QCheckBox *CheckDress, *CheckTShirt;  // hidden
  QCheckBox* CheckSkirt;
  QCheckBox *CheckLongHair, *CheckBobbed, *CheckCurlyHair;
  QListWidget* List1;  // girl profiles
  QListWidget* List2;  // hair colours

  void Form_Load();
  void ColorButton_Click(int button);
  void Clothing_Click(QCheckBox* box);
  void Hair_Click(int type);
  void Slider_Scroll(int slider);
  void Slider6_MouseUp();
  void List1_Click();
  void List2_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
