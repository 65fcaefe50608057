// Which memory statements can hold a text, without reading them: an index of
// the three-character groups of every statement in lower case.
//
// The search's score items are exact, case-sensitive substrings, so a
// statement that holds an item holds every group of the item's lower-case
// form in its own lower-case form. The index answers with those statements
// and perhaps some more (it never misses one); the search then scores only
// them with its exact matcher.
//
// Characters are grouped into classes before they are indexed: one class per
// character of the statements, the rarest sharing one when there are many,
// and one class for the border before and after a statement, so that a
// statement shorter than three characters, or a text of one or two, still
// has groups of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/state.h"

namespace zuq {

class StatementIndex {
 public:
  // Indexes the statements as they are now.
  void Build(const StatementList& statements);

  // The version of the list that was indexed (StatementList::Version).
  std::uint64_t Version() const { return version_; }
  // Statements indexed.
  std::size_t Size() const { return statements_; }

  // Sets bit k of `bits` (a bit per statement, 64 to a word, at least Size()
  // bits) for every statement k that may hold `text`. `text` is not empty.
  void MarkHolders(std::string_view text, std::span<std::uint64_t> bits) const;

  // Sets the bits of every statement.
  void MarkAll(std::span<std::uint64_t> bits) const;

  // Bytes the index holds, for the benchmark.
  std::size_t MemoryBytes() const;

 private:
  static constexpr int kMaxClasses = 64;
  static constexpr std::uint8_t kBorder = 0;
  static constexpr std::uint8_t kAbsent = 0xFF;  // a character no statement holds

  std::uint32_t Key(std::uint8_t a, std::uint8_t b, std::uint8_t c) const {
    return (static_cast<std::uint32_t>(a) * classes_ + b) * classes_ + c;
  }
  // Marks the statements of the groups [first, last).
  void MarkRange(std::uint32_t first, std::uint32_t last, std::span<std::uint64_t> bits) const;
  void MarkGroup(std::uint32_t key, std::span<std::uint64_t> bits) const;

  std::uint64_t version_ = 0;
  std::size_t statements_ = 0;
  std::uint32_t classes_ = 1;
  std::uint8_t classOf_[256] = {};  // lower-case character -> class, or kAbsent
  std::uint8_t lower_[256] = {};
  // By group: how many statements hold it and where their numbers start in
  // postings_ (each the distance from the one before, seven bits a byte,
  // the high bit set on all bytes but a number's last).
  std::vector<std::uint32_t> count_;
  std::vector<std::uint32_t> begin_;  // one more than count_
  std::vector<std::uint8_t> postings_;
};

}  // namespace zuq
