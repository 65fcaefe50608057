// Saving the personality in use.
#pragma once

// Tidies the line ends of MemoryText and writes it to
// "Personalities\<PersonalityName>.mem"; the engine's related-words text,
// when it has one, goes to the ".dt2" file of the same name. Errors are
// skipped.
void SavePersonality();
