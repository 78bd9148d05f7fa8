#pragma once

#include <QPainterPath>
#include <QString>

namespace tarnwick {

// The digits and "+" of the tray icon's count, drawn as strokes of our own rather than set in a
// font: the icon is the only text a closed app draws, and shaping it would load the font
// machinery (fontconfig, FreeType, HarfBuzz and a font file, about 3 MB resident) for as long
// as the app runs. Strokes also stay clear at the 6 or 7 pixels a digit gets in a 16-pixel icon.
namespace CountGlyphs {

// The filled outline of text (digits and "+"; anything else leaves a gap) with glyphs of the
// given height, starting at the origin and extending right and down.
QPainterPath path(const QString& text, qreal height);

// The width path(text, height) takes.
qreal width(const QString& text, qreal height);

} // namespace CountGlyphs

} // namespace tarnwick
