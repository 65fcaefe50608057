// The companion's reading of a mail: a mail's HTML view boiled down to the
// one sentence it answers.
#pragma once

#include <QString>

// Tags gone with their brackets (nested ones counted), "&gt" and "&lt"
// dropped first; a ">" outside any tag stays.
QString StripHtmlTags(const QString& html);
// The quoting of a reply taken out: line breaks, header words, the
// addresses and the companion's name, month and day names, and every
// character but letters, "." and blanks; blanks collapsed and trimmed.
QString CleanQuotedMail(const QString& text);
// The sentence to answer: "On wrote" and the engine's previous answer taken
// out, then the text up to its first ". " (the full stop kept), trimmed.
QString ExtractMailReply(const QString& text);
// The engine's answer of its last turn before grammar fixing; empty when the
// engine is missing.
QString EnginePreviousOutMessage();
