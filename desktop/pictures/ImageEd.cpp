#include "pictures/ImageEd.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/helpers.h"
#include "common/shellhelpers.h"
#include "pictures/ImageShow.h"
#include "pictures/WordImageList.h"
#include "pictures/fotolia.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "state/SettingsState.h"
#include "state/WordImagesState.h"

using vexa::qt::Form;
using vexa::qt::TwipsToPixelsX;
using vexa::qt::TwipsToPixelsY;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QImage LoadPicture(const QString& relative) { return QImage(AppFile(relative)); }

// One matcher call: the candidates of the reply's phrases, one picked and
// shown.
bool MatchAndShow(QString& message, int phraseWords, int slotCount) {
  if (!FotoliaOn) Form<ImageShow>().ShowOverlay(false);
  if (!WordImagesOn) return false;
  Form<ImageShow>().setWindowTitle(QStringLiteral("ImageShow"));
  if (message.isEmpty()) return false;
  WordImageMatchCount = 0;
  QStringList words(slotCount);
  SplitWords(message, words);
  QStringList candidates;
  const bool passed = FindWordImageCandidates(WordImagesCfgText, words, phraseWords, candidates);
  WordImageMatchCount = int(candidates.size());
  QString name;
  if (WordImageMatchCount > 1) {
    vexa::qt::Randomize();
    const int k = int(WordImageMatchCount * double(vexa::qt::Rnd())) + 1;
    name = candidates[std::min(k, WordImageMatchCount) - 1];
  } else if (WordImageMatchCount == 1) {
    name = candidates.first();
  } else {
    return passed;
  }

  ImageShow& show = Form<ImageShow>();
  show.show();
  show.Image1->hide();
  const QImage picture = LoadPicture(QStringLiteral("WordImages\\") + name);
  // A picture that is gone or unreadable leaves the window as it was.
  if (!picture.isNull()) {
    show.ShowPicture(picture, ScaledWidthTwips(HimetricOf(picture.width()), HimetricOf(picture.height()), 5500), 0);
    if (WordImageMatchCount > 1) show.setWindowTitle(QString());
  }
  show.Image1->show();
  FocusInputBox();
  return passed;
}

}  // namespace

ImageEd::ImageEd() {
  setObjectName(QStringLiteral("ImageEd"));
  setWindowTitle(QStringLiteral("Image Editor"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);  // closing unloads it
  DesignSize(this, 560 * 15, 336 * 15);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(8.0);
  setFont(font);

  Check3 = new QCheckBox(QStringLiteral("Check3"), this);
  Check3->setObjectName(QStringLiteral("Check3"));
  DesignGeometry(Check3, 16, 14, 16, 16);  // too narrow for its caption: the label is drawn
  Check1 = new QCheckBox(QStringLiteral("Fotolia"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  DesignGeometry(Check1, 150, 14, 16, 16);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  DesignGeometry(List1, 16, 48, 170, 236);
  Image1 = new PictureBox(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  DesignGeometry(Image1, 200, 34, 0, 0);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  DesignGeometry(Text1, 16, 300, 420, 22);
  auto look = [this](const char* name, QColor face) {
    auto* p = new PictureBox(this);
    p->setObjectName(QLatin1String(name));
    QPixmap pm(96, 26);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(face);
    g.setPen(QColor(30, 20, 50));
    g.drawRoundedRect(QRectF(0.5, 0.5, 95, 25), 6, 6);
    g.setPen(Qt::white);
    g.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Save"));
    p->setPixmap(pm);
    return p;
  };
  Picture2 = look("Picture2", QColor(70, 30, 110));
  Picture2->hide();
  Picture3 = look("Picture3", QColor(120, 60, 170));
  Picture3->hide();
  Picture1 = new PictureBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(Picture3->pixmap());
  Picture1->setCursor(Qt::PointingHandCursor);
  DesignGeometry(Picture1, 446, 298, 96, 26);
  Command1 = new QPushButton(QStringLiteral("Command1"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->hide();

  connect(Check1, &QCheckBox::toggled, this, &ImageEd::Check1_Click);
  connect(Check3, &QCheckBox::toggled, this, &ImageEd::Check3_Click);
  connect(List1, &QListWidget::itemClicked, this, &ImageEd::List1_Click);
  connect(Picture1, &PictureBox::Click, this, &ImageEd::Picture1_Click);
  connect(Picture1, &PictureBox::MouseDown, this, &ImageEd::Picture1_MouseDown);
  connect(Picture1, &PictureBox::MouseUp, this, &ImageEd::Picture1_MouseUp);
  connect(Command1, &QPushButton::clicked, this, &ImageEd::Command1_Click);
  Form_Load();
}

void ImageEd::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleFixedToScreen(this); });
  bool unreadable = false;
  Tolerant([&unreadable] { unreadable = ReadWordImageList(); });
  Tolerant([this] {
    List1->clear();
    List1->addItems(WordImageFiles());
  });
  Tolerant([this] {
    WordImageSelected = List1->count() > 0 ? List1->item(0)->text() : QString();
    if (!WordImageSelected.isEmpty()) Preview(WordImageSelected);
  });
  Tolerant([this] { ShowKeywords(WordImageSelected); });
  Tolerant([this] {
    Check3->setChecked(WordImagesOn);
    Check1->setChecked(FotoliaOn);
  });
  // A list that cannot be written (or read) is told once the editor is on
  // the screen: the start loads it hidden, and a box about a window nobody
  // opened would puzzle.
  unsavedAtLoad_ = PruneAndWriteWordImageList(unreadable);
}

void ImageEd::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!unsavedAtLoad_) return;
  const QString message = *unsavedAtLoad_;
  unsavedAtLoad_.reset();
  // After the show, so the box stands over the editor rather than before it.
  QTimer::singleShot(0, this, [message] { vexa::qt::MsgBox(message, vexa::kMbOk | vexa::kMbIconError); });
}

void ImageEd::Preview(const QString& name) {
  Image1->hide();
  const QImage picture = LoadPicture(QStringLiteral("WordImages\\") + name);
  if (picture.isNull()) {
    Image1->clear();
    return;
  }
  // Half the picture in whole HIMETRIC units, as the preview always took it.
  const int halfHeight = HimetricOf(picture.height()) / 2, halfWidth = HimetricOf(picture.width()) / 2;
  double h = halfHeight, w = halfWidth;
  if (h > 3825) {
    w = w / (h / 3825);
    h = 3825;
  }
  Image1->setPixmap(QPixmap::fromImage(picture));
  Image1->resize(TwipsToPixelsX(w), TwipsToPixelsY(h));
  Image1->show();
}

void ImageEd::ShowKeywords(const QString& name) { Text1->setText(WordImageKeywords(WordImagesCfgText, name)); }

void ImageEd::List1_Click() {
  QListWidgetItem* item = List1->currentItem();
  if (!item) return;
  WordImageSelected = item->text();
  Preview(WordImageSelected);
  ShowKeywords(WordImageSelected);
}

void ImageEd::Picture1_Click() {
  // The keyword list cannot hold such a name: saving joins a run of blanks
  // and the first "=" ends a name, so the line would name no picture and the
  // next opening would drop it with its keywords.
  if (WordImageSelected.contains(QLatin1String("  ")) || WordImageSelected.contains(QLatin1Char('='))) {
    vexa::qt::MsgBox(QStringLiteral("The keywords of ") + WordImageSelected +
                     QStringLiteral(" cannot be kept: a picture's name may hold no \"=\" and no two blanks in a row. "
                                    "Please rename the picture."));
    return;
  }
  SaveWordImageLine(WordImagesCfgText, WordImageSelected, Text1->text());
  // A file that cannot be written is told; the saved text stays in memory,
  // and the next reply and the next save use it. A file that is there but
  // cannot be read is not written over: its keywords never reached memory.
  bool read = false;
  ReadWholeText(WordImagesCfgFile(), &read);
  if (!read && DataFileExists(WordImagesCfgFile())) {
    vexa::qt::MsgBox(ChangeNotWrittenText(WordImagesCfgFile()), vexa::kMbOk | vexa::kMbIconError);
    return;
  }
  SaveWholeTextOrSay(WordImagesCfgFile(), WordImagesCfgText + kCrLf);
}

void ImageEd::Picture1_MouseDown() { Picture1->setPixmap(Picture2->pixmap()); }
void ImageEd::Picture1_MouseUp() { Picture1->setPixmap(Picture3->pixmap()); }
void ImageEd::Check1_Click() { FotoliaOn = Check1->isChecked(); }
void ImageEd::Check3_Click() { WordImagesOn = Check3->isChecked(); }
void ImageEd::Command1_Click() { Form<fotolia>().show(); }

void ImageEd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(36, 22, 64));
  g.setColorAt(1, QColor(84, 40, 96));
  p.fillRect(rect(), g);
  p.setPen(QColor(240, 224, 255));
  const double fx = width() / 560.0, fy = height() / 336.0;
  const struct {
    const char* text;
    int x, y;
  } labels[] = {{"Word Images On", 36, 14}, {"Fotolia", 170, 14}, {"Pictures", 16, 32}, {"Keywords", 16, 284}};
  for (const auto& l : labels)
    p.drawText(QRectF(l.x * fx, l.y * fy, 140 * fx, 16 * fy), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(l.text));
}

bool ImageEd::WordImageShow3(QString& Message) { return MatchAndShow(Message, 3, 101); }

bool ImageEd::WordImageShow2(QString& Message) { return MatchAndShow(Message, 2, 81); }

void ImageEd::WordImageShow(QString& Message) {
  if (FotoliaOn) {
    Form<ImageShow>().ShowOverlay(true);
    GoFotoliaShow(Message);
    return;
  }
  MatchAndShow(Message, 1, 81);
}

bool ImageEd::IsPastTense(const QString& word) {
  if (word.size() < 3) return false;
  return word.endsWith(QLatin1String("ed"), Qt::CaseInsensitive) && word.size() > 3;
}

QString ImageEd::GetFotoliaWords(const QString& statement) {
  QStringList words(101);
  SplitWords(statement.toLower(), words);
  const QString trivial = TrivialWordsText1 + TrivialWordsText2 + TrivialWordsText3;
  QString query;
  for (const QString& w : words) {
    if (w.isEmpty()) break;
    if (trivial.contains(w + kCrLf, Qt::CaseInsensitive)) continue;
    if (IsPastTense(w) || w.size() < 2) continue;
    query += QString::fromLatin1(QUrl::toPercentEncoding(w)) + '+';
  }
  return query;
}

void ImageEd::GoFotoliaShow(const QString& message) {
  ImageShow& show = Form<ImageShow>();
  show.setWindowTitle(QStringLiteral("FotoliaShow"));
  bool found = false;
  try {
    found = Form<fotolia>().GetFotoliaImage(GetFotoliaWords(message));
    StockSiteLossTold = false;
  } catch (const StockTransferError&) {
    // Without a word the window goes on showing the last picture under the
    // stock caption, as if it were this reply's. Once, not after every reply;
    // after the reply's own steps, so it holds none of them up.
    if (!StockSiteLossTold) {
      StockSiteLossTold = true;
      const QString text = QStringLiteral("No stock photo can be shown: the stock-photo site ") + FotoliaHost +
                           QStringLiteral(" cannot be reached.");
      QTimer::singleShot(0, qApp, [text] { vexa::qt::MsgBox(text, vexa::kMbOk | vexa::kMbIconWarning); });
    }
    throw;
  }
  if (found) {
    show.show();
    show.Image1->hide();
    if (!show.Xpress1.LoadFile(AppFile(QStringLiteral("Data\\Fotolia\\") + FotoliaImageFile)))
      throw std::runtime_error("the stock picture cannot be loaded");
    const QImage& picture = show.Xpress1.Picture();
    const int w = picture.width() / 2, h = picture.height() / 2;
    show.ShowPicture(picture, h > 0 ? 5500.0 * w / h : 0, 5655);
  }
  show.Image1->show();
  FocusInputBox();
}
