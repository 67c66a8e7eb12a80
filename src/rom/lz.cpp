/*
 * Expands one compressed block by reading it front to back and appending to a growing output,
 * which later copy commands read again. Decompress makes a Stream for a single Run, which splits
 * each command into kind and count and hands it to Command; copies go on to Copy. A failing step
 * records its reason and returns false up to Run, which then returns the output so far with that
 * error.
 */
#include "rom/lz.h"

namespace gsedit {
namespace {

constexpr std::uint8_t kLzEnd = 0xFF;
constexpr int kLongForm = 7;

// The order matters: the values are the kind numbers in the stream.
enum Kind { kLiteral, kRepeat, kAlternate, kZeros, kCopy, kFlippedCopy, kBackwardsCopy };

// Swaps nibbles, then bit pairs, then neighbours: 0x01 becomes 0x10, 0x40, 0x80.
std::uint8_t ReverseBits(std::uint8_t b) {
  b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

class Stream {
 public:
  Stream(std::span<const std::uint8_t> image, long long offset, std::size_t limit)
      : image_(image), at_(offset), limit_(limit) {}

  LzResult Run();

 private:
  bool Next(int& b) {
    if (at_ < 0 || at_ >= static_cast<long long>(image_.size()))
      return Fail("runs past the end of the file");
    b = image_[static_cast<std::size_t>(at_++)];
    return true;
  }
  bool Fail(const char* why) {
    error_ = why;
    return false;
  }
  // Checked before a command writes, so one that would pass the limit adds nothing; exactly
  // reaching it is allowed.
  bool Room(int count) {
    if (out_.size() + static_cast<std::size_t>(count) > limit_)
      return Fail("gives more bytes than a picture holds");
    return true;
  }
  bool Command(int kind, int count);
  bool Copy(int kind, int count);

  std::span<const std::uint8_t> image_;
  long long at_;
  std::size_t limit_;
  std::vector<std::uint8_t> out_;
  std::string error_;
};

LzResult Stream::Run() {
  for (;;) {
    int c = 0;
    if (!Next(c)) break;
    // Must come before the split, since 0xFF would also read as the long form. The end reported is
    // the 0xFF's own offset.
    if (c == kLzEnd) return {std::move(out_), at_ - 1, {}};
    int kind = c >> 5;
    int count = (c & 0x1F) + 1;
    if (kind == kLongForm) {
      int low = 0;
      if (!Next(low)) break;
      kind = (c >> 2) & 7;
      // Bytes 0xE5 0x0F give kind 1 and count (1 << 8 | 15) + 1 = 272.
      count = ((c & 3) << 8 | low) + 1;
    }
    if (!Command(kind, count)) break;
  }
  return {std::move(out_), at_, error_};
}

bool Stream::Command(int kind, int count) {
  if (!Room(count)) return false;
  int a = 0, b = 0;
  switch (kind) {
    case kLiteral:
      for (int i = 0; i < count; ++i) {
        if (!Next(a)) return false;
        out_.push_back(static_cast<std::uint8_t>(a));
      }
      return true;
    case kRepeat:
      if (!Next(a)) return false;
      out_.insert(out_.end(), static_cast<std::size_t>(count), static_cast<std::uint8_t>(a));
      return true;
    case kAlternate:
      if (!Next(a) || !Next(b)) return false;
      for (int i = 0; i < count; ++i) out_.push_back(static_cast<std::uint8_t>(i % 2 ? b : a));
      return true;
    case kZeros:
      out_.insert(out_.end(), static_cast<std::size_t>(count), 0);
      return true;
    case kFlippedCopy:
    case kBackwardsCopy:
      return Copy(kind, count);
    default:
      // Kind 4, and kind 7 in the long form, which the games' code takes as 4.
      return Copy(kCopy, count);
  }
}

bool Stream::Copy(int kind, int count) {
  int o = 0;
  if (!Next(o)) return false;
  long long from = 0;
  if (o & 0x80) {
    // With 10 bytes written, 0x82 gives 10 - 2 - 1 = 7.
    from = static_cast<long long>(out_.size()) - (o & 0x7F) - 1;
  } else {
    int low = 0;
    if (!Next(low)) return false;
    from = o << 8 | low;
  }
  if (from < 0) return Fail("copies from before the start of its output");
  // Checking the start is enough for forward copies: each step adds a byte, so the source stays
  // behind the end.
  if (from >= static_cast<long long>(out_.size()))
    return Fail("copies from output not yet written");
  if (kind == kBackwardsCopy && from - (count - 1) < 0)
    return Fail("copies from before the start of its output");
  for (int i = 0; i < count; ++i) {
    // A forward copy may read what it has just written (a repeated run).
    const long long src = kind == kBackwardsCopy ? from - i : from + i;
    const std::uint8_t v = out_[static_cast<std::size_t>(src)];
    out_.push_back(kind == kFlippedCopy ? ReverseBits(v) : v);
  }
  return true;
}

}  // namespace

LzResult Decompress(std::span<const std::uint8_t> image, long long offset, std::size_t limit) {
  return Stream(image, offset, limit).Run();
}

}  // namespace gsedit
