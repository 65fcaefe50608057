#include "activities/VexaNews.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>

#include <stdexcept>
#include <utility>

#include "activities/ActivitySettings.h"
#include "activities/clsXMLWeb.h"
#include "base/textfile.h"
#include "common/SubsystemLog.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/helpers.h"
#include "common/shellhelpers.h"
#include "controls/PaintedWindow.h"
#include "head3d/Head3D.h"
#include "head3d/Main3d.h"
#include "head3d/Options3D.h"
#include "head3d/SubMind.h"
#include "head3d/View3D.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/SceneState.h"
#include "state/View3DState.h"

using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

constexpr int kWidth = 708, kHeight = 400, kNarrowWidthTwips = 7455, kHeadWidthTwips = 13590;

struct Face {
  int x;
  const char* caption;
};
constexpr int kFaceTop = 168, kFaceWidth = 112, kFaceHeight = 26;
constexpr Face kFaces[4] = {{10, "Pause"}, {128, "Stop"}, {246, "Browser"}, {364, "3D Options"}};
const QColor kFaceColour(40, 70, 140);

struct Feed {
  const char* title;
  const char* path;
};
constexpr Feed kFeeds[15] = {
    {"CNN - Latest News", "/rss/cnn_latest.rss"},
    {"CNN - Top Stories", "/rss/edition.rss"},
    {"CNN - World", "/rss/edition_world.rss"},
    {"CNN - Americas", "/rss/edition_americas.rss"},
    {"CNN - Middle East", "/rss/edition_meast.rss"},
    {"CNN - Asia", "/rss/edition_asia.rss"},
    {"CNN - Europe", "/rss/edition_europe.rss"},
    {"CNN - Africa", "/rss/edition_africa.rss"},
    {"CNN - US", "/rss/edition_us.rss"},
    {"CNN - Business", "/rss/edition_business.rss"},
    {"CNN - Technology", "/rss/edition_technology.rss"},
    {"CNN - Entertainment", "/rss/edition_entertainment.rss"},
    {"CNN - World Sport", "/rss/edition_sport.rss"},
    {"CNN - Football", "/rss/edition_football.rss"},
    {"CNN - Travel", "/rss/edition_travel.rss"},
};

// The old string functions, 1-based, failing where they failed: a search
// from a position below 1, or a piece of negative length, is an error.
struct BrokenText : std::runtime_error {
  BrokenText() : std::runtime_error("the text breaks off") {}
};
qsizetype InStr(qsizetype start, const QString& text, const QString& marker) {
  if (start < 1) throw BrokenText();
  const qsizetype i = text.indexOf(marker, start - 1);
  return i < 0 ? 0 : i + 1;
}
QString Mid(const QString& text, qsizetype start, qsizetype length) {
  if (start < 1 || length < 0) throw BrokenText();
  return text.mid(start - 1, length);
}
QString Mid(const QString& text, qsizetype start) {
  if (start < 1) throw BrokenText();
  return text.mid(start - 1);
}

// InStr of one marker for starts that only move forward, as a feed's walk
// asks: a place found at or after the start (or none found) answers every
// later start up to it, so a long feed is searched once, not once an item.
class ForwardSearch {
 public:
  ForwardSearch(const QString& text, QString marker) : text_(text), marker_(std::move(marker)) {}
  qsizetype At(qsizetype start) {
    if (start < 1) throw BrokenText();
    if (searchedFrom_ == 0 || start < searchedFrom_ || (found_ != 0 && found_ < start)) {
      found_ = InStr(start, text_, marker_);
      searchedFrom_ = start;
    }
    return found_;
  }

 private:
  const QString& text_;
  const QString marker_;
  qsizetype searchedFrom_ = 0;  // 0: not searched yet
  qsizetype found_ = 0;
};

// A title or link of a feed: a piece longer than any title or address
// breaks the feed off like a missing marker, so that a feed of a few
// thousand open titles cannot fill the memory with copies of itself.
constexpr qsizetype kMaxFeedField = 4096;
QString Field(const QString& text, qsizetype start, qsizetype length) {
  if (length > kMaxFeedField) throw BrokenText();
  return Mid(text, start, length);
}

QPixmap FaceLook(QColor colour, const char* caption) {
  QPixmap pm(kFaceWidth, kFaceHeight);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  PaintButtonFace(p, QRectF(0, 0, kFaceWidth, kFaceHeight), colour, QLatin1String(caption));
  return pm;
}

QPixmap DefaultArticlePicture() {
  QPixmap pm(243, 171);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 171);
  g.setColorAt(0, QColor(30, 50, 110));
  g.setColorAt(1, QColor(10, 20, 50));
  p.fillRect(pm.rect(), g);
  p.setPen(QPen(QColor(230, 200, 90), 3));
  p.drawRoundedRect(QRectF(12, 12, 219, 147), 10, 10);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(40);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("NEWS"));
  return pm;
}

// Named HTML entities a page commonly uses; others stay as written.
const QHash<QString, QString>& Entities() {
  static const QHash<QString, QString> e = {
      {"amp", "&"},
      {"lt", "<"},
      {"gt", ">"},
      {"quot", "\""},
      {"apos", "'"},
      {"nbsp", " "},
      {"mdash", QStringLiteral("\u2014")},
      {"ndash", QStringLiteral("\u2013")},
      {"lsquo", QStringLiteral("\u2018")},
      {"rsquo", QStringLiteral("\u2019")},
      {"ldquo", QStringLiteral("\u201C")},
      {"rdquo", QStringLiteral("\u201D")},
      {"hellip", QStringLiteral("\u2026")},
      {"copy", QStringLiteral("\u00A9")},
      {"reg", QStringLiteral("\u00AE")},
      {"trade", QStringLiteral("\u2122")},
      {"eacute", QStringLiteral("\u00E9")},
  };
  return e;
}

QString DecodeEntities(const QString& text) {
  static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
  QString out;
  qsizetype last = 0;
  for (auto it = entity.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(last, m.capturedStart() - last);
    const QString name = m.captured(1);
    QString value;
    if (name.startsWith(QLatin1Char('#'))) {
      bool ok = false;
      const uint code = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
                            ? name.mid(2).toUInt(&ok, 16)
                            : name.mid(1).toUInt(&ok, 10);
      if (ok && code > 0 && code <= 0x10FFFF) {
        const char32_t c = code == 0xA0 ? U' ' : char32_t(code);
        value = QString::fromUcs4(&c, 1);
      }
    } else {
      value = Entities().value(name);
    }
    out += value.isNull() ? m.captured(0) : value;
    last = m.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

// The page without its comments and the elements whose content shows no
// text (scripts, styles, the head). One left open stays as written, and
// once one kind has no end, its later openings are not looked for again: a
// page of many open scripts is walked once.
QString WithoutHiddenParts(const QString& html) {
  QStringList kinds = {QStringLiteral("!--"),  QStringLiteral("script"),   QStringLiteral("style"),
                       QStringLiteral("head"), QStringLiteral("noscript"), QStringLiteral("template")};
  // An element's opening needs its ">", so none starts past the last one.
  const QString openings = html.left(html.lastIndexOf(QLatin1Char('>')) + 1);
  QRegularExpression opening;
  auto lookFor = [&] {
    QStringList alternatives;
    for (const QString& kind : kinds)
      alternatives << (kind == QLatin1String("!--") ? QStringLiteral("<(!--)")
                                                    : QStringLiteral("<(") + kind + QStringLiteral(")\\b[^>]*>"));
    opening = QRegularExpression(alternatives.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
  };
  lookFor();
  QString out;
  qsizetype kept = 0, from = 0;
  while (!kinds.isEmpty()) {
    const QRegularExpressionMatch m = opening.match(openings, from);
    if (!m.hasMatch()) break;
    QString kind;
    for (int i = 1; i <= m.lastCapturedIndex() && kind.isEmpty(); ++i) kind = m.captured(i).toLower();
    qsizetype end = -1;
    if (kind == QLatin1String("!--")) {
      const qsizetype close = html.indexOf(QLatin1String("-->"), m.capturedEnd());
      if (close >= 0) end = close + 3;
    } else {
      const QRegularExpression closing(QStringLiteral("</") + kind + QStringLiteral("\\s*>"),
                                       QRegularExpression::CaseInsensitiveOption);
      const QRegularExpressionMatch c = closing.match(html, m.capturedEnd());
      if (c.hasMatch()) end = c.capturedEnd();
    }
    if (end < 0) {
      kinds.removeAll(kind);
      lookFor();
      from = m.capturedStart() + 1;
      continue;
    }
    out += QStringView(html).mid(kept, m.capturedStart() - kept);
    kept = from = end;
  }
  out += QStringView(html).mid(kept);
  return out;
}

}  // namespace

void ParseNewsFeed(const QString& rss, QStringList& entries) {
  ForwardSearch title(rss, QStringLiteral("<title>")), titleEnd(rss, QStringLiteral("</title>")),
      linkAt(rss, QStringLiteral("<link>")), linkEnd(rss, QStringLiteral("</link>")),
      dateAt(rss, QStringLiteral("<pubDate>")), dateEnd(rss, QStringLiteral("</pubDate>")),
      comma(rss, QStringLiteral(", "));
  qsizetype s = 1;
  int k = 0;
  for (;;) {
    const qsizetype p = title.At(s);
    if (p == 0) return;
    const qsizetype t = p + 7;
    QString text = Field(rss, t, titleEnd.At(t) - t);
    const qsizetype linkStart = linkAt.At(t) + 6;
    const qsizetype linkLength = linkEnd.At(t) - linkStart;
    const qsizetype dateStart = dateAt.At(t) + 9;
    const qsizetype dateLength = dateEnd.At(t) - dateStart;
    if (dateStart < 1 || dateLength < 0) throw BrokenText();
    text.remove(QStringLiteral("<![CDATA["));
    text.remove(QStringLiteral("]]>"));
    if (text.size() > 5) {
      if (k >= kNewsSlots) throw std::out_of_range("more items than the feed table holds");
      // A link given as character data, as a title may be, is the address
      // inside its markers.
      QString link = Field(rss, linkStart, linkLength);
      link.remove(QStringLiteral("<![CDATA["));
      link.remove(QStringLiteral("]]>"));
      NewsLinks[k] = link.trimmed();
      if (k >= 2) {
        // The six characters after the date's first ", ", or from its
        // second character when it holds none.
        const QStringView date = QStringView(rss).mid(dateStart - 1, dateLength);
        const qsizetype c = comma.At(dateStart);
        const qsizetype from = c > 0 && c + 2 <= dateStart + dateLength ? c - dateStart + 3 : 2;
        entries << date.mid(from - 1, 6).toString() + QLatin1Char(' ') + text;
      }
      ++k;
    } else if (linkStart < 1 || linkLength < 0) {
      throw BrokenText();
    }
    s = p + 10;
  }
}

QString HtmlToPlainText(const QString& html) {
  const QString h = WithoutHiddenParts(html);
  static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*([a-zA-Z][a-zA-Z0-9]*)[^>]*>"));
  static const QStringList paragraphs = {"p",          "h1",  "h2",    "h3", "h4", "h5", "h6",
                                         "blockquote", "pre", "table", "ul", "ol", "dl", "hr"};
  static const QStringList lines = {"div",    "li",      "tr",      "dt",     "dd",    "section", "article",
                                    "header", "footer",  "nav",     "form",   "aside", "figure",  "figcaption",
                                    "main",   "address", "caption", "center", "title"};
  QString out;
  int pendingBreak = 0;  // 1: a line end, 2: an empty line, before the next text
  auto addText = [&](QStringView raw) {
    QString text = DecodeEntities(raw.toString());
    text.replace(QRegularExpression(QStringLiteral("[ \\t\\r\\n\\f]+")), QStringLiteral(" "));
    if (text.isEmpty()) return;
    const bool atLineStart = out.isEmpty() || out.endsWith(QLatin1String("\r\n")) || pendingBreak > 0;
    if (atLineStart) {
      while (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
      if (text.isEmpty()) return;
    }
    if (pendingBreak > 0 && !out.isEmpty()) {
      while (out.endsWith(QLatin1Char(' '))) out.chop(1);
      while (out.endsWith(QLatin1String("\r\n")) && pendingBreak > 0) --pendingBreak;
      for (int i = 0; i < pendingBreak; ++i) out += QStringLiteral("\r\n");
    } else if (out.endsWith(QLatin1Char(' ')) && text.startsWith(QLatin1Char(' '))) {
      text.remove(0, 1);
    }
    pendingBreak = 0;
    out += text;
  };
  qsizetype last = 0;
  // A tag ends at a ">": past the last one there is only text, and a "<"
  // there is not tried against the whole rest of the page each time.
  for (auto it = tag.globalMatch(h.left(h.lastIndexOf(QLatin1Char('>')) + 1)); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    addText(QStringView(h).mid(last, m.capturedStart() - last));
    last = m.capturedEnd();
    const QString name = m.captured(2).toLower();
    if (name == QLatin1String("br")) {
      while (out.endsWith(QLatin1Char(' '))) out.chop(1);
      for (int i = 0; i < pendingBreak; ++i) out += QStringLiteral("\r\n");
      pendingBreak = 0;
      out += QStringLiteral("\r\n");
    } else if (paragraphs.contains(name)) {
      pendingBreak = std::max(pendingBreak, 2);
    } else if (lines.contains(name)) {
      pendingBreak = std::max(pendingBreak, 1);
    }
  }
  addText(QStringView(h).mid(last));
  while (out.endsWith(QLatin1Char(' '))) out.chop(1);
  return out;
}

VexaNews::VexaNews() {
  Picture0 = SetUpPaintedDialog(this, "VexaNews", "VexaNews", {kWidth, kHeight});
  setAttribute(Qt::WA_DeleteOnClose);
  auto box = [this](const char* name, bool visible) {
    auto* p = new PictureBox(Picture0);
    p->setObjectName(QLatin1String(name));
    p->setVisible(visible);
    return p;
  };
  List2 = new QListWidget(Picture0);
  List2->setObjectName(QStringLiteral("List2"));
  DesignGeometry(List2, 10, 10, 230, 150);
  List1 = new QListWidget(Picture0);
  List1->setObjectName(QStringLiteral("List1"));
  DesignGeometry(List1, 10, 202, 477, 188);
  QFont arial(QStringLiteral("Liberation Sans"));
  arial.setPointSizeF(9.75);
  arial.setBold(true);
  List1->setFont(arial);
  Image4 = box("Image4", true);
  Image4->setScaledContents(true);
  DesignGeometry(Image4, 250, 10, 237, 150);
  Image1 = NewHotSpot(Picture0, "Image1", kFaces[0].x, kFaceTop, kFaceWidth, kFaceHeight);
  Image1->setToolTip(QStringLiteral("Pause/Resume Vexa from reading the News."));
  Image2 = NewHotSpot(Picture0, "Image2", kFaces[1].x, kFaceTop, kFaceWidth, kFaceHeight);
  Image2->setToolTip(QStringLiteral("Stop Vexa from reading the News"));
  Image3 = NewHotSpot(Picture0, "Image3", kFaces[2].x, kFaceTop, kFaceWidth, kFaceHeight);
  Image3->setToolTip(QStringLiteral("Launch the article with your internet browser. ie: Internet Explorer"));
  Image6 = NewHotSpot(Picture0, "Image6", kFaces[3].x, kFaceTop, kFaceWidth, kFaceHeight);
  Image5 = NewHotSpot(Picture0, "Image5", 500, 370, 60, 20);
  Image5->setToolTip(QStringLiteral("Open/Close the 3D Avatar News"));
  Image5->hide();
  Image5->setEnabled(false);
  const QColor pressed = kFaceColour.lighter(160);
  Picture1 = box("Picture1", false);
  Picture1->setPixmap(FaceLook(QColor(170, 40, 40), "Paused"));
  Picture2 = box("Picture2", false);
  Picture2->setPixmap(FaceLook(pressed, kFaces[1].caption));
  Picture3 = box("Picture3", false);
  Picture3->setPixmap(FaceLook(pressed, kFaces[2].caption));
  Picture6 = box("Picture6", false);
  Picture6->setPixmap(FaceLook(pressed, "3D"));
  Picture7 = box("Picture7", false);
  Picture7->setPixmap(FaceLook(pressed, kFaces[3].caption));
  Picture4 = box("Picture4", false);
  Picture4->setPixmap(DefaultArticlePicture());
  for (PictureBox* b : {Image1, Image2, Image3, Image6}) b->setScaledContents(true);
  Picture5 = box("Picture5", true);
  Picture5->setAutoFillBackground(true);
  QPalette white = Picture5->palette();
  white.setColor(QPalette::Window, Qt::white);
  Picture5->setPalette(white);
  DesignGeometry(Picture5, 500, 10, 200, 350);
  Text1 = new QPlainTextEdit(Picture0);
  Text1->setObjectName(QStringLiteral("Text1"));
  DesignGeometry(Text1, 10, kHeight + 20, 477, 60);
  Image4->setPixmap(Picture4->pixmap());
  // Article links often lead on to the story's own address.
  Inet1.FollowRedirects = true;

  connect(List2, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) List2_Click();
  });
  connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
  connect(List1, &QListWidget::itemActivated, this, [this] { List1_Click(); });
  connect(&TimeOutTimer, &vexa::qt::Timer::Tick, this, &VexaNews::TimeOutTimer_Timer);
  connect(Image1, &PictureBox::Click, this, &VexaNews::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &VexaNews::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &VexaNews::Image3_Click);
  connect(Image5, &PictureBox::Click, this, &VexaNews::Image5_Click);
  connect(Image6, &PictureBox::Click, this, &VexaNews::Image6_Click);
  // Pressed looks: the face under the pointer while the button is held.
  const std::pair<PictureBox*, PictureBox*> looks[] = {
      {Image2, Picture2}, {Image3, Picture3}, {Image5, Picture6}, {Image6, Picture7}};
  for (const auto& [button, look] : looks) {
    connect(button, &PictureBox::MouseDown, this, [b = button, l = look] { b->setPixmap(l->pixmap()); });
    connect(button, &PictureBox::MouseUp, this, [b = button] { b->setPixmap(QPixmap()); });
  }
  Form_Load();
}

void VexaNews::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleFixedToScreen(this); });
  Tolerant([this] {
    Picture0->setPixmap(PaintedBackground(Picture0->size(), {kWidth, kHeight}, QColor(255, 255, 255),
                                          QColor(226, 232, 244), QColor(20, 40, 90), [](QPainter& p) {
                                            for (const Face& f : kFaces)
                                              PaintButtonFace(p, QRectF(f.x, kFaceTop, kFaceWidth, kFaceHeight),
                                                              kFaceColour, QLatin1String(f.caption));
                                          }));
  });
  PopulateFeeds();
  // No feed is chosen until the user picks one: the list's first focus
  // would otherwise pick the first feed and fetch it unasked.
  List2->setCurrentIndex(QModelIndex());
}

void VexaNews::PopulateFeeds() {
  const QString host = NewsFeedHost.trimmed().isEmpty() ? kDefaultNewsFeedHost : NewsFeedHost.trimmed();
  for (int i = 0; i < 15; ++i) {
    List2->addItem(QLatin1String(kFeeds[i].title));
    NewsFeedUrls[i] = QStringLiteral("http://") + host + QLatin1String(kFeeds[i].path);
  }
}

void VexaNews::List2_Click() {
  // The download handles events: a click on another feed while one is on
  // its way is not taken, and the list goes on marking the feed whose
  // articles are coming.
  if (feedBusy_) {
    const auto markFetched = [this] {
      const QSignalBlocker quiet(List2);
      List2->setCurrentRow(fetchingRow_);
    };
    markFetched();
    // A mouse press moves the current row first and selects the clicked row
    // only after this handler: mark the fetched feed again once the press
    // is through, or the list would highlight a feed that was never fetched.
    QTimer::singleShot(0, List2, markFetched);
    return;
  }
  List1->clear();
  const int row = List2->currentRow();
  if (row < 0 || row >= kNewsSlots) return;
  const Waiting waiting(this);
  feedBusy_ = true;
  fetchingRow_ = row;
  QStringList entries;
  QString rss;
  try {
    clsXMLWeb web;
    rss = web.GetDataAsString(NewsFeedUrls[row]);
  } catch (const XMLWebTooLarge&) {
    // The connection is fine: the feed is what cannot be taken.
    feedBusy_ = false;
    vexa::qt::MsgBox(
        QStringLiteral("The news feed could not be read: it is larger than %1 MB.").arg(clsXMLWeb().MaxBytes >> 20),
        vexa::kMbIconWarning, QStringLiteral("VexaNews"));
    return;
  } catch (const std::exception& e) {
    feedBusy_ = false;
    vexa::qt::MsgBox(QStringLiteral("The news feed could not be fetched (") + QString::fromUtf8(e.what()) +
                         QStringLiteral("). Please check your internet connection and try again."),
                     vexa::kMbIconWarning, QStringLiteral("VexaNews"));
    return;
  }
  feedBusy_ = false;
  try {
    ParseNewsFeed(rss, entries);
  } catch (const std::exception& e) {
    // The feed breaks off without a message: what was listed stays listed.
    qCWarning(SubsystemLog(__FILE__)) << "the feed" << NewsFeedUrls[row] << "breaks off after" << entries.size()
                                      << "articles:" << e.what();
    List1->addItems(entries);
    return;
  }
  List1->addItems(entries);
  const QString title = List2->currentItem() ? List2->currentItem()->text() : QString();
  if (title.contains(QLatin1String("CNN"))) RefferingNetwork = QStringLiteral("CNN");
  if (title.contains(QLatin1String("BBC"))) RefferingNetwork = QStringLiteral("BBC");
}

void VexaNews::List1_Click() {
  // An article or its picture on its way: the click is not taken, and the
  // list goes on marking the article being read (a mouse press selects the
  // clicked row after this handler, hence the second marking).
  if (Inet1.Busy()) {
    const auto markRead = [this] { List1->setCurrentRow(readingRow_); };
    markRead();
    QTimer::singleShot(0, List1, markRead);
    return;
  }
  readingRow_ = List1->currentRow();
  const Waiting waiting(this);
  StopNewsReading();
  TimeOutTimer.SetEnabled(true);
  CurrentSpeaker = AutoChatOn ? QStringLiteral("User") : QStringLiteral("Vexa");
  if (RefferingNetwork == QLatin1String("CNN"))
    ReadCnnArticle();
  else if (RefferingNetwork == QLatin1String("BBC"))
    ReadBbcArticle();
}

QString VexaNews::NewsFolder() const { return AppFile(QStringLiteral("Data\\News")); }

void VexaNews::ShowDefaultPicture() { Image4->setPixmap(Picture4->pixmap()); }

void VexaNews::Publish() {
  TimeOutTicks = 0;
  TimeOutTimer.SetEnabled(false);
  MainInterface& main = Form<MainInterface>();
  main.PublishOutMessage();
  main.SpeakOutMessage();
  // The end of the reading's speech ends the reading: the picture goes back
  // to its rest.
  if (NewsReading) {
    NewsReading = false;
    if (VexaNews* news = FormRegistry::IfLoaded<VexaNews>()) news->ShowDefaultPicture();
  }
}

void VexaNews::Fallback() {
  BotMessage = QStringLiteral("Special article. Use the BROWSER button.");
  Publish();
}

void VexaNews::ReadCnnArticle() {
  UserBusy = true;
  NewsReading = true;
  try {
    CurrentRSSLink = NewsLinks[std::clamp(readingRow_ + 2, 0, kNewsSlots - 1)];
    const QString raw = Inet1.OpenURL(CurrentRSSLink);
    const QString plain = CleanHTML(raw);
    Text1->setPlainText(CurrentRSSLink);
    ShowDefaultPicture();
    const qsizetype p = InStr(1, plain, QStringLiteral("(CNN)"));
    if (p == 0) {
      Fallback();
      return;
    }
    QString lead = Mid(plain, p + 5, InStr(p, plain, QStringLiteral("\r\n\r\n")) - (p + 5));
    lead.replace(QLatin1String("\r\n"), QLatin1String(" "));
    QString address;
    qsizetype key = InStr(1, raw, QStringLiteral("xsmall="));
    if (key == 0) key = InStr(1, raw, QStringLiteral("\"small\":"));
    if (key > 0) {
      const qsizetype slashes = InStr(key, raw, QStringLiteral("//"));
      const qsizetype jpg = InStr(slashes, raw, QStringLiteral(".jpg"));
      address = Mid(raw, slashes + 2, jpg + 4 - (slashes + 2));
    }
    if (!address.isEmpty() && address.size() <= 200) {
      Text1->setPlainText(address);
      // A picture that did not arrive in the work file leaves the default
      // picture up: the file then holds an earlier article's.
      if (DownloadNewsImage(address)) {
        if (!Xpress1.LoadFile(NewsFolder() + QStringLiteral("/tempnewsimage.jpg"))) throw BrokenText();
        Image4->setPixmap(QPixmap::fromImage(Xpress1.Picture()));
      }
    }
    BotMessage = CleanTextForSpeech(lead);
  } catch (const std::exception& e) {
    qCWarning(SubsystemLog(__FILE__)) << "the article" << CurrentRSSLink << "was not read:" << e.what();
    Fallback();
    return;
  }
  Publish();
}

void VexaNews::ReadBbcArticle() {
  UserBusy = true;
  NewsReading = true;
  try {
    CurrentRSSLink = NewsLinks[std::clamp(readingRow_ + 2, 0, kNewsSlots - 1)];
    const QString raw = Inet1.OpenURL(CurrentRSSLink);
    qsizetype a = InStr(1, raw, QStringLiteral("\"story-body\""));
    if (a == 0) a = InStr(1, raw, QStringLiteral("\"storybody\""));
    const qsizetype e1 = InStr(1, raw, QStringLiteral("(Required) Name"));
    const qsizetype e2 = InStr(1, raw, QStringLiteral("Bookmark with"));
    const qsizetype end = e1 > 0 ? e1 : e2;
    QString part;
    if (end > 0) part = Mid(raw, a, end - a);
    QString story = part.isEmpty() ? QString() : CleanHTML(part);
    story.remove(QStringLiteral("\"story-body\""));
    story.remove(QStringLiteral("\"storybody\""));
    story.remove(QLatin1Char('>'));
    MainInterface& main = Form<MainInterface>();
    bool pictureShown = false;
    if (a > 0) {
      const qsizetype i = InStr(a, raw, QStringLiteral("img src=")) + 9;
      if (i <= e2 || i <= e1) {
        const QString address = Mid(raw, i, InStr(i, raw, QStringLiteral(".jpg")) + 4 - i);
        // As an article without a picture when its picture did not arrive in
        // the work file, which then holds an earlier article's.
        if (DownloadNewsImage(address)) {
          if (!Xpress1.LoadFile(NewsFolder() + QStringLiteral("/tempnewsimage.jpg"))) throw BrokenText();
          Image4->setPixmap(QPixmap::fromImage(Xpress1.Picture()));
          Xpress1.Resize(2, 243, 171);
          main.SetNewsPicture(Xpress1.Picture());
          main.SetNewsPictureShown(true);
          pictureShown = true;
        }
      }
    }
    if (!pictureShown) {
      ShowDefaultPicture();
      Xpress1.SetPicture(Picture4->pixmap().toImage());
      Xpress1.Resize(2, 243, 171);
      main.SetNewsPicture(Xpress1.Picture());
    }
    const QListWidgetItem* read = List1->item(readingRow_);
    const QString entry = read ? read->text() : QString();
    const qsizetype first = InStr(1, entry, QStringLiteral(" "));
    const QString title = Mid(entry, InStr(first + 1, entry, QStringLiteral(" ")) + 1);
    BotMessage = title + QStringLiteral("\r\n\r\n") + story;
  } catch (const std::exception& e) {
    qCWarning(SubsystemLog(__FILE__)) << "the article" << CurrentRSSLink << "was not read:" << e.what();
    Fallback();
    return;
  }
  Publish();
}

bool VexaNews::DownloadNewsImage(const QString& address) {
  const QString folder = NewsFolder();
  Tolerant([&] {
    if (!FolderExists(folder)) QDir().mkpath(folder);
  });
  // The file's extension comes from the address, so it may name nothing but
  // a file in this folder.
  QString extension = address.right(3);
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,3}$"));
  if (!plain.match(extension).hasMatch()) extension = QStringLiteral("img");
  const QString download = folder + QStringLiteral("/tempnewsimage.") + extension;
  bool fetched = false;
  Tolerant([&] {
    // An address without a scheme is fetched over HTTP, also a
    // protocol-relative one ("//host/path").
    const QString url = address.contains(QLatin1String("://"))    ? address
                        : address.startsWith(QLatin1String("//")) ? QStringLiteral("http:") + address
                                                                  : QStringLiteral("http://") + address;
    const QByteArray bytes = Inet1.Fetch(url);
    fetched = vexa::AtomicSave(download.toStdString(), bytes.toStdString());
  });
  if (!fetched) return false;
  if (extension.contains(QLatin1String("jpg"), Qt::CaseInsensitive)) return true;
  bool converted = false;
  Tolerant([&] {
    vexa::qt::ImagingControl convert;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    converted = convert.LoadFile(download) && convert.Picture().save(&buffer, "JPG") &&
                vexa::AtomicSave((folder + QStringLiteral("/tempnewsimage.jpg")).toStdString(), jpeg.toStdString());
  });
  return converted;
}

void VexaNews::RestMouth() {
  Tolerant([] { Form<MainInterface>().ShowLayerFrame(MainInterface::Layer::CompanionMouth, "VMT", Smiling ? 23 : 1); });
}

void VexaNews::StopNewsReading() {
  UserBusy = true;
  // A blank spoken with purge cuts off what the voice is saying.
  Form<MainInterface>().SilenceVoices();
  RestMouth();
  Tolerant([] { Head3D().SetMorph(QStringLiteral("Face1Ahh"), 0); });
  Tolerant([] { Head3D().SetMorph(QStringLiteral("Face1Ooh"), 0); });
  ShowDefaultPicture();
  Tolerant([this] {
    Xpress1.SetPicture(Picture4->pixmap().toImage());
    Xpress1.Resize(2, 243, 171);
    Form<MainInterface>().SetNewsPicture(Xpress1.Picture());
  });
}

void VexaNews::TimeOutTimer_Timer() {
  ++TimeOutTicks;
  if (TimeOutTicks < 15) return;
  BotMessage = QStringLiteral("GET News has timed out.");
  MainInterface& main = Form<MainInterface>();
  main.PublishOutMessage();
  main.SpeakOutMessage();
  TimeOutTimer.SetEnabled(false);
  TimeOutTicks = 0;
}

void VexaNews::Image1_Click() {
  MainInterface& main = Form<MainInterface>();
  if (NewsPaused) {
    Image1->setPixmap(QPixmap());
    main.ResumeVoices();
    NewsPaused = false;
  } else {
    Image1->setPixmap(Picture1->pixmap());
    main.PauseVoices();
    RestMouth();
    NewsPaused = true;
  }
}

void VexaNews::Image2_Click() { StopNewsReading(); }

void VexaNews::Image3_Click() {
  if (!CurrentRSSLink.isEmpty())
    OpenInBrowser(CurrentRSSLink, LinkSource::Outside);
  else
    vexa::qt::MsgBox(QStringLiteral("You need to select a news article please."));
}

void VexaNews::Image5_Click() {
  if (!AppReady) return;
  if (!News3DOpen) {
    News3DOpen = true;
    if (View3DStarted) setFixedWidth(vexa::qt::TwipsToPixelsX(kHeadWidthTwips));
    View3DMode = QStringLiteral("news");
    Render3DRunning = true;
    Start3DView();
    setFixedWidth(vexa::qt::TwipsToPixelsX(kHeadWidthTwips));
    Run3DRenderLoop();
  } else {
    News3DOpen = false;
    if (!IsShown<Main3d>() && !IsShown<SubMind>()) Render3DRunning = false;
    setFixedWidth(vexa::qt::TwipsToPixelsX(kNarrowWidthTwips));
  }
}

void VexaNews::Image6_Click() {
  Options3D& options = Form<Options3D>();
  options.show();
  options.raise();
}

void VexaNews::Form_QueryUnload() {
  if (MainInterface* main = FormRegistry::IfLoaded<MainInterface>()) main->SetNewsPictureShown(false);
}

void VexaNews::Form_Unload() {
  if (!IsShown<Main3d>() && !IsShown<SubMind>()) Render3DRunning = false;
}

VexaNews::Waiting::Waiting(VexaNews* news) : news_(news) { ++news_->waiting_; }

VexaNews::Waiting::~Waiting() {
  if (--news_->waiting_ > 0 || !news_->closePending_) return;
  news_->closePending_ = false;
  news_->close();
}

void VexaNews::closeEvent(QCloseEvent* e) {
  // The pause belongs to this window: closed, nothing could resume the
  // voice, and the reading and every later line would wait for it for good.
  if (NewsPaused) Image1_Click();
  // A handler of this window still waits for a transfer or the voice: the
  // window only hides now and closes once that handler is done, so nothing
  // it comes back to is gone.
  if (waiting_ > 0) {
    closePending_ = true;
    hide();
    e->ignore();
    return;
  }
  Form_QueryUnload();
  Form_Unload();
  e->accept();
}

QWidget* NewsHeadPanel(bool shown) {
  VexaNews* news = vexa::qt::FormRegistry::IfLoaded<VexaNews>();
  return news && (!shown || news->isVisible()) ? news->Picture5 : nullptr;
}
