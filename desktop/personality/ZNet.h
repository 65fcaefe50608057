// The concept-relations file "Data\ZNet1.dat", read whole at start-up.
#pragma once

#include <QString>

inline QString ZNetText;

// ZNetText := the file's whole text, or empty when it is missing.
void LoadZNet();
