#pragma once

#include <QIcon>

class QPainter;

/// The program's icon, MAINICON: a page of text art, drawn at 16, 24, 32 and 48 pixels.
QIcon MainIcon();

/// Paints the icon into the square (0, 0, size, size) of any paint device. The installed icon
/// files (PNG at every size, SVG) are painted by this too, so they match the window's icon.
void PaintMainIcon(QPainter& painter, int size);
