#pragma once
// Drawing pieces of the installer's pictures, on top of the skin's kit.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace kv::install::art {

// The plain layout's background grey.
inline QColor PlainGrey() { return QColor(192, 192, 192); }

// A graphite slab with a dark outline and a chamfered edge filling `r` (rounded by `radius`).
void GraphiteSlab(QImage& image, const QRectF& r, double radius, int topGrey, int bottomGrey, unsigned seed);

// A recessed light panel (brushed aluminium) for dark text.
void LightPanel(QImage& image, const QRectF& r, double radius, unsigned seed);

// A recessed window of dark glass.
void DarkGlass(QPainter& p, const QRectF& r, double radius);

// A push cap of graphite filling `r`, raised or pressed in.
void PushCap(QPainter& p, const QRectF& r, double radius, bool pressed);

// A small round cap (the caption's minimise and close spots).
void RoundCap(QPainter& p, const QRectF& r);

// The Corvane emblem: a small disc badge centred on `c`.
void Emblem(QPainter& p, QPointF c, double r);

// The result badges: a green disc with a tick, a red disc with a cross, filling `r`.
void SuccessBadge(QPainter& p, const QRectF& r);
void FailureBadge(QPainter& p, const QRectF& r);

// One light of the progress bar: a red bar, lit or dark; `roundLeft`/`roundRight` round an end.
void ProgressLight(QPainter& p, const QRectF& r, bool lit, bool roundLeft, bool roundRight);

}  // namespace kv::install::art
