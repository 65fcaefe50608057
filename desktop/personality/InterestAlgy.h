// Interest remarks and the talk-about reply. After a reply, while the
// interest switch is on, a noun or verb of the reply is paired with a word
// the personality's word weights relate to it ("Teach me more about music
// and dance."); a remark is made at most once per run. When the user asks to
// talk about something, one of the personality's most frequent words is
// proposed as the topic.
#pragma once

#include <QString>
#include <QStringList>

// The personality's interests file (".inm"), kept as loaded; nothing reads
// its content.
inline QString InterestsText;
// Every interest remark made since the start, each followed by CR LF.
inline QString InterestRemarksSaid;

// InterestsText and WordFreqText from the side files of PersonalityName
// (".inm", ".wfq"); a missing file gives "".
void LoadInterests();
// A remark about the reply `text`, or "" when none can be made.
QString MakeInterestRemark(const QString& text);
// With "about" and "talk" in UserMessage (any case), PendingReply becomes a
// line that proposes a frequent word as the topic.
void ReplyToTalkAbout(const QString& line);

// The pieces, exposed for their tests.
// The second word of the pair "word-c n" of WordWeightsText with the highest
// count n > count (at least 2), among the lines before the word's last line.
void FindWeightedRelatedWord(const QString& word, QString& related, int& count);
// The last topic word of `text` before its first stop token, other than word.
QString FindOtherTopicWord(const QString& word, const QString& text);
// The first 51 words of WordFreqText ("#word n" lines) into list[0..50].
void ListInterests(QStringList& list);
QString MakeTalkAboutLine();
