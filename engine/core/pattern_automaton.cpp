#include "core/pattern_automaton.h"

#include "core/workerpool.h"

namespace zuq::search_parts {

void PatternAutomaton::Compile() {
  // Byte classes: 0 for bytes no text uses, one class per byte that one does.
  classOf_.fill(0);
  int classes = 1;
  for (int id = 0; id < ids_.Size(); ++id)
    for (unsigned char b : ids_[id])
      if (classOf_[b] == 0) classOf_[b] = static_cast<std::uint16_t>(classes++);
  shift_ = 1;
  while ((1 << shift_) < classes) ++shift_;
  stride_ = 1u << shift_;

  // The texts in order, sorted by their first eight bytes as one number,
  // most significant first, so that most comparisons need not look at the
  // texts themselves.
  sortKeys_.resize(static_cast<std::size_t>(ids_.Size()));
  for (int id = 0; id < ids_.Size(); ++id) {
    const std::string_view text = ids_[id];
    std::uint64_t key = 0;
    for (std::size_t k = 0; k < 8; ++k) key = key << 8 | (k < text.size() ? static_cast<unsigned char>(text[k]) : 0u);
    sortKeys_[static_cast<std::size_t>(id)] = {key, id};
  }
  SortKeys();
  // The states, numbered breadth first, straight from the sorted texts:
  // the texts that share a prefix stand together, so a state at depth
  // d + 1 is new exactly where a text's first d + 1 bytes differ from the
  // text's before it among those still going. A state's children get
  // consecutive numbers, and the states of a level are
  // [levelBegin_[d], levelBegin_[d + 1]).
  trieTerm_.assign(1, -1);   // state -> text ending there
  stateClass_.assign(1, 0);  // state -> class of the byte that leads to it
  childCount_.assign(1, 0);
  going_.resize(sortKeys_.size());
  for (std::size_t i = 0; i < going_.size(); ++i) going_[i] = sortKeys_[i].second;
  goingState_.assign(going_.size(), 0);
  levelBegin_.assign({0, 1});
  for (std::size_t depth = 0; !going_.empty(); ++depth) {
    std::size_t kept = 0;
    std::uint32_t lastParent = 0, lastChild = 0;
    int lastByte = -1;
    for (std::size_t i = 0; i < going_.size(); ++i) {
      const int id = going_[i];
      const std::string_view text = ids_[id];
      const std::uint32_t parent = goingState_[i];
      const int byte = static_cast<unsigned char>(text[depth]);
      if (parent != lastParent || byte != lastByte) {
        lastChild = static_cast<std::uint32_t>(trieTerm_.size());
        trieTerm_.push_back(-1);
        stateClass_.push_back(classOf_[static_cast<std::size_t>(byte)]);
        childCount_.push_back(0);
        ++childCount_[parent];
        lastParent = parent;
        lastByte = byte;
      }
      if (text.size() == depth + 1) {
        trieTerm_[lastChild] = id;
      } else {
        going_[kept] = id;
        goingState_[kept++] = lastChild;
      }
    }
    going_.resize(kept);
    goingState_.resize(kept);
    levelBegin_.push_back(static_cast<std::uint32_t>(trieTerm_.size()));
  }
  const std::size_t nodes = trieTerm_.size();
  // Children follow their parents' order: the first child of state s is
  // 1 + the children of every state before it.
  childBegin_.resize(nodes + 1);
  childBegin_[0] = 1;
  for (std::size_t n = 0; n < nodes; ++n) childBegin_[n + 1] = childBegin_[n] + childCount_[n];

  // In that order: failure links, match chains, and the transitions, as
  // full rows for the first states (each copied from its failure state's,
  // which is shallower and so finished) and as lists of the trie's own
  // edges for the deeper ones. The rows take 16-bit entries whenever every
  // state number fits, which halves what a scan keeps in the cache.
  denseStates_ = static_cast<std::uint32_t>(std::min<std::size_t>(nodes, kDenseStates));
  narrow_ = nodes < 0x8000;
  if (narrow_)
    FillRows(dense16_);
  else
    FillRows(dense_);
}

void PatternAutomaton::AttachValues(std::span<const int> begin, std::span<const int> values) {
  const std::size_t nodes = chain_.size();
  // Shared out only when there are many: a short job costs more in
  // handing out than it saves.
  constexpr std::size_t kStatesPerTask = 2048;
  const std::size_t tasks = (nodes + kStatesPerTask - 1) / kStatesPerTask;
  auto forStates = [&](auto&& each) {
    WorkerPool::Shared().Run(tasks, [&](std::size_t task, int) {
      const std::size_t from = task * kStatesPerTask;
      for (std::size_t state = from; state < std::min(nodes, from + kStatesPerTask); ++state) each(state);
    });
  };
  // How many values each state gets, where they start, then the values.
  outBegin_.resize(nodes + 1);
  forStates([&](std::size_t state) {
    std::uint32_t count = 0;
    for (std::uint32_t n = chain_[state]; n != 0; n = chainNext_[n]) {
      const auto id = static_cast<std::size_t>(chainPattern_[n]);
      count += static_cast<std::uint32_t>(begin[id + 1] - begin[id]);
    }
    outBegin_[state] = count;
  });
  std::uint32_t at = 0;
  for (std::size_t state = 0; state < nodes; ++state) at += std::exchange(outBegin_[state], at);
  outBegin_[nodes] = at;
  out_.resize(at);
  forStates([&](std::size_t state) {
    int* to = out_.data() + outBegin_[state];
    for (std::uint32_t n = chain_[state]; n != 0; n = chainNext_[n]) {
      const auto id = static_cast<std::size_t>(chainPattern_[n]);
      to = std::copy(values.begin() + begin[id], values.begin() + begin[id + 1], to);
    }
  });
}

void PatternAutomaton::SortKeys() {
  const std::size_t n = sortKeys_.size();
  std::array<std::array<std::uint32_t, 256>, 8> counts{};
  for (const auto& [key, id] : sortKeys_)
    for (int b = 0; b < 8; ++b) ++counts[b][key >> (8 * b) & 0xFF];
  sortSpare_.resize(n);
  for (int b = 0; b < 8; ++b) {
    auto& c = counts[b];
    if (n == 0 || c[sortKeys_[0].first >> (8 * b) & 0xFF] == n) continue;
    std::uint32_t at = 0;
    for (std::uint32_t& slot : c) at += std::exchange(slot, at);
    for (const auto& entry : sortKeys_) sortSpare_[c[entry.first >> (8 * b) & 0xFF]++] = entry;
    sortKeys_.swap(sortSpare_);
  }
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && sortKeys_[j].first == sortKeys_[i].first) ++j;
    if (j - i > 1)
      std::sort(sortKeys_.begin() + static_cast<std::ptrdiff_t>(i), sortKeys_.begin() + static_cast<std::ptrdiff_t>(j),
                [&](const auto& x, const auto& y) { return ids_[x.second] < ids_[y.second]; });
    i = j;
  }
}

// Failure links, match chains and transitions, level by level: a
// state's failure state is shallower, so its row or edges and its match
// chain are finished before the state's own level starts, and the states
// of one level can be filled side by side.
template <class E>
void PatternAutomaton::FillRows(std::vector<E>& dense) {
  const std::size_t nodes = trieTerm_.size();
  dense.resize(static_cast<std::size_t>(denseStates_) * stride_);
  fail_.assign(nodes, 0);
  chainPattern_.assign(nodes, -1);
  chainNext_.assign(nodes, 0);
  chain_.assign(nodes, 0);
  // Where each deeper state's edges go: as many as its children.
  sparseBegin_.resize(nodes - denseStates_ + 1);
  std::uint32_t edges = 0;
  for (std::size_t id = denseStates_; id < nodes; ++id) {
    sparseBegin_[id - denseStates_] = edges;
    edges += childBegin_[id + 1] - childBegin_[id];
  }
  sparseBegin_.back() = edges;
  sparse_.resize(edges);

  auto fill = [&](std::uint32_t id) {
    E* row = nullptr;
    SparseEdge* own = nullptr;
    if (id < denseStates_) {
      row = dense.data() + static_cast<std::size_t>(id) * stride_;
      if (id == 0)
        std::fill_n(row, stride_, E{0});
      else
        std::copy_n(dense.data() + static_cast<std::size_t>(fail_[id]) * stride_, stride_, row);
    } else {
      own = sparse_.data() + sparseBegin_[id - denseStates_];
    }
    for (std::uint32_t vid = childBegin_[id]; vid < childBegin_[id + 1]; ++vid) {
      const std::uint16_t cls = stateClass_[vid];
      const std::uint32_t f = id == 0 ? 0 : Next(dense.data(), fail_[id], cls) >> 1;
      fail_[vid] = f;
      chainPattern_[vid] = trieTerm_[vid];
      chainNext_[vid] = chainPattern_[f] >= 0 ? f : chainNext_[f];
      chain_[vid] = chainPattern_[vid] >= 0 ? vid : chainNext_[vid];
      const std::uint32_t entry = (vid << 1) | (chain_[vid] != 0 ? 1u : 0u);
      if (row)
        row[cls] = static_cast<E>(entry);
      else
        *own++ = {cls, entry};
    }
  };
  // A level shorter than this is filled by this thread alone.
  constexpr std::uint32_t kSharedLevel = 1024;
  constexpr std::uint32_t kStatesPerTask = 256;
  WorkerPool& pool = WorkerPool::Shared();
  for (std::size_t level = 0; level + 1 < levelBegin_.size(); ++level) {
    const std::uint32_t first = levelBegin_[level], end = levelBegin_[level + 1];
    if (end - first < kSharedLevel) {
      for (std::uint32_t id = first; id < end; ++id) fill(id);
      continue;
    }
    pool.Run((end - first + kStatesPerTask - 1) / kStatesPerTask, [&](std::size_t task, int) {
      const auto from = static_cast<std::uint32_t>(first + task * kStatesPerTask);
      for (std::uint32_t id = from; id < std::min(end, from + kStatesPerTask); ++id) fill(id);
    });
  }
}

}  // namespace zuq::search_parts
