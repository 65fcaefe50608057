// Saving the personality in use.
#pragma once

// Takes the engine's related words into RelatedWordsText, tidies the line
// ends of MemoryText (LF LF and CR CR become CR LF, a run of three line ends
// two) and writes it, followed by CR LF, to "Personalities\<name>.mem";
// then, unless the engine gave no related words, writes them with their
// blank lines taken out, followed by CR LF, to the ".dt2". A file that
// cannot be written is skipped; the other is still written.
void SavePersonality();
