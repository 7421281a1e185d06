#pragma once
// The characters a run's text is made of. A converted line holds one byte a cell, and a byte
// stands for its Windows-1252 character; a run that asks for characters Windows-1252 lacks
// (block elements, braille, box drawing, Greek, Cyrillic...) puts each of them in the place of
// a byte that none of its own Windows-1252 characters uses, so that the whole conversion and
// the font record keep working a byte at a time.

#include "Cp1252.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

/// Windows-1252, with each character of `extra` (as FontRequest::Extra keeps them: a byte,
/// then the UTF-8 of the character put in its place, for each) in its byte's place.
CharacterCodes CodesWith(const std::string& extra);

/// Gives each of `characters` (which Windows-1252 lacks, each once) a byte that no character in
/// `taken` uses, adds those bytes to `taken` and returns the pairs as FontRequest::Extra keeps
/// them; nothing when the free bytes run out. Line ends, tabs and NUL are never given.
std::optional<std::string> PlaceCharacters(const std::u32string& characters,
                                           std::set<uint8_t>& taken);

/// How many columns a terminal gives the character: 2 for the wide characters of East Asian
/// scripts and emoji, 0 for combining marks and other characters that take no column of their
/// own, else 1.
int TerminalColumns(char32_t character);

/// "'█' (U+2588)": a character named for a message.
std::string NamedCharacter(char32_t character);
