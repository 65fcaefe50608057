// SeqSaveProf: stores the sequence table as a new named record of the
// sequence file and adds the name to the Sequencer's list.
#pragma once

#include "awareness/NameDialog.h"

class SeqSaveProf : public NameDialog {
  Q_OBJECT
 public:
  SeqSaveProf();
  void Picture1_Click() override;
};
