// The input boxes start no turn while the options window is shown.
#pragma once

// While POptions is shown: tells the user to close it and answers true.
bool RefuseTurnWhileOptionsShown();
