// The statement search: for one user message it scores every memory statement
// (g_memoryStatements), drops the kinds of statement that this turn's
// behaviour switches, gates and ideas exclude, keeps those that reach
// g_minimumRelevance as candidates and ranks them, best first.
//
// A statement's score has five parts, each switched by its own flag:
//   hard match  100, 80, 60, 40, 20 for hard-match words 0..4 (longer than two
//               characters) found in the statement
//   on topic    g_sameWordScore per message token that is not trivial and is
//               found in the statement (a token typed twice counts twice)
//   related     g_relatedWordScore per related-word cell (columns 2 on) whose
//               word, as stored or capitalised, is found and is not trivial
//   word weight the weights of the collected pair words found, capped at 100
//               after every addition
//   emotion chip the weights of the collected chip words found that are not
//               trivial, uncapped
// "Found" is an exact, case-sensitive substring test; "trivial" means found
// anywhere in g_trivString + g_trivString2 + g_trivString3.
//
// Results: g_candidates[0..n) in memory order, g_candidateScores sorted from
// highest to lowest with g_candidateOrder[r] the candidate of rank r; equal
// scores keep memory order. n = g_recordCounter, counted on from the value the
// caller left there (the reply choice sets 0). At most 100000 candidates are
// kept: the walk stops when the table is full.
//
// The search lets the host handle its events while it walks (throttled) and
// stops before the next statement once g_forceReturn is set; what was found by
// then (an unbroken run of statements from the first) is ranked and kept.
// Only the statements that can reach g_minimumRelevance are judged. When the
// item values are whole numbers (their sums exact in any order), each score
// group is added to the statements that hold one of its texts, found through
// an index of the statement list (StatementIndex, rebuilt whenever the list
// changes) and kept for the list's version (HolderCache); otherwise the index
// names the statements that may hold a text that can lift them to the
// minimum, and those are scored by one scan each. The scored
// statements are shared out among the threads of a fixed pool (WorkerPool)
// when there are enough of them; the host's events are handled on the
// calling thread only, while the others wait.
#pragma once

#include <string_view>

#include "core/state.h"

namespace zuq {

// Most candidates one search records (the tables hold one entry more, which
// the reply choice clears).
inline constexpr int kMaxCandidates = kCandidateCapacity - 1;

// `ranks`: how many of the best candidates the caller reads. With fewer
// than all, the tables may hold only the best RankedCandidates() of them:
// the same candidates of each rank, with the same scores, as a search of
// every rank gives (g_recordCounter counts them all), their candidates
// g_candidates[0..RankedCandidates()) in memory order. RankEveryCandidate
// then puts in the rest, as a search of every rank would have them, until
// the next search or a change of the statement list.
void FindStatetment(const Text& message, int ranks = kMaxCandidates);
// The ranks the last search put into the tables.
int RankedCandidates();
void RankEveryCandidate();

// Brings the search's index of g_memoryStatements up to the list (a search
// does so itself when the list changed).
void IndexMemoryStatements();
// The same on a thread of its own, for a loader, with the statements' traits
// that the skip rules read after it: the load returns at once, and the first
// search takes what was made and waits for what is left of it. Held to one
// processor too: a user's first message comes well after the load.
void IndexMemoryStatementsAhead();

// The person tests, case-sensitive substring tests on the whole text ("I" also
// matches inside "It", "my" inside "army", "you" inside "your").
// True when the text holds " me ", "My", "my", " me?", " me." or "I".
bool HasSelfReference(std::string_view text);
// True when a first-person form stands before the first "you". The forms "I",
// " me ", " me.", " me?", "my", "My" are tried in this order and the first
// occurrence of the last one present decides ("I like you, my friend" is
// false: "my" stands after "you").
bool IsSelfBeforeYou(std::string_view text);
// Sets g_inMentionsYou ("you") and g_inMentionsSelf (" me ", "my", " me?",
// " me." or "I"; not "My") for the text.
void ClassifyInputPersons(std::string_view text);

}  // namespace zuq
