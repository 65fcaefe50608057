// The word-weight map: turns a file of word pairs (one "word-word" line per
// occurrence, as the host's word-weight builder writes it) into the
// personality's word-weights file.
//
// Word-weights file (".dt3"): the distinct input lines, sorted ascending by
// their bytes ("-" before every letter, a prefix before its extensions), each
// written as key + " " + count + line end; only keys made of a-z and "-" are
// kept, plus the empty key that an empty line or a final line break gives
// (written as a blank and its count). The engine writes it in text mode, so on
// disk every line ends in CR CR LF; the word-weight pass expects exactly that.
#pragma once

#include <string>

#include "core/state.h"

namespace zuq {

// The word-weights text for a pair-file text as read from disk: CR LF ends a
// line, a lone CR stays part of its line, and the text after the last line
// break counts as one more line (an empty one after a final break). Lines end
// in CR LF.
Text BuildWordWeightText(std::string_view pairFile);

// Reads the pair file at `inputPath`, sets g_wordWeights to its word-weights
// text (empty when the file cannot be read) and saves that text, in text
// mode, to `outputPath`. Both paths are engine texts (CP-1252). Returns false
// when the output file could not be written, with the reason in `error` when
// given; g_wordWeights is replaced either way.
bool ParseWordWeightMap(const char* inputPath, const char* outputPath, std::string* error = nullptr);

}  // namespace zuq
