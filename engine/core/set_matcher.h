// Whether a statement of a statement index holds one of a set of texts,
// exactly: what the index and the holder cache check their candidates with.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuq::index_parts {

// Whether a statement of the index holds one of a set's texts, exactly. The
// texts of one length are looked for together, sixteen places of the
// statement at a time: a place can hold one when its first and its last
// character are those of some text (compared without the bits in which the
// texts' characters differ, as a word and its capitalised form do), and only
// such places are compared in full. The loads may read past the statement's
// end into the padding after the index's statements (StatementIndex::kPadding);
// places past the end are left out.
class SetMatcher {
 public:
  explicit SetMatcher(std::span<const std::string_view> texts) {
    form_.reserve(texts.size());
    for (std::string_view text : texts) {
      if (text.empty()) {
        any_ = true;  // every statement holds it
        continue;
      }
      Form* form = nullptr;
      for (Form& f : form_)
        if (f.length == text.size()) form = &f;
      if (!form) {
        form = &form_.emplace_back();
        form->length = text.size();
        form->first = static_cast<std::uint8_t>(text.front());
        form->last = static_cast<std::uint8_t>(text.back());
      }
      form->firstFree |= form->first ^ static_cast<std::uint8_t>(text.front());
      form->lastFree |= form->last ^ static_cast<std::uint8_t>(text.back());
      Bytes16 padded{};
      std::memcpy(padded.data(), text.data(), std::min<std::size_t>(16, text.size()));
      form->texts.push_back({text.data(), padded});
    }
    for (Form& form : form_) {
      form.first |= form.firstFree;
      form.last |= form.lastFree;
      form.shown = form.length >= 16 ? 0xFFFF : (1u << form.length) - 1;
    }
  }

  // `p` is followed by at least StatementIndex::kPadding readable bytes.
  bool HeldBy(const char* p, std::size_t size) const {
    if (any_) return true;
    for (const Form& form : form_) {
      if (size < form.length) continue;
      const std::size_t lastPlace = size - form.length;
      const Vector first = Splat(form.first), firstFree = Splat(form.firstFree);
      const Vector last = Splat(form.last), lastFree = Splat(form.lastFree);
      for (std::size_t at = 0; at <= lastPlace; at += 16) {
        std::uint32_t places =
            Equal(Load(p + at) | firstFree, first) & Equal(Load(p + at + form.length - 1) | lastFree, last);
        if (lastPlace - at < 15) places &= (1u << (lastPlace - at + 1)) - 1;
        for (; places != 0; places &= places - 1) {
          const char* place = p + at + static_cast<std::size_t>(__builtin_ctz(places));
          const Vector here = Load(place);
          for (const Text16& text : form.texts)
            if ((Equal(here, FromBytes(text.head)) & form.shown) == form.shown &&
                (form.length <= 16 || std::memcmp(place + 16, text.text + 16, form.length - 16) == 0))
              return true;
        }
      }
    }
    return false;
  }

 private:
  using Bytes16 = std::array<std::uint8_t, 16>;
  using Vector = std::uint8_t __attribute__((vector_size(16)));
  static Vector Load(const char* p) {
    Vector v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static Vector Splat(std::uint8_t b) { return Vector{} + b; }
  static Vector FromBytes(const Bytes16& bytes) {
    Vector v;
    std::memcpy(&v, bytes.data(), sizeof v);
    return v;
  }
  // A bit per byte (the first the lowest) for the bytes that are equal.
  static std::uint32_t Equal(Vector a, Vector b) {
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(a == b)));
#else
    const auto same = a == b;
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint32_t>(same[i] & 1) << i;
    return bits;
#endif
  }

  struct Text16 {
    const char* text;
    Bytes16 head;  // its first sixteen characters, zero after its end
  };
  struct Form {
    std::size_t length = 0;
    std::uint8_t first = 0, last = 0;          // the characters
    std::uint8_t firstFree = 0, lastFree = 0;  // the bits left out of their comparisons
    std::uint32_t shown = 0;                   // the bits of the text's bytes among sixteen
    std::vector<Text16> texts;
  };
  std::vector<Form> form_;  // by length
  bool any_ = false;
};

}  // namespace zuq::index_parts
