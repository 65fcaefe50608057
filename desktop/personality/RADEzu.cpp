#include "personality/RADEzu.h"

#include "personality/NLGModule.h"

QString RADEzu::GetNLGMessage2(const QString& statement) { return BuildNLGReply(statement); }
