// The Markov chain and text as first built here, that the module is held to.
#pragma once

#include <QString>

class QPlainTextEdit;

namespace testing_reference {

// BuildMarkovChains and GenerateMarkovText, step by step.
void ReferenceBuildMarkovChains(const QString& source, int order);
void ReferenceGenerateMarkovText(QPlainTextEdit* box, bool lineEndsEndSentences);

}  // namespace testing_reference
