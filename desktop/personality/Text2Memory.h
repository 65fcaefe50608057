// Text to personality: turns a text file into a new personality. The text is
// cleaned (web-address and table-markup pieces, marks and line breaks go),
// cut into sentences, written from the last sentence to the first as the new
// memory, given the master related words and its own word weights. The
// current personality is not touched.
#pragma once

#include <QString>

// The clean-up of the working text: the fixed series of replacements that
// ends every sentence in a blank line.
QString CleanTextForMemory(QString text);
// Runs the conversion for the name in ReadText.Text4, the file chosen in the
// window's file dialog, with the progress in ReadText.Label3.
void TextToPersonality();
