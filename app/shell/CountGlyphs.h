#pragma once

#include <QPainterPath>
#include <QString>

namespace tarnwick {

// The tray icon's digits and "+", drawn as strokes: a font would keep fontconfig, FreeType,
// HarfBuzz and a font file loaded (about 3 MB) for as long as the app runs, and strokes stay
// legible at the 6 or 7 pixels a digit gets.
namespace CountGlyphs {

// The filled outline of text (digits and "+"; anything else leaves a gap) with glyphs of the
// given height, starting at the origin and extending right and down.
QPainterPath path(const QString& text, qreal height);

// The width path(text, height) takes.
qreal width(const QString& text, qreal height);

} // namespace CountGlyphs

} // namespace tarnwick
