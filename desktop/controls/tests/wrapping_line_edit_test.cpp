// The wrapping line box: what is set is read back unchanged, a sentence
// longer than the box wraps onto further rows, and typed or pasted line
// breaks never part the line.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "controls/WrappingLineEdit.h"
#include "qt/testing/qt_test_app.h"

namespace {

TEST(WrappingLineEdit, GivesBackWhatWasSetAndWrapsALongSentence) {
  WrappingLineEdit box;
  for (const QString& text : {QString(), QStringLiteral("Call mum, #3 at 50%"),
                              QString::fromUtf16(u"Tea\u00A0time \u2603 \U0001F600"), QStringLiteral("two\nlines")}) {
    box.setText(text);
    EXPECT_EQ(box.text(), text) << text.toStdString();
  }
  box.resize(200, 60);
  box.show();
  box.setText(QStringLiteral("Remember to water the plants on the balcony before the sun goes down tonight."));
  QCoreApplication::processEvents();
  EXPECT_GT(box.document()->firstBlock().layout()->lineCount(), 1);
}

TEST(WrappingLineEdit, TypedAndPastedLineBreaksKeepOneLine) {
  WrappingLineEdit box;
  box.setText(QStringLiteral("Feed"));
  box.moveCursor(QTextCursor::End);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(&box, &enter);
  EXPECT_FALSE(enter.isAccepted());  // left to the window
  QApplication::clipboard()->setText(QStringLiteral(" the\r\ncat\nnow"));
  box.paste();
  EXPECT_EQ(box.text(), QStringLiteral("Feed the cat now"));
}

}  // namespace
