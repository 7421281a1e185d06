#pragma once
// Lines of text handed on as soon as the conversion has made them, so that output made from
// them (a picture of the text) is made while the picture is still being read.

#include <cstdint>
#include <string>

class LineListener {
public:
    virtual ~LineListener() = default;
    /// Before the first line: how many lines will come, each of `columns` characters.
    virtual void Begin(int columns, int lines) = 0;
    /// The next line, with its cells' colours when colours were asked for (else nullptr).
    /// Called on the converting thread; an exception ends the conversion with it.
    virtual void Line(const std::string& text, const uint32_t* colours) = 0;
};
