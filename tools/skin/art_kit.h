#pragma once
// Drawing pieces shared by the skin pictures: fonts, the graphite metal of the front panel, raised
// buttons with printed symbols, the recessed glass of the display. Everything outside the display
// glass is drawn in pure greys, so the display hue never colours it.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <functional>

#include "player/skin/skin_layout.h"

namespace kv::skin::art {

inline QRect ToQRect(const Rect& r) { return {r.x, r.y, r.w, r.h}; }
inline QColor Grey(int v, int alpha = 255) { return QColor(v, v, v, alpha); }

// Fonts from fonts-dejavu-core and fonts-liberation, loaded from their files so every machine draws
// the same pictures. False when one is missing.
bool LoadFonts();
QFont SansBold(double pixelSize);
QFont Sans(double pixelSize);
QFont NarrowBold(double pixelSize);
QFont MonoBold(double pixelSize);
QFont Mono(double pixelSize);

// Graphite brushed metal filling `shape` (top and bottom grey of its vertical gradient); the same
// seed gives the same grain.
void BrushedMetal(QImage& image, const QPainterPath& shape, int topGrey, int bottomGrey, unsigned seed);

// A recess cut into the metal around `r`: dark inner edge at the top and left, light lip at the
// bottom and right.
void Recess(QPainter& p, const QRectF& r, double radius, int depth);

// Text printed on the metal (light grey with a faint shadow), centred in `r`.
void PrintedText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, int grey = 196,
                 int flags = Qt::AlignCenter);

enum class CapStyle { Normal, Large, Keypad };
// A raised button cap filling `r` exactly, its symbol drawn by `symbol` in the given colour inside
// the cap's face.
using SymbolPainter = std::function<void(QPainter&, const QRectF& face, const QColor& ink)>;
void ButtonCap(QPainter& p, const QRectF& r, CapStyle style, const SymbolPainter& symbol);

// Symbols of the transport and the other buttons, centred in `face`, `size` high.
void PlaySymbol(QPainter& p, const QRectF& face, const QColor& ink, double size);
void PauseSymbol(QPainter& p, const QRectF& face, const QColor& ink, double size);
void StopSymbol(QPainter& p, const QRectF& face, const QColor& ink, double size);
void SkipSymbol(QPainter& p, const QRectF& face, const QColor& ink, double size, bool forward);
void EjectSymbol(QPainter& p, const QRectF& face, const QColor& ink, double size);
void CloseSymbol(QPainter& p, const QRectF& face, const QColor& ink, double size);
void PlusMinusSymbol(QPainter& p, const QRectF& face, const QColor& ink, double size, bool plus);
void CompactSymbol(QPainter& p, const QRectF& face, const QColor& ink, double size);
void RestoreSymbol(QPainter& p, const QRectF& face, const QColor& ink, double size);
void ListSymbol(QPainter& p, const QRectF& face, const QColor& ink, double size);
// The playing side of a disc centred on `c`, radius `r`: silver with a rainbow sheen, the clear hub and the hole.
void CompactDisc(QPainter& p, QPointF c, double r);
void TextSymbol(QPainter& p, const QRectF& face, const QColor& ink, const QString& text, const QFont& font);

}  // namespace kv::skin::art
