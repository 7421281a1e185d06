#pragma once
// An EMF busy with shapes and text on a large frame, as drawings made by other programs are:
// overlapping ellipses and boxes in many colours, and lines of text in a bold font. Its shapes
// cross every strip and band border, which is what drawing a frame in parts could get wrong.

#include "Files.h"

struct BusyDrawingPlan {
    int Width = 0, Height = 0; // the frame, in the file's units (pixels at 96 per inch)
    int Shapes = 0;            // brushes, each with an ellipse and a box
    int ShapeSize = 1400;      // an ellipse's width; its height and the box follow from it
    int Texts = 0;             // lines of "Tess"
    int FontHeight = -400;     // the font's character height, negative as EMF fonts give it
};

/// The drawing's bytes; the same plan always gives the same bytes.
ByteArray BusyDrawing(const BusyDrawingPlan& plan);
