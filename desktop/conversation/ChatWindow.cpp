#include "conversation/ChatWindow.h"

#include <QKeyEvent>

#include "conversation/InputGuard.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "shell/Windows.h"

using vexa::qt::Form;

ChatWindow::ChatWindow() {
  setObjectName(QStringLiteral("ChatWindow"));
  setWindowTitle(QStringLiteral("Vexa Chat"));
  DesignSize(this, 7800, 3300);
  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DesignGeometry(Text1, 8, 8, 480, 120);
  Text2 = new QPlainTextEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  DesignGeometry(Text2, 8, 136, 440, 70);
  Image1 = new PictureBox(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setText(QStringLiteral("x"));
  Image1->setAlignment(Qt::AlignCenter);
  DesignGeometry(Image1, 456, 136, 32, 32);
  connect(Image1, &PictureBox::Click, this, &ChatWindow::Image1_Click);
  Text2->installEventFilter(this);
  Form_Load();
}

void ChatWindow::Form_Load() { vexa::qt::RescaleToScreen(this); }

void ChatWindow::Image1_Click() {
  MainInterface& main = Form<MainInterface>();
  for (QWidget* w : std::initializer_list<QWidget*>{main.Picture2, main.Image5, main.Image6, main.Image7,
                                                    main.Text1, main.Text2})
    w->show();
  if (main.isVisible()) main.Text2->setFocus();
  main.Text2->setPlainText(Text2->toPlainText());
  main.Text1->setPlainText(Text1->toPlainText());
  Text2->clear();
  hide();
}

void ChatWindow::Text2_KeyUp(int, Qt::KeyboardModifiers) {
  if (RefuseTurnWhileOptionsShown()) return;
}

bool ChatWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text2 && event->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(event);
    Text2_KeyUp(k->key(), k->modifiers());
  }
  return QWidget::eventFilter(watched, event);
}
