#include <cmath>

#include "awareness/Awareness.h"
#include "awareness/RecordText.h"
#include "state/SequenceState.h"

int SequenceLengthNumber(const QVariant& length) {
  if (!length.isValid()) return 0;
  if (length.typeId() == QMetaType::Int) return length.toInt();
  // A cleared length box leaves an empty text, and a hand-edited saved
  // sequence may hold any text: such a step lasts as long as a length box
  // makes it for a text it cannot read.
  return BasicShort(length.toString()).value_or(3);
}

QString SequenceLengthText(const QVariant& length) {
  if (!length.isValid()) return {};
  if (length.typeId() == QMetaType::Int) return QString::number(length.toInt());
  return length.toString();
}

void AdvanceSequence() {
  if (!SequenceOn) return;
  const int length = SequenceLengthNumber(SequenceStepLength);
  if (SequenceMessageCount < length && SequenceStep != 0) {
    ++SequenceMessageCount;
    return;
  }
  ++SequenceStep;
  SequenceMessageCount = 0;
  const int n = SequenceStep;
  if (n > 20) {
    // A full table loops as one with an empty entry after its last step.
    if (SequenceLoop) SequenceStep = 0;
    return;
  }
  if (n < 1) return;
  const SequenceEntry& entry = SequenceSteps[n - 1];
  if (entry.Profile.isEmpty()) {
    if (SequenceLoop) SequenceStep = 0;
    return;
  }
  LoadAwarenessProfile(entry.Profile);
  if (!entry.Scene.isEmpty()) SequenceScenePending = true;
  SequenceStepLength = entry.Length;
}
