// The colour picker: every way of picking a colour, what it applies and
// what it only previews.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "common/shellhelpers.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/kit3d.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/ClothingRecolour.h"
#include "scene3d/frmColorPicker.h"
#include "state/Scene3DState.h"
#include "state/tests/desktop_test.h"

namespace {

using vexa::qt::Form;

// Drives the colour picker with mouse and key events sent straight to its widgets, then reads its
// boxes, its preview colour and the global GirlBraColor. The fixture names "bra" as the part to
// colour and gives it an actor, so a colour that is applied shows up in GirlBraColor, while one
// only previewed stays inside the form. Colour numbers keep red in the lowest byte, then green,
// then blue. The last test looks at layout instead: overlapping controls and cut captions.
void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at = {1, 1}) {
  // Qt reports the buttons still held after the event, so a release carries none. A move names no
  // button of its own and shows the held one only in this set.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                Qt::NoModifier);
  // sendEvent delivers before it returns, so a test can check the result on its next line without
  // running an event loop.
  QCoreApplication::sendEvent(w, &e);
}
void Press(QWidget* w, Qt::MouseButton b, QPoint at = {1, 1}) { Mouse(w, QEvent::MouseButtonPress, b, at); }
void Release(QWidget* w, Qt::MouseButton b, QPoint at = {1, 1}) { Mouse(w, QEvent::MouseButtonRelease, b, at); }
void Drag(QWidget* w, QPoint at) { Mouse(w, QEvent::MouseMove, Qt::LeftButton, at); }

class PickerTest : public DesktopTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    savedApp_ = AppPath;
    // The slash at the end matters, as file names are joined to AppPath directly.
    AppPath = root_.path() + QStringLiteral("/");
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("3DMedia/Data")));
    GirlBraActor = scene_.CreateActor(QStringLiteral("bra"));
    ClothingPartName = QStringLiteral("bra");
  }
  void TearDown() override {
    // IfLoaded does not create the form, so a test that already closed it leaves nothing to unload
    // here.
    if (auto* w = vexa::qt::FormRegistry::IfLoaded<frmColorPicker>()) vexa::qt::FormRegistry::Unload(w);
    AppPath = savedApp_;
    // The actor was made by scene_, which is destroyed with the fixture, so the global must not
    // keep pointing at it.
    GirlBraActor = nullptr;
    ClothingPartName.clear();
  }
  static void Enter(QLineEdit* box, const QString& text) {
    box->setText(text);
    // Setting the text alone is not an entry; the Return key is what makes the picker take the
    // value.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(box, &press);
  }
  QTemporaryDir root_;
  QString savedApp_;
  kit3d::Scene scene_;
  vexa::qt::DialogRecorder dialogs_;
};

TEST_F(PickerTest, APaletteBoxIsTakenEverywhereAndApplied) {
  frmColorPicker& picker = Form<frmColorPicker>();
  EXPECT_EQ(picker.windowTitle(), QStringLiteral("Color Picker"));
  EXPECT_EQ(picker.LongBox->text(), QStringLiteral("12870716"));
  EXPECT_FALSE(picker.LongBox->isVisibleTo(&picker));
  ASSERT_EQ(picker.Palette.size(), 45u);
  EXPECT_EQ(QString::fromLatin1(frmColorPicker::kPalette[8]), QStringLiteral("#FF8000"));
  Press(picker.Palette[8], Qt::LeftButton);
  // #FF8000 is red 255, green 128, blue 0, so the number is 255 + 128 * 256 = 33023.
  EXPECT_EQ(picker.PreviewColour(), 33023);
  EXPECT_EQ(picker.LongBox->text(), QStringLiteral("33023"));
  EXPECT_EQ(picker.Text1->text(), QStringLiteral("255"));
  EXPECT_EQ(picker.Text2->text(), QStringLiteral("128"));
  EXPECT_EQ(picker.Text3->text(), QStringLiteral("0"));
  EXPECT_EQ(picker.HexBox->text(), QStringLiteral("#FF8000"));
  EXPECT_EQ(GirlBraColor, QStringLiteral("33023"));  // applied at the press
  // The ramp now runs over blue with red 255 and green 128.
  EXPECT_EQ(picker.Picture2->Picture().pixel(1, vexa::qt::TwipsToPixelsY(13 * 100)) & 0xFFFF00u, 0xFF8000u);

  // Cancel keeps what was applied.
  picker.Command2->click();
  // No event loop runs here, so the form's deferred deletion has to be flushed by hand. The picker
  // reference is dead afterwards, which is why the code below fetches the form anew.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<frmColorPicker>());
  EXPECT_EQ(GirlBraColor, QStringLiteral("33023"));

  // Closed by the window manager's own button, it is unloaded as by Cancel:
  // the next opening shows the design contents again.
  Form<frmColorPicker>().show();
  Press(Form<frmColorPicker>().Palette[5], Qt::LeftButton);  // #FF0000
  Form<frmColorPicker>().close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<frmColorPicker>());
  // Picking #FF0000 had set the green box to 0, so 255 here shows a newly built form and not the
  // closed one.
  EXPECT_EQ(Form<frmColorPicker>().Text2->text(), QStringLiteral("255"));
  EXPECT_EQ(GirlBraColor, QStringLiteral("255"));
}

TEST_F(PickerTest, TypedChannelsPreviewOnlyAndOkAppliesThem) {
  frmColorPicker& picker = Form<frmColorPicker>();
  Press(picker.Palette[5], Qt::LeftButton);  // #FF0000
  // These cover a value above the range, one below it, plain text, and words or exponents that a
  // number parser may accept. Each must leave the preview at the picked red, 255.
  for (const char* wrong : {"300", "-5", "abc", "nan", "inf", "1e38"}) {
    Enter(picker.Text2, QLatin1String(wrong));
    EXPECT_EQ(picker.Text2->text(), QStringLiteral("0")) << wrong;
    EXPECT_EQ(picker.PreviewColour(), 255) << wrong;
  }
  ASSERT_EQ(dialogs_.Of(QStringLiteral("box")).size(), 6u);
  EXPECT_EQ(dialogs_.Of(QStringLiteral("box"))[0].text, QStringLiteral("Number between 0 to 255 only!"));

  // An emptied box counts as 0 once another channel is entered, and shows it.
  picker.Text3->clear();
  Enter(picker.Text1, QStringLiteral("10"));
  EXPECT_EQ(picker.Text3->text(), QStringLiteral("0"));
  Enter(picker.Text3, QStringLiteral("255"));
  // Red 10, green 0 and blue 255 give 10 + 65536 * 255 = 16711690; the hex form puts red first,
  // hence #0A00FF.
  EXPECT_EQ(picker.PreviewColour(), 10 + 65536 * 255);
  EXPECT_EQ(picker.HexBox->text(), QStringLiteral("#0A00FF"));
  EXPECT_EQ(picker.LongBox->text(), QStringLiteral("255"));  // the typed colour is not a pick
  EXPECT_EQ(GirlBraColor, QStringLiteral("255"));            // nor applied

  picker.Command1->click();
  EXPECT_EQ(GirlBraColor, QString::number(10 + 65536 * 255));
  // LongTransfer keeps the 255 of the last pick, as LongBox does, while the hex and red values are
  // those of the typed colour.
  EXPECT_EQ(frmColorPicker::LongTransfer, 255);
  EXPECT_EQ(frmColorPicker::HexTransfer, QStringLiteral("#0A00FF"));
  EXPECT_EQ(frmColorPicker::RTransfer, 10);
}

TEST_F(PickerTest, TheColourFieldPreviewsWhileDraggedAndAppliesOnRelease) {
  frmColorPicker& picker = Form<frmColorPicker>();
  PickSurface* field = picker.Picture1;
  const QPoint topLeft(1, 1), lower(field->width() / 2, field->height() - 2);
  Press(field, Qt::LeftButton, topLeft);
  Drag(field, lower);
  EXPECT_EQ(picker.PreviewColour(), field->ColourAt(lower));
  EXPECT_TRUE(GirlBraColor.isEmpty());
  // The release is at the top left although the drag ended near the bottom, so the red expected
  // below proves that the colour comes from the point of release.
  Release(field, Qt::LeftButton, topLeft);
  const QColor red =
      QColor(picker.PreviewColour() & 255, (picker.PreviewColour() >> 8) & 255, picker.PreviewColour() >> 16);
  EXPECT_GT(red.red(), 240);  // the top left is red
  EXPECT_EQ(GirlBraColor, QString::number(picker.PreviewColour()));
  EXPECT_TRUE(field->HasMark());
  // Another button does nothing.
  const QString applied = GirlBraColor;
  Release(field, Qt::RightButton, lower);
  EXPECT_EQ(GirlBraColor, applied);

  // ">>" toggles the width.
  const int narrow = vexa::qt::TwipsToPixelsX(3315), wide = vexa::qt::TwipsToPixelsX(5490);
  // The form opens narrow, so the first click widens it and the second brings the first width
  // back.
  picker.Wider_Click();
  EXPECT_EQ(picker.frameGeometry().width(), wide);
  picker.Wider_Click();
  EXPECT_EQ(picker.frameGeometry().width(), narrow);
}

}  // namespace

namespace {

// What the window shows: no visible control covers another one and no
// caption is cut, so every caption and box can be read and reached.
TEST_F(PickerTest, NoShownControlCoversAnother) {
  frmColorPicker& picker = Form<frmColorPicker>();
  picker.show();
  QCoreApplication::processEvents();
  struct Shown {
    QString name;
    QRect at;
  };
  std::vector<Shown> shown;
  const QRect window = picker.rect();
  for (QWidget* w : picker.findChildren<QWidget*>()) {
    // Containers are skipped because they rightly enclose their children; only widgets without
    // child widgets are compared.
    if (!w->isVisibleTo(&picker) || !w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) continue;
    // Clipping to the window leaves the part a user can see, and the caption checks below measure
    // that part.
    const QRect at = QRect(w->mapTo(&picker, QPoint(0, 0)), w->size()) & window;
    if (at.isEmpty()) continue;  // placed beyond the edge on purpose
    const auto* label = qobject_cast<QLabel*>(w);
    if (label) {  // and no caption is cut
      const QSize text = QFontMetrics(label->font()).size(Qt::TextSingleLine, label->text());
      EXPECT_GE(at.width(), text.width()) << label->text().toStdString();
      EXPECT_GE(at.height(), text.height()) << label->text().toStdString();
    }
    shown.push_back({label ? label->text() : w->objectName() + QLatin1Char(' ') + w->metaObject()->className(), at});
  }
  // Without this floor, an empty or nearly empty list would let the pair check pass while proving
  // nothing.
  ASSERT_GT(shown.size(), 45u);
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i].at.intersects(shown[j].at))
          << shown[i].name.toStdString() << " and " << shown[j].name.toStdString();
}

}  // namespace
