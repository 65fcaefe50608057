#include "personality/ZNet.h"

#include "shell/SettingsFile.h"
#include "shell/shellhelpers.h"

void LoadZNet() { ZNetText = ReadWholeText(AppPathOrDefault() + "\\Data\\ZNet1.dat"); }
