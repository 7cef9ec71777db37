/*
 * Shows CDDB sites in a combo box where each line carries two texts: the item text is the host,
 * and a second item role holds the description. Fill stores both texts for each item. The delegate
 * paints the lines of the drop-down list and paintEvent paints the closed box, and both go through
 * DrawSiteLine, so the two look alike. The delegate takes its line height from the box's
 * LineHeight, and SelectHost matches hosts without regard to case.
 */
#include "player/dialogs/preferences/site_box.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

// The description is stored on each item under this role, and DescriptionAt reads it back from the
// same role.
constexpr int kDescriptionRole = Qt::UserRole + 1;

// Draws the host at the left and the description at the right of a line.
void DrawSiteLine(QPainter& p, const QRect& line, const QString& host, const QString& description) {
  // The 4-pixel inset on each side keeps both texts off the line's edges.
  const QRect text = line.adjusted(4, 0, -4, 0);
  const int gap = 12;
  // The host's width is clamped to the line, so a host wider than the line cannot push the
  // description's rectangle past the right edge.
  const int hostWidth = std::min(p.fontMetrics().horizontalAdvance(host), text.width());
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(host, Qt::ElideRight, text.width()));
  // The description gets whatever lies right of the host plus a 12-pixel gap. For example, a
  // 200-pixel line gives 192 pixels of text, and an 80-pixel host leaves 192 - 92 = 100 pixels.
  // When the host fills the line, the width is negative and the description is not drawn.
  const QRect right = text.adjusted(hostWidth + gap, 0, 0, 0);
  if (right.width() > 0)
    p.drawText(right, Qt::AlignRight | Qt::AlignVCenter,
               p.fontMetrics().elidedText(description, Qt::ElideRight, right.width()));
}

class SiteDelegate final : public QStyledItemDelegate {
 public:
  explicit SiteDelegate(SiteBox& box) : QStyledItemDelegate(&box), box_(box) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    // With the text cleared, the style draws only the background, selection and focus of the line,
    // and the two texts are drawn below.
    o.text.clear();
    const QWidget* view = option.widget;
    (view ? view->style() : box_.style())->drawControl(QStyle::CE_ItemViewItem, &o, p, view);
    // save and restore keep the pen change from leaking into later painting with the same painter.
    p->save();
    p->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    DrawSiteLine(*p, option.rect, index.data(Qt::DisplayRole).toString(), index.data(kDescriptionRole).toString());
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width comes from the base class and the height from the box, so every list line is as
    // high as the closed box's line.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), box_.LineHeight());
  }

 private:
  SiteBox& box_;
};

}  // namespace

SiteBox::SiteBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  // The box is the delegate's parent, and the delegate keeps a reference back to it for LineHeight
  // and the fallback style.
  setItemDelegate(new SiteDelegate(*this));
  setMaxVisibleItems(12);
}

int SiteBox::LineHeight() const {
  // The +48 rounds to the nearest pixel. At 96 dpi, (1440 + 48) / 96 = 15; at 144 dpi, (2160 + 48)
  // / 96 = 23.
  const int scaled = (15 * logicalDpiY() + 48) / 96;
  return std::max(scaled, fontMetrics().height() + 2);
}

void SiteBox::Fill(const cddb::SiteList& sites) {
  clear();
  for (const db::CSiteObject& site : sites) {
    // The description is attached to the item just added, at count() - 1.
    addItem(ui::FromAnsi(site.Host));
    setItemData(count() - 1, ui::FromAnsi(site.Description), kDescriptionRole);
  }
  // No site is selected after filling; the caller chooses one, for example through SelectHost.
  setCurrentIndex(-1);
}

int SiteBox::SelectHost(const QString& host) {
  int found = -1;
  // The loop stops at the first match, so with duplicate hosts the first one is selected. With no
  // match, -1 clears the selection.
  for (int i = 0; i < count() && found < 0; ++i)
    if (HostAt(i).compare(host, Qt::CaseInsensitive) == 0) found = i;
  setCurrentIndex(found);
  return found;
}

QString SiteBox::HostAt(int index) const { return itemText(index); }
QString SiteBox::DescriptionAt(int index) const { return itemData(index, kDescriptionRole).toString(); }

void SiteBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  p.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Clearing currentText lets the style draw the frame and arrow without drawing the text.
  option.currentText.clear();
  p.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  // The field is widened 2 pixels to the left against DrawSiteLine's 4-pixel inset. With no
  // current item, only the frame is drawn.
  if (currentIndex() >= 0) DrawSiteLine(p, field.adjusted(-2, 0, 0, 0), HostAt(currentIndex()), DescriptionAt(currentIndex()));
}

}  // namespace kv::dialogs
