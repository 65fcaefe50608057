#include "core/row_sums.h"

#include <algorithm>
#include <span>

#include "core/statement_scorer.h"
#include "core/wide_sums.h"
#include "core/workerpool.h"

namespace zuq::search_parts {
namespace {

// Calls add(k, weight) for every statement k of `statements` that holds a
// cell's texts (every one for a cell of no word, which has no holders).
template <class F>
void ForEachHolder(const HolderCache::Holders* holders, std::size_t statements, F&& add) {
  if (!holders) {
    for (std::size_t k = 0; k < statements; ++k) add(k);
  } else if (holders->Dense()) {
    for (std::size_t w = 0; w < holders->bits.size(); ++w)
      for (std::uint64_t bits = holders->bits[w]; bits != 0; bits &= bits - 1) {
        const std::size_t k = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
        if (k < statements) add(k);
      }
  } else {
    for (const std::uint32_t k : holders->ids) add(k);
  }
}

// Calls add(k) for every statement k below `statements` of a dense cell's
// bit words from `word` on.
template <class F>
void ForEachHolderFrom(const HolderCache::Holders& holders, std::size_t word, std::size_t statements, F&& add) {
  for (std::size_t w = word; w < holders.bits.size(); ++w)
    for (std::uint64_t bits = holders.bits[w]; bits != 0; bits &= bits - 1) {
      const std::size_t k = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
      if (k < statements) add(k);
    }
}

// The key a row is kept by: where its pass found its cells when the pass
// can tell, else its cells themselves.
template <class Cells>
void AppendCells(std::string& key, std::size_t count, Cells&& cellAt) {
  key.push_back('c');
  for (std::size_t i = 0; i < count; ++i) {
    const WeightCell& cell = cellAt(i);
    const auto word = static_cast<std::uint32_t>(cell.word.size()),
               capitalized = static_cast<std::uint32_t>(cell.capitalized.size());
    key.append(reinterpret_cast<const char*>(&cell.weight), sizeof cell.weight);
    key.append(reinterpret_cast<const char*>(&word), sizeof word).append(cell.word);
    key.append(reinterpret_cast<const char*>(&capitalized), sizeof capitalized).append(cell.capitalized);
  }
}

}  // namespace

// Sets sums.cappedRows and sums.exactRows to the sums of this turn's long
// rows over the list the caches were begun for (`statements` of them):
// kept ones, and the others worked out from the statements that hold each
// cell's texts and kept.
void StatementScorer::FindRowSums(HolderCache& cache, RowSumCache& rowSums, std::size_t statements, Sums& sums) const {
  sums.cappedRows.clear();
  sums.exactRows.clear();
  sums.newRows.clear();
  sums.foundRows.clear();
  sums.rowTexts.clear();
  sums.rowTextsBegin.assign(1, 0);
  std::string& key = sums.rowKey;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    key.assign(1, static_cast<char>(row.part));
    if (const Row::Source& source = row.source; source.pass.version != 0) {
      // A row's cells are many (hundreds of words): where they came from
      // is a short key. The versions are never given twice, so this key
      // is another row's only when its cells are the same.
      key.push_back('s');
      for (const std::uint64_t v : {source.pass.version, source.pass.from, source.filter})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
      key.append(source.word);
    } else {
      AppendCells(key, RowSize(row), [&](std::size_t i) -> const WeightCell& { return RowCell(row, i); });
    }
    const std::uint64_t hash = QuickHash(key);
    const RowSumCache::Row* kept = rowSums.Find(key, hash);
    sums.foundRows.push_back(kept);
    if (!kept) {
      RowSumCache::Row& added = rowSums.Add(key, hash);
      sums.foundRows.back() = &added;
      sums.newRows.emplace_back(r, &added);
      // A cell is found as its word or its capitalised form, as an item's
      // group is; a cell of no word is in every statement (no texts).
      for (std::size_t c = 0, cells = RowSize(row); c < cells; ++c) {
        const WeightCell& cell = RowCell(row, c);
        if (!cell.word.empty()) {
          sums.rowTexts.push_back(cell.word);
          if (!cell.capitalized.empty() && cell.capitalized != cell.word) sums.rowTexts.push_back(cell.capitalized);
        }
        sums.rowTextsBegin.push_back(static_cast<std::uint32_t>(sums.rowTexts.size()));
      }
    }
  }
  if (!sums.newRows.empty()) try {
      AddNewRows(cache, statements, sums);
      for (const auto& [r, row] : sums.newRows) rowSums.Count(*row);
    } catch (...) {
      // Rows left without their sums must not be found by a later turn.
      for (const auto& [r, row] : sums.newRows) rowSums.Forget(row);
      throw;
    }
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const RowSumCache::Row* row = sums.foundRows[r];
    if (rows_[r].part == kWeightPart)
      sums.cappedRows.push_back(row->capped.data());
    else
      sums.exactRows.push_back(row->exact.data());
  }
}

// The sums of the rows in sums.newRows, each row on a thread of the pool.
void StatementScorer::AddNewRows(HolderCache& cache, std::size_t statements, Sums& sums) const {
  cache.FindMany(sums.rowTexts, sums.rowTextsBegin, sums.rowHolders);
  std::vector<std::size_t> firstSet(sums.newRows.size() + 1, 0);
  for (std::size_t i = 0; i < sums.newRows.size(); ++i) {
    const Row& row = rows_[sums.newRows[i].first];
    firstSet[i + 1] = firstSet[i] + RowSize(row);
    // Made here: grown on the workers, the sums would stay with their heaps.
    RowSumCache::Row& out = *sums.newRows[i].second;
    if (row.part == kWeightPart)
      out.capped.assign(statements, 0);
    else
      out.exact.assign(statements, 0);
  }
  WorkerPool::Shared().Run(sums.newRows.size(), [&](std::size_t i, int) {
    const Row& row = rows_[sums.newRows[i].first];
    RowSumCache::Row& out = *sums.newRows[i].second;
    for (std::size_t c = 0, cells = RowSize(row); c < cells; ++c) {
      const std::int64_t weight = RowCell(row, c).weight;
      const HolderCache::Holders* holders = sums.rowHolders[firstSet[i] + c];
      // A dense cell's whole bit words go through the wide loops.
      const WideSums& wide = Wide();
      const std::size_t words = holders && holders->Dense() ? std::min(holders->bits.size(), statements / 64) : 0;
      if (row.part == kWeightPart) {
        // The weights are at least 0, so capping every step caps the
        // total alike (and a cell may weigh up to what 32 bits hold).
        std::uint8_t* const capped = out.capped.data();
        if (words > 0 && wide.addCappedBits) {
          const auto cap = static_cast<std::uint8_t>(kWeightCap);
          wide.addCappedBits(holders->bits.data(), words, capped,
                             static_cast<std::uint8_t>(std::min<std::int64_t>(weight, cap)), cap);
          ForEachHolderFrom(*holders, words, statements, [capped, weight](std::size_t k) {
            capped[k] = static_cast<std::uint8_t>(
                std::min<std::int64_t>(capped[k] + weight, static_cast<std::int64_t>(kWeightCap)));
          });
          continue;
        }
        ForEachHolder(holders, statements, [capped, weight](std::size_t k) {
          capped[k] = static_cast<std::uint8_t>(
              std::min<std::int64_t>(capped[k] + weight, static_cast<std::int64_t>(kWeightCap)));
        });
      } else {
        // The magnitudes of a chip row's weights add up below 2^15: so does
        // every part of a sum.
        std::int16_t* const exact = out.exact.data();
        if (words > 0 && wide.addExactBits) {
          wide.addExactBits(holders->bits.data(), words, exact, static_cast<std::int16_t>(weight));
          ForEachHolderFrom(*holders, words, statements, [exact, weight](std::size_t k) {
            exact[k] = static_cast<std::int16_t>(exact[k] + weight);
          });
          continue;
        }
        ForEachHolder(holders, statements,
                      [exact, weight](std::size_t k) { exact[k] = static_cast<std::int16_t>(exact[k] + weight); });
      }
    }
  });
}

}  // namespace zuq::search_parts
