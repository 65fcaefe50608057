// The picture button lives with the program's other own controls.
#pragma once

#include "controls/EasyButton.h"
