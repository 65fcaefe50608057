// SaveProfile: saves the current awareness as a new named profile, appended
// to the profile file and to the Awareness window's list.
#pragma once

#include "awareness/NameDialog.h"

class SaveProfile : public NameDialog {
  Q_OBJECT
 public:
  SaveProfile();
  void Picture1_Click() override;
};
