/*
 * Paints an installer page from a PageModel and PageResources. PaintPage picks the skinned or the
 * plain painter. Each painter draws its fixed background, the edition and notice lines, and then
 * only the current state's texts, adding the progress bar while copying and the result icon when
 * finished. The plain layout's title and its Choosing and copying texts go through macro
 * expansion; the skinned texts are drawn as they stand. PaintSegments is public on its own so that
 * a progress update can repaint just the segments.
 */
#include "install/ui/page_painter.h"

#include "install/installer_strings.h"
#include "install/ui/installer_text.h"
#include "install/ui/page_texts.h"

namespace kv::install::ui {
namespace {

// An opaque QRgb (alpha 0xFF) with red, green and blue all at 0xC0.
constexpr QRgb kPlainGrey = 0xFFC0C0C0;
const QColor kPanelInk(0, 0, 0);          // texts on the light panel
const QColor kBandInk(214, 214, 214);     // texts on the graphite band beside the buttons

// Word wrap with no alignment flags gives top-left text.
constexpr int kWrap = Qt::TextWordWrap;

// The font and pen are set on every call because the painter is shared, so each text must not
// inherit the previous one's state.
void Text(QPainter& p, const QRect& r, int flags, const QFont& font, const QColor& ink, const QString& text) {
  p.setFont(font);
  p.setPen(ink);
  p.drawText(r, flags, text);
}

// Macros are replaced before DrawnLabel sees the text; for example, "{AppName}" becomes the value
// from macros first.
QString Expanded(const char* text, const MacroEnvironment& macros) { return DrawnLabel(ToQt(ExpandMacros(text, macros))); }

// Two nested one-pixel sunken frames around `r`: grey and white outside, dark and light inside.
void SunkenFrame(QPainter& p, const QRect& r) {
  // Draws the top and left edges in the first colour, then the bottom and right edges in the
  // second. The later lines overwrite the top-right and bottom-left corner pixels.
  auto ring = [&p](const QRect& q, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(q.left(), q.top(), q.right(), q.top());
    p.drawLine(q.left(), q.top(), q.left(), q.bottom());
    p.setPen(bottomRight);
    p.drawLine(q.left(), q.bottom(), q.right(), q.bottom());
    p.drawLine(q.right(), q.top(), q.right(), q.bottom());
  };
  // For r with left 10, top 10, right 59 and bottom 29, the outer ring runs from (8,8) to (60,30).
  // The inner ring runs from (9,9) to (59,29), so its bottom and right lines lie on r's own last
  // row and column.
  ring(r.adjusted(-2, -2, 1, 1), QColor(128, 128, 128), QColor(255, 255, 255));
  ring(r.adjusted(-1, -1, 0, 0), QColor(64, 64, 64), QColor(223, 223, 223));
}

void PaintSkinned(QPainter& p, const PageResources& r, const PageModel& m) {
  const InstallerPictures& pic = r.pictures;
  const InstallerFonts& f = r.fonts;
  // The back picture is drawn first at the origin; every later sprite and text lands on top of it.
  p.drawImage(QPoint(0, 0), pic.back);
  p.drawImage(kHeaderAt, pic.gadgets, kHeaderSprite);
  Text(p, kSkinnedEditionRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, f.button, Qt::white,
       ToQt(LoadInstallerString(strings::kEdition)));
  Text(p, kSkinnedNoticeRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, f.tiny, kPanelInk,
       ToQt(texts::kSkinnedNotice));
  switch (m.state) {
    case InstallState::Choosing:
      Text(p, kSkinnedChoosingText, kWrap, f.mediumBold, kPanelInk, ToQt(texts::kSkinnedChoosing));
      p.drawImage(kBoxFrameAt, pic.gadgets, kBoxFrameSprite);
      Text(p, kSkinnedChoosingFootnote, Qt::AlignHCenter | kWrap, f.small, kPanelInk,
           ToQt(texts::kSkinnedChoosingFootnote));
      break;
    case InstallState::CopyingPayload:
    case InstallState::Extracting:
      Text(p, kSkinnedCopyingText, Qt::AlignHCenter | kWrap, f.mediumBold, kPanelInk, ToQt(texts::kSkinnedCopying));
      Text(p, kSkinnedPointerText, kWrap, f.small, kBandInk, ToQt(texts::kSkinnedAbortPointer));
      PaintProgressBar(p, r, Layout::Skinned, m.lit);
      break;
    case InstallState::Finished:
      p.drawImage(kResultIconAt, pic.gadgets, m.succeeded ? kSuccessIconSprite : kFailureIconSprite);
      Text(p, kSkinnedResultHeading, kWrap, f.mediumBold, kPanelInk,
           ToQt(m.succeeded ? texts::kSkinnedSuccessHeading : texts::kSkinnedFailureHeading));
      Text(p, kSkinnedResultLine, kWrap, f.medium, kPanelInk,
           ToQt(m.succeeded ? texts::kSkinnedSuccessLine : texts::kSkinnedFailureLine));
      // Only the success page gets the pointer to FINISH; the failure page has none.
      if (m.succeeded) Text(p, kSkinnedPointerText, kWrap, f.small, kBandInk, ToQt(texts::kSkinnedFinishPointer));
      break;
  }
}

void PaintPlain(QPainter& p, const PageResources& r, const PageModel& m) {
  const InstallerPictures& pic = r.pictures;
  const InstallerFonts& f = r.fonts;
  // Unlike the skinned page, the plain page takes its width and height from m.client.
  const int w = m.client.width(), h = m.client.height();
  p.fillRect(QRect(QPoint(0, 0), m.client), QColor::fromRgb(kPlainGrey));
  p.drawImage(kPlainBannerAt, pic.sideBanner);
  p.drawImage(PlainLogoAt(h), pic.logo);
  // An etched line above the buttons: grey over white.
  p.fillRect(QRect(5, h - 41, w - 10, 1), QColor(128, 128, 128));
  p.fillRect(QRect(5, h - 40, w - 10, 1), Qt::white);
  const QColor ink(0, 0, 0);
  const QRect title = PlainTitleRect(w);
  Text(p, title, Qt::AlignLeft | Qt::AlignTop, f.title, ink, Expanded(texts::kPlainTitle, r.macros));
  // The edition sits a fixed drop below the title, and the notice a further drop below the
  // edition.
  const QRect edition = title.translated(0, kPlainEditionDrop);
  Text(p, edition, Qt::AlignLeft | Qt::AlignTop, f.subtitle, ink, DrawnLabel(ToQt(texts::kPlainEdition)));
  Text(p, edition.translated(0, kPlainNoticeDrop), Qt::AlignLeft | Qt::AlignTop, f.small, ink,
       ToQt(texts::kPlainNotice));
  switch (m.state) {
    case InstallState::Choosing: {
      p.fillRect(kPlainWhiteStrip, Qt::white);
      SunkenFrame(p, kPlainBoxFrame);
      const QRect text = PlainChoosingText(w);
      Text(p, text, kWrap, f.smallBold, ink, Expanded(texts::kPlainChoosing, r.macros));
      Text(p, text.translated(0, kPlainFootnoteDrop), kWrap, f.small, ink, ToQt(texts::kPlainChoosingFootnote));
      break;
    }
    case InstallState::CopyingPayload:
    case InstallState::Extracting:
      PaintProgressBar(p, r, Layout::Plain, m.lit);
      Text(p, PlainCopyingText(w), kWrap, f.smallBold, ink, Expanded(texts::kPlainCopying, r.macros));
      break;
    case InstallState::Finished: {
      // resultIcons holds two icons side by side: success in the left half and failure in the
      // right. A width of 64 gives half 32, so success is cut from x 0 and failure from x 32.
      const int half = kResultIconsSize.width() / 2;
      p.drawImage(kPlainResultIconAt, pic.resultIcons, QRect(m.succeeded ? 0 : half, 0, half, kResultIconsSize.height()));
      Text(p, kPlainResultHeading, kWrap, f.smallBold, ink,
           ToQt(m.succeeded ? texts::kPlainSuccessHeading : texts::kPlainFailureHeading));
      Text(p, kPlainResultHeading.translated(0, kPlainResultLineDrop), kWrap, f.small, ink,
           ToQt(m.succeeded ? texts::kPlainSuccessLine : texts::kPlainFailureLine));
      break;
    }
  }
}

}  // namespace

void PaintPage(QPainter& p, const PageResources& r, const PageModel& m) {
  // The hint is set once, here, before either painter draws text.
  p.setRenderHint(QPainter::TextAntialiasing);
  if (m.layout == Layout::Skinned)
    PaintSkinned(p, r, m);
  else
    PaintPlain(p, r, m);
}

// The background or frame must come first, because the segments are drawn over it.
void PaintProgressBar(QPainter& p, const PageResources& r, Layout layout, int lit) {
  if (layout == Layout::Skinned)
    p.drawImage(kProgressBackAt, r.pictures.gadgets, kProgressBackSprite);
  else
    SunkenFrame(p, kPlainProgressFrame);
  PaintSegments(p, r.pictures, layout, lit);
}

void PaintSegments(QPainter& p, const InstallerPictures& pictures, Layout layout, int lit) {
  const int n = SegmentCount(layout);
  for (int i = 0; i < n; ++i) {
    // Segment i is lit when i < lit: lit 3 lights segments 0 to 2, lit 0 or less lights none, and
    // lit of n or more lights all.
    const bool on = i < lit;
    if (layout == Layout::Skinned) {
      p.drawImage(SkinnedSegmentRect(i).topLeft(), pictures.gadgets,
                  SkinnedSegmentSprite(SkinnedSegmentSpriteIndex(i, n, on)));
    } else {
      // Each plain segment is cut from the segments picture: the left half when lit, the right
      // half when dark.
      const int half = kPlainSegmentsSize.width() / 2;
      p.drawImage(PlainSegmentRect(i).topLeft(), pictures.segments, QRect(on ? 0 : half, 0, half, kPlainSegmentsSize.height()));
    }
  }
}

}  // namespace kv::install::ui
