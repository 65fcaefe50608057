// SSTab1: the level editor's panel over the left of the companion window,
// six tabs of controls that choose the level's pictures and models, set its
// landscape and grass, pick the mouse transform and list the objects.
// Every control forwards to the level's operations, which change the scene
// and rewrite the level file at once.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>

#include "qt/kit3d.h"

class LevelEditorPanel : public QTabWidget {
  Q_OBJECT
 public:
  // On `window` (the companion window) when given: its mouse releases
  // record the selected object.
  explicit LevelEditorPanel(QWidget* window = nullptr);
  ~LevelEditorPanel() override;

  // Landscape
  QPushButton* Command7;                        // "Load ColorMap"
  QPushButton* Command9;                        // "Load Sky Texture"
  QPushButton *Command4, *Command5, *Command6;  // "8x8", "16x16", "32x32"
  QLineEdit* Text6;                             // height
  QLineEdit* Text5;                             // scale
  QPushButton* Command12;                       // "Set"
  QPushButton* Command3;                        // "Load HeightMap"
  // Models
  QListWidget* List1;  // model files of the levels folder
  QPushButton* Command2;
  QListWidget* List2;  // "<file> id=<id>" per placed object
  QPushButton* Command14;
  QCheckBox* Check2;  // "Alpha Flag"
  QCheckBox *Check12, *Check13, *Check14;
  QRadioButton *Option1, *Option2, *Option3;
  QLineEdit *Text13, *Text14, *Text15;
  QPushButton *Command25, *Command26, *Command27;
  QLabel *SCLabel15, *SCLabel4, *SCLabel7;
  QLabel *SCLabel1, *SCLabel2, *SCLabel3;  // the transform's values
  QListWidget* List3;                      // particle systems
  // Grass
  QCheckBox* Check9;  // "Populate Grass Automatically"
  QLineEdit* Text11;
  QPushButton* Command13;
  QPushButton* Command10;
  QPushButton* Command11;

  void Command7_Click();
  void Command9_Click();
  void Command3_Click();
  void SizeButton_Click(int size);
  void Text5_Change();
  void Text6_Change();
  void Text11_Change();
  void Command12_Click();
  void Command2_Click();
  void List2_Click();
  void Command14_Click();
  void Check2_Click();
  void Check12_Click();
  void Check13_Click();
  void Check14_Click();
  void Option_Click();
  // The coordinate Set of a row: 0 "X", 1 "Y", 2 "Z".
  void CoordinateSet_Click(int row);
  void Check9_Click();
  void Command13_Click();
  void Command10_Click();
  void Command11_Click();
  void Form_MouseUp();

  // The grass box shows whether the scene draws the grass.
  void ShowGrassShown();
  // Fills the object-file list with the model files of the levels folder.
  void FillObjectFiles();
  // The frame's editor step: the selection's box in 3D lines and the mouse
  // transform of the pointer's movement since the previous step.
  void UpdateLevelEditor();
  // Where the editor step reads the pointer and its buttons (made at the
  // first use): its own reader, as the scene's camera reads the same mouse
  // more than once a frame and would leave it no movement.
  vexa::qt::kit3d::Input& EditorMouse();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // The constructor's steps: the tabs in their order, the controls' handlers,
  // and the level's numbers and placed objects shown.
  void AddLandscapeTab();
  void AddModelsTab();
  void AddActorsTreesAndGrassTabs();
  void AddLightsTab();
  void ConnectControls();
  void ShowLevel();
  QString ChooseFile(const QString& filter);
  // The panel keeps its own size in a window large enough for it; in a
  // smaller one it ends at the window's edges and its pages scroll, so no
  // control lies out of reach beyond them.
  void FitInWindow();
  QSize fullSize_;
  QWidget* window_ = nullptr;
  std::unique_ptr<vexa::qt::kit3d::Input> mouse_;
  // A button went down over the scene (not over the panel or a control)
  // and is still held: only such a drag moves, turns or resizes.
  bool dragInScene_ = false;
};

// The panel of the companion window, while one exists.
LevelEditorPanel* CurrentLevelPanel();
// Where the companion scene is made: the ground, sky and grass of the
// level from an earlier run (RestoreLevelGround), shown in the panel too.
void RestoreLevelScene();
// A number box's whole number (halves to the even neighbour). False for a
// text that is no number or no 32-bit whole number (infinity, NaN, 1e999).
bool WholeNumberOfText(const QString& text, int& value);
// A coordinate box's single: false for no number and for what a single
// cannot hold.
bool SingleOfText(const QString& text, float& value);
