/*
 * Builds the fixed information strip: four framed groups with labels, value fields kept in fields_
 * under their control numbers, four cursor buttons kept in buttons_, and the output-range list.
 * Geometry is in dialog units of the dialog font. Button clicks and user choices in the list leave
 * the bar as the signals cursorButtonClicked(id) and rangeChosen. The owner writes values back
 * through SetFieldText, which shrinks the font until the text fits.
 */
#include "gui/frame/CInfoBar.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include "gui/frame/CommandIds.h"
#include "gui/kit/DialogUnits.h"

namespace zel {

CInfoBar::CInfoBar(QWidget* parent) : QWidget(parent) {
  // The bar, the range list, the fields and the buttons all carry their control number as object
  // name.
  setObjectName(QString::number(info_bar_ids::kBar));
  setFont(DialogUnits::DialogFont());
  const DialogUnits du(font());

  // The classic style draws a group's caption on its frame line, where the bar's layout
  // expects it; the default style would put it above the frame, over the first row.
  static QStyle* const captionOnFrame = QStyleFactory::create(QStringLiteral("Windows"));
  auto group = [&](const char* title, int x, int width) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    if (captionOnFrame) box->setStyle(captionOnFrame);
    box->setGeometry(du.Rect(x, 1, width, 38));
  };
  auto label = [&](const char* text, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->move(du.X(x), du.Y(y));
    l->adjustSize();
  };
  auto field = [&](int id, int x, int y) {
    auto* f = new QLabel(this);
    f->setObjectName(QString::number(id));
    f->setGeometry(du.Rect(x, y, 59, 10));
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setAutoFillBackground(true);
    f->setBackgroundRole(QPalette::Base);
    // Click focus lets the frame move keyboard focus into a field, as CMainFrame::CursorStep does
    // with the cursor time.
    f->setFocusPolicy(Qt::ClickFocus);
    fields_[id] = f;
  };
  auto button = [&](int id, const char* text, int x, int y) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::number(id));
    b->setGeometry(du.Rect(x, y, 10, 12));
    // A button that is not auto-default cannot become the target of Enter while it has focus.
    b->setAutoDefault(false);
    // The lambda captures the button's own id, so one signal serves all four buttons.
    connect(b, &QPushButton::clicked, this, [this, id] { emit cursorButtonClicked(id); });
    buttons_[id] = b;
  };

  // The first group has no caption; its labels name the range list and the two time fields.
  group("", 2, 172);
  label("レンジ設定", 6, 12);
  range_ = new QComboBox(this);
  range_->setObjectName(QString::number(info_bar_ids::kRange));
  range_->addItems({QStringLiteral("-5V～+5V"), QStringLiteral("0V～+10V")});
  range_->setGeometry(du.X(6), du.Y(23), du.X(59), du.Y(12));
  // Nothing is shown in the list until the owner calls SetRangeIndex.
  range_->setCurrentIndex(-1);
  // activated fires only on a user's choice, not on setCurrentIndex, which is how SetRangeIndex
  // avoids reporting.
  connect(range_, &QComboBox::activated, this, [this] { emit rangeChosen(); });
  label("トータル時間", 71, 12);
  field(info_bar_ids::kTotalTime, 110, 11);
  label("サンプリング", 71, 26);
  field(info_bar_ids::kSamplingTime, 110, 25);

  group("カーソル", 180, 104);
  label("時間", 182, 12);
  field(info_bar_ids::kCursorTime, 199, 11);
  label("電圧", 182, 26);
  field(info_bar_ids::kCursorVoltage, 199, 25);
  button(info_bar_ids::kCursorBack, "←", 259, 10);
  button(info_bar_ids::kCursorForward, "→", 270, 10);
  button(info_bar_ids::kCursorHalfBack, "≪", 259, 24);
  button(info_bar_ids::kCursorHalfForward, "≫", 270, 24);

  group("タイムマーク", 290, 83);
  label("時間", 292, 12);
  field(info_bar_ids::kTimeMarkTime, 308, 11);
  label("電圧", 292, 26);
  field(info_bar_ids::kTimeMarkVoltage, 308, 25);

  group("インターバル", 379, 136);
  label("カーソル－タイムマーク", 381, 12);
  field(info_bar_ids::kInterval, 453, 11);
  label("マウス－カーソル", 388, 26);
  field(info_bar_ids::kMouseInterval, 453, 25);

  setFixedSize(du.X(720), du.Y(42));
}

void CInfoBar::SetFieldText(int id, const QString& text) {
  QLabel* f = Field(id);
  if (f == nullptr) return;
  // The longest times (a 30-hour waveform in seconds with all its decimals) are wider than
  // the field: they are written a pixel size smaller, down to 8 px, rather than cut.
  QFont font = this->font();
  // Available width is the label's contents rectangle less its margin on both sides.
  const int room = f->contentsRect().width() - 2 * f->margin();
  // For example, a text 90 px wide in a 12 px font with 80 px of room is tried at 11, 10, 9 px
  // until it fits or 8 px is reached; a font sized in points has pixelSize() -1, and then no
  // shrinking happens.
  while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > room)
    font.setPixelSize(font.pixelSize() - 1);
  // Each call starts again from the bar's font, so a shorter text later returns to full size.
  f->setFont(font);
  f->setText(text);
}

QString CInfoBar::FieldText(int id) const {
  const QLabel* f = Field(id);
  return f ? f->text() : QString();
}

QLabel* CInfoBar::Field(int id) const {
  const auto it = fields_.find(id);
  // Unknown numbers give null, which SetFieldText and FieldText treat as nothing to write or an
  // empty text.
  return it == fields_.end() ? nullptr : it->second;
}

void CInfoBar::SetRangeIndex(int index) {
  // This changes only what the list shows; currentIndexChanged fires, but activated, and therefore
  // rangeChosen, does not.
  range_->setCurrentIndex(index);
}

int CInfoBar::RangeIndex() const {
  return range_->currentIndex();
}

QPushButton* CInfoBar::CursorButton(int id) const {
  const auto it = buttons_.find(id);
  // Null for any number other than the four cursor buttons.
  return it == buttons_.end() ? nullptr : it->second;
}

}  // namespace zel
