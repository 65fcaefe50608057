// Settings of the side activities that the settings file carries.
#pragma once

#include <QString>

#include "state/SettingsState.h"
