#pragma once
// Lines of cells handed on as soon as the conversion has made them, so that output made from
// them (coloured text, a web page, a picture of the text) is made while the picture is still
// being read.

#include "Cell.h"

class LineListener {
public:
    virtual ~LineListener() = default;
    /// Before the first line: how many lines will come, each of `columns` cells.
    virtual void Begin(int columns, int lines) = 0;
    /// The next line's `columns` cells. Called on the converting thread; an exception ends the
    /// conversion with it.
    virtual void Line(const Cell* cells) = 0;
};
