/*
 * Draws ball and ring pictures, turns them into two-bit tiles, packs them with a greedy compressor
 * and lays the streams into an image, together with pointer tables, palettes and the code that
 * points at them. SyntheticPictureFacts builds a layout's facts once, and these hold both the
 * places and the finished streams; WriteSyntheticPictures takes its places and streams from there,
 * so facts and image agree. Writing needs the target places to be still zero. The signature counts
 * come last, because they must see the image with all of this data in it.
 */
#include "support/synthetic_pictures.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "support/synthetic_base_data.h"

namespace gsedit::fixture {
namespace {

// Counts are stored less one. The long form has ten bits for that, two in the command byte and
// eight in the next, which gives 1024; the short form has five, which gives 32.
constexpr int kMaxCount = 1024;  // the long form's
constexpr int kShortCount = 32;

// Shifts the bits out of b from the lowest up and into r from the right, so bit 0 ends as bit 7:
// 0x16 becomes 0x68. On a tile row this mirrors the eight pixels.
std::uint8_t Reversed(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r << 1 | (b >> i & 1));
  return r;
}

// The bytes after a command's header: one or two.
struct Params {
  // Just the first `size` bytes count; with one parameter the second stays 0 and is not written.
  std::array<std::uint8_t, 2> bytes{};
  int size = 0;
};

// The command chosen for one position. A gain of 0, the starting value, means that no command
// saves anything and the byte goes out as a literal.
struct Choice {
  int kind = 0;
  int count = 0;
  Params params;
  int gain = 0;
};

// Good for one Run: the index, the literals and the output are not reset. It keeps a reference to
// the data, which must outlive it, and `kinds` may be null.
class Compressor {
 public:
  Compressor(const Bytes& data, std::array<bool, 8>* kinds) : d_(data), kinds_(kinds) {}

  // Walks the data once, taking the best command at each position without looking ahead. The gain
  // leaves out the extra header a literal run costs when a command splits it, so the result is
  // valid but not always the shortest.
  Bytes Run() {
    Index();
    std::size_t i = 0;
    while (i < d_.size()) {
      const Choice best = Best(i);
      if (best.gain <= 0) {
        literal_.push_back(d_[i++]);
        continue;
      }
      // The literals gathered so far stand before this command in the data, so they must be
      // written first.
      Flush();
      Emit(best.kind, best.count, best.params);
      i += static_cast<std::size_t>(best.count);
    }
    Flush();
    // No command starts with 0xFF: the highest header is the long form of kind 6, at most 0xFB, so
    // a reader can tell the end from a command.
    out_.push_back(0xFF);
    return out_;
  }

 private:
  // The longest command possible at i: the bytes left, at most 1024. With i inside the data it is
  // at least 1.
  int Limit(std::size_t i) const {
    return static_cast<int>(std::min<std::size_t>(kMaxCount, d_.size() - i));
  }
  static int Header(int count) { return count > kShortCount ? 2 : 1; }
  // The gain is the bytes covered less the bytes written: three equal bytes cost a header and a
  // value, a gain of 1, while two gain nothing. A tie keeps the earlier choice, so the order in
  // which Best tries the kinds matters.
  void Consider(Choice& best, int kind, int count, Params params) const {
    const int gain = count - Header(count) - params.size;
    if (gain > best.gain) best = {kind, count, params, gain};
  }

  // Tries runs first, then alternating bytes, then the three kinds of copy, and returns the choice
  // with the highest gain. i must lie inside the data.
  Choice Best(std::size_t i) const {
    Choice best;
    const int limit = Limit(i);
    int run = 1;
    while (run < limit && d_[i + run] == d_[i]) ++run;
    // A run of zeros has its own kind without a parameter byte, so two zeros already save one
    // byte.
    if (d_[i] == 0) {
      Consider(best, 3, run, {});
    } else {
      Consider(best, 1, run, {{d_[i], 0}, 1});
    }
    // Two equal bytes are a run and were handled above. Alternating bytes cost a header and two
    // values, so they pay from a length of four.
    if (limit >= 2 && d_[i] != d_[i + 1]) {
      int alt = 2;
      while (alt < limit && d_[i + alt] == d_[i + alt % 2]) ++alt;
      Consider(best, 2, alt, {{d_[i], d_[i + 1]}, 2});
    }
    // A run of 32 or more is taken without searching for copies. The limit of three also keeps the
    // reads of d_[i + 2] below inside the data.
    if (run >= kShortCount || limit < 3) return best;
    // Copies of three bytes or more, from the places that start the same.
    const auto copies = [&](int kind, std::uint32_t key, auto same) {
      const auto it = starts_.find(key);
      if (it == starts_.end()) return;
      const std::vector<std::size_t>& from = it->second;
      const std::size_t end = Before(from, i);
      // Looks at the last 48 places before i, from the farthest to the nearest. For equal lengths
      // a near one wins where its source fits in one byte, as that raises the gain.
      for (std::size_t c = end > kCandidates ? end - kCandidates : 0; c < end; ++c) {
        const std::size_t j = from[c];
        // The match may run past i into bytes that this same command produces, so a reader has to
        // copy one byte at a time. Since j < i and k < limit, j + k stays inside the data.
        int k = 0;
        while (k < limit && same(j, k)) ++k;
        Consider(best, kind, k, Source(i, j));
      }
    };
    const auto key = [](std::uint8_t a, std::uint8_t b, std::uint8_t c) {
      return std::uint32_t{a} << 16 | std::uint32_t{b} << 8 | c;
    };
    copies(4, key(d_[i], d_[i + 1], d_[i + 2]),
           [&](std::size_t j, int k) { return d_[j + k] == d_[i + k]; });
    // The index holds the bytes as they stand in the data. Reversing the wanted bytes gives the
    // source bytes that a bit-reversed copy has to start with.
    copies(5, key(Reversed(d_[i]), Reversed(d_[i + 1]), Reversed(d_[i + 2])),
           [&](std::size_t j, int k) { return Reversed(d_[j + k]) == d_[i + k]; });
    // A backwards copy from j reads j, j - 1, ...: it starts where the
    // three bytes ending at j are these three reversed.
    const auto back = ends_.find(key(d_[i + 2], d_[i + 1], d_[i]));
    if (back != ends_.end()) {
      const std::vector<std::size_t>& from = back->second;
      const std::size_t end = Before(from, i);
      for (std::size_t c = end > kCandidates ? end - kCandidates : 0; c < end; ++c) {
        const std::size_t j = from[c];
        // The source walks down from j, so besides the limit the count ends at the data's first
        // byte: from j = 4 at most five bytes can match.
        int k = 0;
        while (k < limit && k <= static_cast<int>(j) && d_[j - k] == d_[i + k]) ++k;
        Consider(best, 6, k, Source(i, j));
      }
    }
    return best;
  }

  // How many of the (rising) places lie before i.
  static std::size_t Before(const std::vector<std::size_t>& places, std::size_t i) {
    // Index visits the places in rising order, which this binary search needs. Places equal to i
    // are left out, so a source lies before i and the distance in Source cannot wrap.
    return static_cast<std::size_t>(std::lower_bound(places.begin(), places.end(), i) -
                                    places.begin());
  }

  // One byte with the top bit set for a distance of 1 (0x80) to 128 (0xFF), else the offset from
  // the start, high byte first. The second form needs j below 0x8000, or its first byte would read
  // as a distance; the largest picture here has 1008 bytes.
  static Params Source(std::size_t i, std::size_t j) {
    if (i - j - 1 <= 0x7F) return {{static_cast<std::uint8_t>(0x80 | (i - j - 1)), 0}, 1};
    return {{static_cast<std::uint8_t>(j >> 8), static_cast<std::uint8_t>(j)}, 2};
  }

  // Every place the three bytes there start, and every place they end.
  void Index() {
    // Written as j + 2 < size so that data shorter than three bytes gives no round; size - 2 would
    // wrap.
    for (std::size_t j = 0; j + 2 < d_.size(); ++j) {
      const std::uint32_t k =
          std::uint32_t{d_[j]} << 16 | std::uint32_t{d_[j + 1]} << 8 | d_[j + 2];
      starts_[k].push_back(j);
      ends_[k].push_back(j + 2);
    }
  }

  void Emit(int kind, int count, const Params& params) {
    Emit(kind, count, Bytes(params.bytes.begin(), params.bytes.begin() + params.size));
  }
  // Kind 4 with a count of 33 becomes 0xF0 0x20 in the long form, kind 1 with a count of 3 becomes
  // 0x22 in the short one. The count must be 1 to 1024.
  void Emit(int kind, int count, const Bytes& params) {
    if (count > kShortCount) {
      const int c = count - 1;
      out_.push_back(static_cast<std::uint8_t>(0xE0 | kind << 2 | c >> 8));
      out_.push_back(static_cast<std::uint8_t>(c & 0xFF));
      // Kinds end at 6, so slot 7 is free to mark the long form.
      if (kinds_) (*kinds_)[7] = true;
    } else {
      out_.push_back(static_cast<std::uint8_t>(kind << 5 | (count - 1)));
    }
    if (kinds_) (*kinds_)[static_cast<std::size_t>(kind)] = true;
    out_.insert(out_.end(), params.begin(), params.end());
  }

  // Writes the gathered literals as commands of kind 0, split at 1024: 1030 bytes make one of 1024
  // and one of 6. With nothing gathered it writes nothing.
  void Flush() {
    for (std::size_t at = 0; at < literal_.size(); at += kMaxCount) {
      const std::size_t n = std::min<std::size_t>(kMaxCount, literal_.size() - at);
      Emit(0, static_cast<int>(n),
           Bytes(literal_.begin() + static_cast<std::ptrdiff_t>(at),
                 literal_.begin() + static_cast<std::ptrdiff_t>(at + n)));
    }
    literal_.clear();
  }

  // Bounds the work at each position, as common triples can have long lists of places.
  static constexpr std::size_t kCandidates = 48;  // the nearest places looked at

  const Bytes& d_;
  std::array<bool, 8>* kinds_;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> starts_, ends_;
  Bytes out_;
  Bytes literal_;
};

// ---- The pictures -------------------------------------------------------------

// A ball of radius r (pixels) in a w x w tile picture: a ring 2 pixels wide
// of black (3), inside the upper half colour 1, the lower colour 2 (none with
// `hollow`), white (0) outside. Left and right mirror each other (bit-reversed
// copies), the halves mirror each other with colours 1 and 2 swapped
// (backwards copies). A solid ball has an eye, a 4 x 4 black square left of
// the middle, that only the right order of pixels puts there.
std::vector<std::uint8_t> Ball(int w, int r, bool hollow) {
  const int side = 8 * w;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side));
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Twice the distance from the middle, which lies between two pixels: with a side of 40, x =
      // 19 gives -1 and x = 20 gives 1. Hence the factor 4 on the squared radii below.
      const int dx = 2 * x - (side - 1), dy = 2 * y - (side - 1);
      const int d2 = dx * dx + dy * dy;
      int v = 0;
      // dy is odd and so never 0, which puts each row clearly in the upper or the lower half.
      if (d2 <= 4 * r * r) v = d2 > 4 * (r - 2) * (r - 2) ? 3 : hollow ? 0 : dy < 0 ? 1 : 2;
      // With a side of 40 the eye covers x 10 to 13 and y 13 to 16. The test of v below keeps it
      // from marking pixels outside the ball.
      const bool eye = x >= side / 4 && x < side / 4 + 4 && y >= side / 3 && y < side / 3 + 4;
      if (eye && !hollow && v != 0) v = 3;
      pixels[static_cast<std::size_t>(y * side + x)] = static_cast<std::uint8_t>(v);
    }
  }
  return pixels;
}

// The tiles of a picture, column by column; a row is the low bits, then the high.
Bytes Tiles(const std::vector<std::uint8_t>& pixels, int w) {
  const int side = 8 * w;
  Bytes tiles;
  for (int t = 0; t < w * w; ++t) {
    // Tiles run down each column: in a picture five tiles wide, tile 7 is column 1, row 2, so it
    // starts at x = 8, y = 16.
    const int left = 8 * (t / w), top = 8 * (t % w);
    for (int y = 0; y < 8; ++y) {
      std::uint8_t low = 0, high = 0;
      for (int x = 0; x < 8; ++x) {
        const int v = pixels[static_cast<std::size_t>((top + y) * side + left + x)];
        // Shifting left puts the leftmost pixel in bit 7. Colour 2 adds a 0 to the low byte and a
        // 1 to the high one.
        low = static_cast<std::uint8_t>(low << 1 | (v & 1));
        high = static_cast<std::uint8_t>(high << 1 | (v >> 1));
      }
      tiles.push_back(low);
      tiles.push_back(high);
    }
  }
  return tiles;
}

// Crystal's fronts: animation tiles after the picture.
Bytes WithAnimation(Bytes tiles, int w) {
  // Adds 2 * w tiles of 16 bytes, 160 bytes for a width of 5. Both bytes of a row are equal, so
  // the rows show colours 0 and 3.
  for (int k = 0; k < 2 * w * 16; ++k) tiles.push_back(k % 4 < 2 ? 0x3C : 0xC3);
  return tiles;
}

// ---- The image ------------------------------------------------------------------

struct Places {
  // These are offsets in the image, not addresses. PlacesOf fills them by position, so a change in
  // the order of the members must be made there too.
  std::size_t pointers, unown_pointers;
  std::size_t bank_code;  // 0: none (Crystal)
  std::size_t front5, egg, front6, unown, front7, back;
};

constexpr std::size_t kPicturesCode = 0x0D00;  // bank 0
constexpr std::size_t kPalettesCode = 0x8100;  // bank 2, with the palettes

Places PlacesOf(Layout layout) {
  if (layout == Layout::kCrystal)
    return {0x120000, 0x124000, 0, 0x120600, 0x120E00, 0x124100, 0x124A00, 0x128000, 0x12C000};
  return {0x48000, 0x7C000, layout == Layout::kShiftedGold ? 0x51865u : 0x51863u,
          0x48600, 0x48E00, 0x7C100,
          0x7CA00, 0x80000, 0xB8000};
}

std::uint8_t BankOf(std::size_t offset) { return static_cast<std::uint8_t>(offset / 0x4000); }
std::uint8_t Lo(std::size_t offset) { return static_cast<std::uint8_t>(offset % 0x4000); }
// The address as seen in the switched bank's window from 0x4000 to 0x7FFF: offset 0x48600 is bank
// 0x12, address 0x4600, stored as 0x00 0x46.
std::uint8_t Hi(std::size_t offset) {
  return static_cast<std::uint8_t>((0x4000 + offset % 0x4000) >> 8);
}

// The bank the table stores for a picture in `offset`'s bank.
std::uint8_t StoredBank(Layout layout, std::size_t offset) {
  // The reverse of the bank rule. Crystal's bank 0x48 is stored as 0x12; elsewhere 0x2E is stored
  // as 0x1F, so the real bank 0x1F needs another number, 0x13. Bank 0x12 has no pair and stands
  // for itself.
  const std::uint8_t bank = BankOf(offset);
  if (layout == Layout::kCrystal) return static_cast<std::uint8_t>(bank - 0x36);
  switch (bank) {
    case 0x1F:
      return 0x13;
    case 0x20:
      return 0x14;
    case 0x2E:
      return 0x1F;
    default:
      return bank;
  }
}

// Zero bytes count as free. The range must lie inside the image, which is not checked here.
void PutFree(Bytes& image, std::size_t at, const Bytes& bytes) {
  if (!std::all_of(image.begin() + static_cast<std::ptrdiff_t>(at),
                   image.begin() + static_cast<std::ptrdiff_t>(at + bytes.size()),
                   [](std::uint8_t b) { return b == 0; }))
    throw std::logic_error("the pictures overwrite other data");
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// Counts the matches, overlapping ones too. The first element must be a real byte, since memchr
// looks for it; a negative one elsewhere fits any byte. The image must not be shorter than the
// pattern.
std::size_t Count(const Bytes& image, const std::vector<int>& pattern) {
  std::size_t found = 0;
  const std::uint8_t* const begin = image.data();
  const std::uint8_t* const end = begin + image.size() - pattern.size() + 1;
  for (const std::uint8_t* p = begin; p < end; ++p) {
    p = static_cast<const std::uint8_t*>(
        std::memchr(p, pattern[0], static_cast<std::size_t>(end - p)));
    if (p == nullptr) break;
    const auto at = static_cast<std::size_t>(p - begin);
    std::size_t k = 1;
    while (k < pattern.size() && (pattern[k] < 0 || image[at + k] == pattern[k])) ++k;
    found += k == pattern.size();
  }
  return found;
}

// Five bits for each part, the first lowest, bit 15 clear. Species 1 with k = 1 gives 8, 14 and
// 18, the word 0x49C8.
int PaletteWord(int species, int k) {
  const int r = (species + 7 * k) % 32, g = (species * 3 + 11 * k) % 32,
            b = (species * 5 + 13 * k) % 32;
  return r | g << 5 | b << 10;
}

PictureFacts MakeFacts(Layout layout) {
  const Places p = PlacesOf(layout);
  PictureFacts f;
  f.pointers = p.pointers;
  f.unown_pointers = p.unown_pointers;
  f.bank_code = p.bank_code;
  // The routine written there is 21 bytes long and its pairs follow at once, so a change in its
  // length must be made here too.
  f.bank_table = p.bank_code == 0 ? 0 : p.bank_code + 21;
  // The signatures start behind the pushes that open the routine: one byte in Crystal, two in the
  // others.
  f.pictures_code = layout == Layout::kCrystal ? kPicturesCode + 1 : kPicturesCode + 2;
  f.palettes = layout == Layout::kCrystal ? 0xA8CE : 0xAD3D;
  f.palettes_code = kPalettesCode + 1;
  f.egg = p.egg;
  f.front5 = p.front5;
  f.front6 = p.front6;
  f.front7 = p.front7;
  f.back = p.back;
  f.sizes.assign(kPokemonCount + 1, 0);
  // As the base data of the synthetic images give them.
  for (int n = 1; n <= kPokemonCount; ++n) {
    f.sizes[static_cast<std::size_t>(n)] =
        SyntheticBaseDataFacts(layout).records[static_cast<std::size_t>(n)][17];
  }

  const bool crystal = layout == Layout::kCrystal;
  std::array<bool, 8> kinds{};
  // Draws, packs and records one stream and returns the offset just behind it, which lets the
  // letters be laid end to end. `kinds` gathers over all the streams.
  const auto stream = [&](std::size_t at, int w, int r, bool hollow, bool front) {
    Bytes tiles = Tiles(Ball(w, r, hollow), w);
    if (front && crystal) tiles = WithAnimation(tiles, w);
    f.streams.emplace_back(at, CompressLz(tiles, &kinds));
    return at + f.streams.back().second.size();
  };
  // Asks for another layout's facts, so the once flag now held is not taken a second time. Gold
  // itself must not come this way. The check of the kinds can be skipped, as Gold's streams passed
  // it.
  if (layout != Layout::kGold && !crystal) {
    // Gold's streams at Gold's places.
    const PictureFacts& gold = SyntheticPictureFacts(Layout::kGold);
    f.streams = gold.streams;
    f.unown = gold.unown;
    return f;
  }
  stream(f.front5, 5, 18, false, true);
  stream(f.front6, 6, 22, false, true);
  stream(f.front7, 7, 26, false, true);
  stream(f.back, 6, 20, true, false);
  stream(f.egg, 5, 12, false, false);
  std::size_t at = p.unown;
  for (int letter = 1; letter <= 26; ++letter) {
    f.unown[static_cast<std::size_t>(letter - 1)] = at;
    // The radius grows by one every two letters, from 6 to 18, and each pair is one solid ball and
    // one ring, so all 26 pictures differ.
    at = stream(at, 5, 6 + (letter - 1) / 2, letter % 2 == 0, true);
  }
  if (!std::all_of(kinds.begin(), kinds.end(), [](bool used) { return used; }))
    throw std::logic_error("the pictures miss a command kind");
  return f;
}

}  // namespace

Bytes CompressLz(const Bytes& data, std::array<bool, 8>* kinds) {
  return Compressor(data, kinds).Run();
}

const PictureFacts& SyntheticPictureFacts(Layout layout) {
  // Each layout's when first asked for.
  static std::array<std::once_flag, 4> once;
  // The layout's number is the index, so a fifth layout needs larger arrays. The facts are static,
  // so the returned reference stays valid.
  static std::array<PictureFacts, 4> facts;
  const auto i = static_cast<std::size_t>(layout);
  std::call_once(once[i], [&] { facts[i] = MakeFacts(layout); });
  return facts[i];
}

void WriteSyntheticPictures(Bytes& image, Layout layout,
                            std::vector<std::pair<std::size_t, std::size_t>>& code) {
  const bool crystal = layout == Layout::kCrystal;
  const PictureFacts& f = SyntheticPictureFacts(layout);
  for (const auto& [at, bytes] : f.streams) PutFree(image, at, bytes);
  // Six bytes: stored bank and little-endian address of the front, then the same for the back.
  const auto entry = [&](std::size_t front, std::size_t back) {
    return Bytes{StoredBank(layout, front), Lo(front), Hi(front),
                 StoredBank(layout, back),  Lo(back),  Hi(back)};
  };
  Bytes table;
  for (int n = 1; n <= kPokemonCount; ++n) {
    // The low four bits of the size byte are the width in tiles; anything but 5 or 6 gets the
    // front of 7.
    const int w = f.sizes[static_cast<std::size_t>(n)] & 0x0F;
    const std::size_t front = w == 5 ? f.front5 : w == 6 ? f.front6 : f.front7;
    // Number 201 has no picture of its own here; its fronts are in the table of letters.
    const Bytes e = n == 201 ? Bytes(6, 0xFF) : entry(front, f.back);
    table.insert(table.end(), e.begin(), e.end());
  }
  if (crystal) {
    // 252 unused, 253 the egg (its back none).
    table.insert(table.end(), 6, 0xFF);
    const Bytes egg{StoredBank(layout, f.egg), Lo(f.egg), Hi(f.egg), 0xFF, 0xFF, 0xFF};
    table.insert(table.end(), egg.begin(), egg.end());
  }
  // The table takes 251 entries of six bytes, 0x5E2, or 0x5EE with Crystal's two more, and so ends
  // before the first stream 0x600 behind its start.
  PutFree(image, f.pointers, table);
  Bytes letters;
  for (const std::size_t front : f.unown) {
    const Bytes e = entry(front, f.back);
    letters.insert(letters.end(), e.begin(), e.end());
  }
  PutFree(image, f.unown_pointers, letters);

  // Code pieces are listed so that a caller can blank them later. Tables go through PutFree alone
  // and stay out of that list.
  const auto put_code = [&](std::size_t place, const Bytes& bytes) {
    PutFree(image, place, bytes);
    code.emplace_back(place, bytes.size());
  };
  if (!crystal) {
    // FixPicBank, its pairs right after it.
    put_code(f.bank_code, {0xE5,
                           0xC5,
                           0x47,
                           0x21,
                           Lo(f.bank_table),
                           Hi(f.bank_table),
                           0x2A,
                           0xFE,
                           0xFF,
                           0x28,
                           0x06,
                           0x23,
                           0xB8,
                           0x20,
                           0xF7,
                           0x2B,
                           0x46,
                           0x78,
                           0xC1,
                           0xE1,
                           0xC9});
    PutFree(image, f.bank_table, {0x13, 0x1F, 0x14, 0x20, 0x1F, 0x2E, 0xFF});
    // Both tables start their banks, so the one address 0x4000 serves for either and just the bank
    // after 0x16 differs.
    put_code(kPicturesCode, {0xF5,      0xC5, 0x21,          0x00, 0x40,
                             0xFA,      0x08, 0xD1,          0x16, BankOf(f.pointers),
                             0xFE,      0xC9, 0x28,          0x0C, 0xFE,
                             0xFD,      0x20, 0x0C,          0x21, Lo(f.egg),
                             Hi(f.egg), 0x3E, BankOf(f.egg), 0x18, 0x0A,
                             0xFA,      0x9C, 0xD1,          0x16, BankOf(f.unown_pointers),
                             0x3D,      0x01, 0x06,          0x00, 0xCD,
                             0x33,      0x00, 0xC1,          0xF1, 0xC9});
  } else {
    put_code(kPicturesCode, {0xF5,
                             0xFE,
                             0xC9,
                             0x28,
                             0x07,
                             0xFA,
                             0x08,
                             0xD1,
                             0x16,
                             BankOf(f.pointers),
                             0x18,
                             0x05,
                             0xFA,
                             0x9C,
                             0xD1,
                             0x16,
                             BankOf(f.unown_pointers),
                             0x21,
                             0x00,
                             0x40,
                             0x3D,
                             0x01,
                             0x06,
                             0x00,
                             0xCD,
                             0x33,
                             0x00,
                             0xF1,
                             0xC9});
  }

  Bytes palettes;
  // Starts at 0 because the code below multiplies the number by 8 without taking one off. Each
  // entry has four words, and 253 is the egg's.
  for (int s = 0; s <= 253; ++s) {
    for (int k = 0; k < 4; ++k) {
      const int word = PaletteWord(s, k);
      palettes.push_back(static_cast<std::uint8_t>(word & 0xFF));
      palettes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
  }
  PutFree(image, f.palettes, palettes);
  put_code(kPalettesCode, {0x6F, 0x26, 0x00, 0x29, 0x29, 0x29, 0x01, Lo(f.palettes), Hi(f.palettes),
                           0x09, 0xC9, 0xC5, 0xCD, 0x3B, 0x2E, 0xC1, 0xC9});

  // Each signature where it was written, once; neither version's in the other.
  const std::vector<int> gold{0x21, 0x00, 0x40, 0xFA, -1, -1,   0x16,
                              -1,   0xFE, 0xC9, 0x28, -1, 0xFE, 0xFD};
  const std::vector<int> crystal_code{0xFE, 0xC9, 0x28, 0x07, 0xFA, -1, -1,   0x16, -1,  0x18,
                                      0x05, 0xFA, -1,   -1,   0x16, -1, 0x21, 0x00, 0x40};
  const std::vector<int> rule{0xC5, 0x47, 0x21, -1,   -1,   0x2A, 0xFE,
                              0xFF, 0x28, -1,   0x23, 0xB8, 0x20, -1};
  const std::vector<int> palette_code{0x26, 0x00, 0x29, 0x29, 0x29, 0x01,
                                      -1,   -1,   0x09, 0xC9, 0xC5, 0xCD};
  // A count of exactly one shows that the bytes did not also arise in other data, where a search
  // for the signature could stop.
  if (Count(image, gold) != (crystal ? 0u : 1u) ||
      Count(image, crystal_code) != (crystal ? 1u : 0u) ||
      Count(image, rule) != (crystal ? 0u : 1u) || Count(image, palette_code) != 1)
    throw std::logic_error("a pictures signature occurs elsewhere");
}

}  // namespace gsedit::fixture
