// A reader of the WordNet 3.0 database files as Debian's wordnet-base
// installs them: the synsets of the four data files with their word forms,
// pointers and verb frames, the per-lemma sense counts of the index files and
// the irregular forms of the exception lists.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vexa::content {

enum class WnPos { Noun, Verb, Adj, Adv };

struct WnSynset {
  WnPos pos = WnPos::Noun;
  std::vector<std::string> words;           // as written in the data file, '_' for blanks, markers removed
  std::vector<std::uint32_t> hypernyms;     // offsets of '@' and '@i' targets (same file)
  std::vector<std::uint32_t> similar;       // '&' targets (adjective clusters)
  std::vector<std::uint32_t> partMeronyms;  // '%p' targets (the synset's parts, same file)
  // Verb frames: frame numbers per word index (0 = every word of the synset).
  std::vector<std::pair<int, int>> frames;  // (frame number, word number)
};

struct WnIndexEntry {
  int tagsenseCount = 0;               // how often the lemma was seen in the tagged corpus
  std::vector<std::uint32_t> offsets;  // synsets, most frequent sense first
};

class WordNet {
 public:
  // Reads every file under `dir`. Returns false and fills `error` when a file is missing.
  bool Load(const std::string& dir, std::string* error);

  const std::map<std::uint32_t, WnSynset>& Synsets(WnPos pos) const { return synsets_[int(pos)]; }
  const std::map<std::string, WnIndexEntry>& Index(WnPos pos) const { return index_[int(pos)]; }
  // Irregular inflected form -> base forms ("made" -> "make").
  const std::multimap<std::string, std::string>& Exceptions(WnPos pos) const { return exc_[int(pos)]; }

  const WnSynset* Find(WnPos pos, std::uint32_t offset) const;
  // Base forms of an inflected word for one part of speech, WordNet's morphy
  // rules: the exception list first, then the detachment suffixes; only forms
  // that the index lists are returned, the word itself first when it is listed.
  std::vector<std::string> BaseForms(WnPos pos, const std::string& word) const;

 private:
  std::map<std::uint32_t, WnSynset> synsets_[4];
  std::map<std::string, WnIndexEntry> index_[4];
  std::multimap<std::string, std::string> exc_[4];
};

const char* WnPosFileName(WnPos pos);  // "noun", "verb", "adj", "adv"

// Verb frames whose pattern has an object ("Somebody ----s something").
bool IsTransitiveFrame(int frame);

}  // namespace vexa::content
