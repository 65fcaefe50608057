// DressingRoomUser: the user figure's dressing room: five clothing
// switches, a boy profile for the skin, a hair colour and a hair style.
// Like the companion's room it keeps nothing of its own.
#pragma once

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QWidget>

// What the room's switches do to the user figure, as a free procedure: the
// room's handler calls it, and so does the character settings file when it
// puts a kept look back.
enum class BoySwitch { Jeans, Jacket, TShirt, Sneakers, Shoes };
void SetBoySwitch(BoySwitch piece, bool on);

class DressingRoomUser : public QWidget {
  Q_OBJECT
 public:
  DressingRoomUser();

  QCheckBox *CheckJeans, *CheckJacket, *CheckTShirt, *CheckSneakers, *CheckShoes;
  QListWidget* List1;  // skins
  QListWidget* List2;  // hair colours
  QListWidget* List3;  // iris colours: stays empty
  QRadioButton *OptionLong, *OptionShort, *OptionMessy;

  void Form_Load();
  void Clothing_Click(QCheckBox* box);
  void HairStyle_Click(short style);
  void List1_Click();
  void List2_Click();
};

// Opens a dressing room modeless, or brings the open one forward (the
// companion window's menu).
void ShowDressingRoom();
void ShowDressingRoomUser();
// A dressing room opens beside the companion window (right of it, else
// left), wholly on its screen.
void PlaceBesideCompanionWindow(QWidget* room);
// The dressing rooms belong to the companion window and close with it.
void CloseDressingRooms();
// Tells the user that a profile chosen in a dressing room's list could not
// be loaded (the figure keeps its pictures).
void SayProfileNotLoaded(const QString& name, const QString& problem = {});
