/*
 * Builds complete 2 MiB images with made-up names, lists, texts and maps in the places of four
 * layouts, together with the code that points at them. Build fills the tables and notes each place
 * in RomFacts, writes the pointing code from those facts, lets the other fixture writers add their
 * parts, then writes header and sums and checks the signatures. The order matters: pointers need
 * the finished tables, sums need the finished bytes. Each layout is built once and kept;
 * BuildSyntheticRom hands out altered copies, while SyntheticRomFacts describes the kept build.
 */
#include "support/synthetic_rom.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "support/synthetic_base_data.h"
#include "support/synthetic_moves.h"
#include "support/synthetic_pictures.h"
#include "support/synthetic_trainers.h"
#include "support/synthetic_wild.h"

namespace gsedit::fixture {
namespace {

// Game codes without a plain-text spelling.
constexpr std::uint8_t kEnd = 0x50;      // end of a name or page
constexpr std::uint8_t kLineEnd = 0x4E;  // line end inside a Pokédex page
constexpr std::uint8_t kPoke = 0x54;     // "POKé"
constexpr std::uint8_t kMale = 0xEF;
constexpr std::uint8_t kFemale = 0xF5;
constexpr std::uint8_t kApostropheS = 0xD4;  // contraction "'s"
constexpr std::uint8_t kApostropheT = 0xD5;  // contraction "'t"

// Checks the end of the image but not what lies at the place, so a later Put silently replaces an
// earlier one. Callers that must not overlap check for themselves.
void Put(Bytes& rom, std::size_t offset, const Bytes& bytes) {
  if (offset + bytes.size() > rom.size()) throw std::logic_error("synthetic data overflows");
  std::copy(bytes.begin(), bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(offset));
}

// ---- Pokémon names ----------------------------------------------------------

Bytes PokemonName(int n) {
  static constexpr std::array<std::string_view, 21> kHeads{
      "BRAM", "CIN", "DRO",  "FEN", "GLIM", "HAR", "JUN", "KEL", "LUM", "MOR", "NIX",
      "OBB",  "PEL", "QUIL", "RUS", "SKO",  "TAV", "VEX", "WOL", "YAR", "ZEP"};
  static constexpr std::array<std::string_view, 12> kTails{
      "BLIN", "DER", "LUX", "MIT", "NOX", "PIP", "RACK", "SLOT", "TUFF", "VOLT", "WING", "ZAR"};
  // The fixed names cover codes and lengths that the built ones below do not reach.
  switch (n) {
    // Ten letters, no 0x50.
    case 12:
      return GameText("THORNWHISK");
    case 45:
      return GameText("GRUMBLEPAW");
    case 99:
      return GameText("SNAPDRAGGO");
    case 140:
      return GameText("FLICKERFIN");
    case 177:
      return GameText("MOSSBOULDR");
    case 230:
      return GameText("QUARTZHORN");
    // Sign, punctuation and digit codes.
    case 29:
      return Cat(GameText("NIBLIN"), {kFemale});
    case 32:
      return Cat(GameText("NIBLIN"), {kMale});
    case 83:
      return GameText("PLUM'D");
    case 122:
      return GameText("DR.FIZZ");
    case 233:
      return GameText("COGLET2");
    case 250:
      return GameText("ZIP-ZAP");
    // Letters behind a 0x50: shown by the editors that decode all ten bytes.
    case 164:
      return Cat(Cat(GameText("KO"), {kEnd}), GameText("RA"));
    default:
      break;
  }
  // 21 heads and 12 tails make 252 different names, enough for all numbers. Number 22 has i = 21,
  // head 0 and tail 1: BRAMDER. Adding a head means changing the 21 here.
  const int i = n - 1;
  return GameText(std::string(kHeads[static_cast<std::size_t>(i % 21)]) +
                  std::string(kTails[static_cast<std::size_t>(i / 21)]));
}

// Fills a name up to the fixed record length with end codes. A name as long as the record gets
// none, so a reader must also stop at the record's length.
Bytes NameRecord(Bytes name) {
  if (name.size() > kPokemonNameLength) throw std::logic_error("Pokémon name too long");
  name.resize(kPokemonNameLength, kEnd);
  return name;
}

// For the records behind the last Pokémon, 252 to 256; 253 is the egg.
Bytes FillerRecord(int n) { return NameRecord(GameText(n == 253 ? "EGG" : "?????")); }

// ---- Item names -------------------------------------------------------------

Bytes ItemName(int n) {
  static constexpr std::array<std::string_view, 10> kKinds{"RED",  "BLUE", "GOLD", "IRON", "SILK",
                                                           "MOSS", "SUN",  "MOON", "STAR", "DUSK"};
  static constexpr std::array<std::string_view, 19> kThings{
      "STONE", "SHARD", "HERB",  "SEED",   "BELL",  "BAND",  "CHARM", "FANG",  "SCALE", "ORB",
      "DUST",  "LEAF",  "SHELL", "POTION", "TONIC", "BERRY", "FLUTE", "BADGE", "KEY"};
  switch (n) {
    case 1:
      return GameText("MARBLE");
    case 5:
      return Cat({kPoke}, GameText(" ORB"));
    case 19:
      return GameText("ESCAPE ROPE");  // with item 20, as long as two made-up names
    case 20:
      return GameText("DUSK SEED");
    case 30:
      return GameText("ODD BOX?");
    case 44:
      return GameText("PART 2");
    case 57:
      return GameText("PASS 0134");
    case 82:
      return GameText("MOLE'S CLAW");
    case 120:
      return GameText("TICKET 5678");
    case 160:
      return GameText("GEAR 9");
    default:
      break;
  }
  // The last 66 items are numbered machines. 191 gives TM01, 249 gives TM59, 250 has k = 60 and
  // starts again as HM01, and 256 gives HM07.
  if (n >= 191) {
    const int k = n - 190;  // TM01..TM59, then HM01..HM07
    const int number = k <= 59 ? k : k - 59;
    // Two digits with a leading zero, which holds as long as the number stays below 100.
    const std::string digits{static_cast<char>('0' + number / 10),
                             static_cast<char>('0' + number % 10)};
    return GameText((k <= 59 ? "TM" : "HM") + digits);
  }
  // Ten kinds and nineteen things make 190 names, exactly the items before the machines. Item 11
  // has i = 10 and becomes RED SHARD.
  const int i = n - 1;
  return GameText(std::string(kKinds[static_cast<std::size_t>(i % 10)]) + " " +
                  std::string(kThings[static_cast<std::size_t>(i / 10)]));
}

// ---- Attack names -----------------------------------------------------------

Bytes AttackName(int n) {
  static constexpr std::array<std::string_view, 13> kStyles{
      "QUICK", "DARK", "FIRE", "ICE",  "MUD",  "LEAF",  "STAR",
      "IRON",  "MIND", "BONE", "WAVE", "ROCK", "DOUBLE"};
  static constexpr std::array<std::string_view, 20> kMoves{
      "JAB",  "KICK",  "PUNCH", "SLAM", "FANG", "BEAM",  "BLAST", "WHIP",  "CLAW", "TOSS",
      "SPIN", "DANCE", "STORM", "WALL", "BIND", "SLASH", "ROAR",  "DRAIN", "SHOT", "TAIL"};
  switch (n) {
    case 33:
      return GameText("TACKLE");
    case 77:
      return GameText("SELF-HEX");
    case 160:
      return GameText("CONVERT2");
    case 200:
      return GameText("U-TURNER");
    case 251:
      return GameText("BEAT UP");  // the last attack, learnt by Pokemon 215
    default:
      break;
  }
  // 13 styles and 20 moves give 260 names for 251 attacks. Attack 14 has i = 13 and becomes QUICK
  // KICK.
  const int i = n - 1;
  return GameText(std::string(kStyles[static_cast<std::size_t>(i % 13)]) + " " +
                  std::string(kMoves[static_cast<std::size_t>(i / 13)]));
}

// ---- Pokédex entries --------------------------------------------------------

constexpr std::size_t kLineLimit = 18;

// A line of plain words filled up to kLineLimit codes, after an optional lead.
Bytes DexLine(Bytes lead, unsigned& word) {
  static constexpr std::array<std::string_view, 36> kWords{
      "it",    "lives", "in",    "deep",  "woods", "and",  "sleeps", "by",    "day",
      "its",   "tail",  "glows", "when",  "angry", "the",  "wind",   "bears", "seeds",
      "far",   "away",  "from",  "nest",  "a",     "calm", "cry",    "can",   "be",
      "heard", "at",    "night", "hunts", "fish",  "near", "lakes",  "often", "rests"};
  // `word` counts on through the calls, so each line continues the word list where the last one
  // stopped.
  Bytes line = std::move(lead);
  for (;;) {
    const Bytes next = GameText(kWords[word % kWords.size()]);
    const std::size_t gap = line.empty() ? 0 : 1;
    // Tested before the word is added and counted: a word that does not fit opens the next line
    // instead of being lost. The gap is the space code, which an empty line does not need.
    if (line.size() + gap + next.size() > kLineLimit) break;
    if (gap) line.push_back(0x7F);
    line.insert(line.end(), next.begin(), next.end());
    ++word;
  }
  // A full stop or comma goes on only if a code is still free, so the line never passes the limit.
  // The word count chooses: 9 gives a full stop, 10 a comma, 11 neither.
  if (line.size() < kLineLimit && word % 3 == 0)
    line.push_back(GameText(".")[0]);
  else if (line.size() < kLineLimit && word % 5 == 0)
    line.push_back(GameText(",")[0]);
  return line;
}

// The codes that real entries hold besides the plain text ones.
Bytes AwkwardLead(int n) {
  // The caller comes here for n = 3, 10, 17 and so on, so n / 7 rises by one each time and the
  // eight leads take turns: 3 gets the first, 52 the last, 59 the first again.
  switch ((n / 7) % 8) {
    case 0:
      return Cat({kPoke}, GameText("MON"));
    case 1:
      return GameText("0123");
    case 2:
      return GameText("Wow!");
    case 3:
      return GameText("foe's");  // the apostrophe 0xE0
    case 4:
      return Cat(GameText("It"), {kApostropheS});
    case 5:
      return Cat(GameText("can"), {kApostropheT});
    case 6:
      return GameText("4567");
    default:
      return GameText("89 ft");
  }
}

PokedexEntry DexEntryText(int n) {
  PokedexEntry entry;
  // Starting at five times the number makes neighbouring entries begin at different words. As 5
  // and 36 share no factor, a starting word comes back after 36 entries.
  unsigned word = static_cast<unsigned>(n) * 5u;
  const bool awkward = n % 7 == 3;
  for (int i = 0; i < 6; ++i) {
    // The lead goes on the second line because the first and fourth must begin with a plain word,
    // whose first letter is made a capital below.
    Bytes lead = (awkward && i == 1) ? AwkwardLead(n) : Bytes{};
    entry.lines.push_back(DexLine(std::move(lead), word));
  }
  // Each page begins with a capital letter.
  for (const std::size_t first : {std::size_t{0}, std::size_t{3}}) {
    std::uint8_t& c = entry.lines[first].front();
    // Small letters are 0xA0 to 0xB9 and capitals lie 0x20 lower, so 0xA0 becomes 0x80.
    if (c >= 0xA0 && c <= 0xB9) c = static_cast<std::uint8_t>(c - 0x20);
  }
  entry.page1_lines = 3;
  // Has to follow the capitals: the empty line becomes number 3, and front() on it would be
  // undefined. The entry then has seven lines, four of them on page 1.
  if (n == 157) {  // page 1 of four lines, the last empty (it ends 0x4E 0x50)
    entry.lines.insert(entry.lines.begin() + 3, Bytes{});
    entry.page1_lines = 4;
  }
  return entry;
}

// Multiplying by 5 runs through all twelve kinds before one repeats. Build calls this again to
// find where the kind's name ends, so it must give the same result for the same n.
Bytes DexKind(int n) {
  static constexpr std::array<std::string_view, 12> kKinds{"SEED",  "FLAME",  "SHELL", "WORM",
                                                           "MOTH",  "BIRD",   "MOUSE", "MOLE",
                                                           "DRAKE", "SPROUT", "FOX",   "BAT"};
  return GameText(kKinds[static_cast<std::size_t>(n * 5 % 12)]);
}

// Height and weight, little-endian; three entries hold a 0x50 among them.
Bytes DexMeasures(int n) {
  auto word = [](unsigned v) {
    return Bytes{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
  };
  // The 0x50 stands once as the height's low byte, once as the weight's low byte and once as its
  // high byte. A reader that looked for the end code from here on would stop too early; the four
  // bytes have to be skipped by count.
  switch (n) {
    case 20:
      return Cat(word(0x0150), word(0x0123));
    case 100:
      return Cat(word(0x000B), word(0x0350));
    case 200:
      return Cat(word(0x0009), word(0x5001));
    default:
      break;
  }
  const unsigned height = 3 + static_cast<unsigned>(n * 7 % 60);
  unsigned weight = 20 + static_cast<unsigned>(n * 37 % 900);
  // Keeps the end code out of the other entries. The weight is at most 919, so just its low byte
  // can be 0x50, and the height ends at 62, below 0x50.
  if ((weight & 0xFF) == kEnd || (weight >> 8) == kEnd) ++weight;
  return Cat(word(height), word(weight));
}

// The order is kind, end code, four bytes of measures, then the lines. Build derives the facts'
// `text` offset from this, so the two must change together.
Bytes DexEntryBytes(int n, const PokedexEntry& text) {
  Bytes out = DexKind(n);
  out.push_back(kEnd);
  out = Cat(out, DexMeasures(n));
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    out = Cat(out, text.lines[i]);
    // Each line is closed by one code, the page end or the line end. For the empty fourth line of
    // entry 157 this yields the line end and the page end side by side.
    const bool page_end = i + 1 == text.page1_lines || i + 1 == text.lines.size();
    out.push_back(page_end ? kEnd : kLineEnd);
  }
  return out;
}

// ---- Evolution and level-up lists -------------------------------------------

Bytes Evolutions(int n) {
  // The records without the closing zero, which Build adds. A record is type, parameter and
  // target, so {0x01, 0x10, 0x02} evolves at level 16 into number 2; type 5 has one byte more, so
  // a reader must go by the type to find the next record.
  switch (n) {
    case 1:
      return {0x01, 0x10, 0x02};
    case 25:
      return {0x02, 0x18, 0x1A};
    case 30:
      return {0x02, 0x19, 0x1F};
    case 33:
      return {0x02, 0x19, 0x22};
    case 35:
      return {0x02, 0x19, 0x24};
    case 37:
      return {0x02, 0x17, 0x26};
    case 39:
      return {0x02, 0x19, 0x28};
    case 42:
      return {0x04, 0x01, 0xA9};
    case 44:
      return {0x01, 0x15, 0x2D, 0x02, 0x1B, 0xB6, 0x03, 0xFF, 0x2E};
    case 58:
      return {0x02, 0x17, 0x3B};
    case 61:
      return {0x02, 0x18, 0x3E, 0x03, 0x8F, 0xBA, 0x04, 0x01, 0x3C};
    case 64:
      return {0x03, 0xFF, 0x41};
    case 67:
      return {0x03, 0xFF, 0x44};
    case 75:
      return {0x03, 0xFF, 0x4C};
    case 79:
      return {0x01, 0x25, 0x50, 0x03, 0x52, 0xC7};
    case 90:
      return {0x02, 0x1A, 0x5B};
    case 93:
      return {0x03, 0xFF, 0x5E};
    case 95:
      return {0x03, 0x8F, 0xD0};
    case 102:
      return {0x02, 0x1B, 0x67};
    case 113:
      return {0x04, 0x01, 0xF2};
    case 117:
      return {0x03, 0x97, 0xE6};
    case 120:
      return {0x02, 0x1A, 0x79};
    case 123:
      return {0x03, 0x8F, 0xD4};
    case 133:  // five records, 15 bytes
      return {0x02, 0x18, 0x86, 0x02, 0x19, 0x87, 0x02, 0x1A,
              0x88, 0x04, 0x02, 0xC4, 0x04, 0x03, 0xC5};
    case 137:
      return {0x03, 0xAC, 0xE9};
    case 172:
      return {0x04, 0x01, 0x19};
    case 173:
      return {0x04, 0x01, 0x23};
    case 174:
      return {0x04, 0x01, 0x27};
    case 191:
      return {0x02, 0xBC, 0xC0};
    case 236:  // three four-byte records: type 5, level, comparison, target
      return {0x05, 0x14, 0x01, 0x6A, 0x05, 0x14, 0x02, 0x6B, 0x05, 0x14, 0x03, 0xED};
    default:
      break;
  }
  // Every third number left over evolves by level into the next one: 4 gives level 8 + 44 = 52 and
  // target 5. The bound keeps the target inside the list.
  if (n % 3 == 1 && n < kPokemonCount) {
    return {0x01, static_cast<std::uint8_t>(8 + n * 11 % 45), static_cast<std::uint8_t>(n + 1)};
  }
  return {};
}

// Pairs of level and attack without the closing zero. Both values are at least 1, so no zero
// stands inside a list and the first one met is its end.
Bytes Learnset(int n) {
  if (n == 201) return {};  // learns nothing
  // 4 to 12 pairs, depending on n; number 150 has the longest list.
  const int pairs = n == 150 ? 14 : 4 + n * 7 % 9;
  Bytes out;
  int level = 1;
  for (int i = 0; i < pairs; ++i) {
    // Gives 1 to 250, so attack 251 turns up solely where it is set by hand below.
    int attack = 1 + (n * 31 + i * 17) % 250;
    if (n == 1 && i == 0) attack = 0x21;
    if (n == 215 && i == 2) attack = 251;  // the last attack, whose name is not loaded
    if (n == 150 && i == pairs - 1) level = 100;
    out.push_back(static_cast<std::uint8_t>(level));
    out.push_back(static_cast<std::uint8_t>(attack));
    // Rises by 1 to 7 and stops at 99, so levels never fall within a list and the 100 set for
    // number 150 stays the highest.
    level = std::min(99, level + 1 + (n + i) % 7);
  }
  return out;
}

// ---- Tiles and maps ---------------------------------------------------------

// Town map tiles as 8 by 8 pictures, one string per pixel row, in the four
// shades the game's 2-bit tiles hold, from the lightest to the darkest:
//   'o' shade 0   '.' shade 1   '~' shade 2   '#' shade 3
// Roads are the lightest, land light, the sea dark, outlines the darkest.

// Tile numbers, in the order of kTileSheet.
enum MapTileNumber : std::uint8_t {
  // clang-format off
  kSea, kSeaSwell,
  kCoastN, kCoastS, kCoastW, kCoastE,              // the sea on that side
  kCoastNW, kCoastNE, kCoastSW, kCoastSE,          // land's outer corners
  kBayNW, kBayNE, kBaySW, kBaySE,                  // the sea in that corner only
  kLand, kGrass, kTrees, kMountain, kSnowyPeak, kPond,
  kRoadWE, kRoadNS, kRoadES, kRoadWS, kRoadNE, kRoadNW,
  kRoadCross, kRoadWES, kRoadWEN, kRoadNSE, kRoadNSW,
  kTown, kCity, kCave, kTower, kBridgeWE, kBridgeNS, kSeaRouteWE, kSeaRouteNS,
  kRock, kIsland, kBeach, kShrine, kHouse,
  // Only the second map uses these four, which the Tools window does not offer.
  kSnowField, kVolcano, kLighthouse, kDunes,
  // clang-format on
};

// The 48 tiles, four to a row of pictures, in tile number order.
constexpr std::array<std::string_view, 8 * kTownMapRealTiles / 4> kTileSheet{
    // clang-format off
    // 0 to 3: kSea, kSeaSwell, kCoastN, kCoastS
    "~~~~~~~~ ~~~~~~~~ ~~~~~~~~ ........",
    "~~~~~~~~ ~~~~.~~~ ~~~~~~~~ ........",
    "~.~~~~~~ ~~~.~.~~ ~~~~~~~~ ........",
    ".~.~~~~~ ~~~~~~~~ ######## ........",
    "~~~~~~~~ ~~~~~~~~ ........ ########",
    "~~~~~.~~ ~~~~~~~. ........ ~~~~~~~~",
    "~~~~.~.~ .~~~~~.~ ........ ~~~~~~~~",
    "~~~~~~~~ ~~~~~~~~ ........ ~~~~~~~~",
    // 4 to 7: kCoastW, kCoastE, kCoastNW, kCoastNE
    "~~~#.... ....#~~~ ~~~~~~~~ ~~~~~~~~",
    "~~~#.... ....#~~~ ~~~~~~~~ ~~~~~~~~",
    "~~~#.... ....#~~~ ~~~~~~~~ ~~~~~~~~",
    "~~~#.... ....#~~~ ~~~~#### ####~~~~",
    "~~~#.... ....#~~~ ~~~#.... ....#~~~",
    "~~~#.... ....#~~~ ~~~#.... ....#~~~",
    "~~~#.... ....#~~~ ~~~#.... ....#~~~",
    "~~~#.... ....#~~~ ~~~#.... ....#~~~",
    // 8 to 11: kCoastSW, kCoastSE, kBayNW, kBayNE
    "~~~#.... ....#~~~ ~~~#.... ....#~~~",
    "~~~#.... ....#~~~ ~~~#.... ....#~~~",
    "~~~#.... ....#~~~ ~~~#.... ....#~~~",
    "~~~#.... ....#~~~ ###..... .....###",
    "~~~~#### ####~~~~ ........ ........",
    "~~~~~~~~ ~~~~~~~~ ........ ........",
    "~~~~~~~~ ~~~~~~~~ ........ ........",
    "~~~~~~~~ ~~~~~~~~ ........ ........",
    // 12 to 15: kBaySW, kBaySE, kLand, kGrass
    "........ ........ ........ ........",
    "........ ........ ........ .~.~....",
    "........ ........ ........ ..~.....",
    "........ ........ ........ ......~.",
    "###..... .....### ........ .....~.~",
    "~~~#.... ....#~~~ ........ ........",
    "~~~#.... ....#~~~ ........ ..~.....",
    "~~~#.... ....#~~~ ........ .~.~....",
    // 16 to 19: kTrees, kMountain, kSnowyPeak, kPond
    "..##.... ........ ...##... ........",
    ".#~~#... ...##... ..#oo#.. ..####..",
    ".#~~#.## ..#oo#.. .#oooo#. .#~~~~#.",
    "..##.#~~ ..#o~#.. .#o~~o#. .#~o~~#.",
    "..#..#~~ .#~~~~#. #~~~~~~# .#~~~~#.",
    "......## .#~~~~#. #~~~~~~# ..####..",
    "......#. #~~~~~~# ######## ........",
    "........ ........ ........ ........",
    // 20 to 23: kRoadWE, kRoadNS, kRoadES, kRoadWS
    "........ ..~oo~.. ........ ........",
    "........ ..~oo~.. ........ ........",
    "~~~~~~~~ ..~oo~.. ..~~~~~~ ~~~~~~..",
    "oooooooo ..~oo~.. ..~ooooo ooooo~..",
    "oooooooo ..~oo~.. ..~ooooo ooooo~..",
    "~~~~~~~~ ..~oo~.. ..~oo~~~ ~~~oo~..",
    "........ ..~oo~.. ..~oo~.. ..~oo~..",
    "........ ..~oo~.. ..~oo~.. ..~oo~..",
    // 24 to 27: kRoadNE, kRoadNW, kRoadCross, kRoadWES
    "..~oo~.. ..~oo~.. ..~oo~.. ........",
    "..~oo~.. ..~oo~.. ..~oo~.. ........",
    "..~oo~~~ ~~~oo~.. ~~~oo~~~ ~~~~~~~~",
    "..~ooooo ooooo~.. oooooooo oooooooo",
    "..~ooooo ooooo~.. oooooooo oooooooo",
    "..~~~~~~ ~~~~~~.. ~~~oo~~~ ~~~oo~~~",
    "........ ........ ..~oo~.. ..~oo~..",
    "........ ........ ..~oo~.. ..~oo~..",
    // 28 to 31: kRoadWEN, kRoadNSE, kRoadNSW, kTown
    "..~oo~.. ..~oo~.. ..~oo~.. ........",
    "..~oo~.. ..~oo~.. ..~oo~.. .######.",
    "~~~oo~~~ ..~oo~~~ ~~~oo~.. .#oooo#.",
    "oooooooo ..~ooooo ooooo~.. .#o~~o#.",
    "oooooooo ..~ooooo ooooo~.. .#o~~o#.",
    "~~~~~~~~ ..~oo~~~ ~~~oo~.. .#oooo#.",
    "........ ..~oo~.. ..~oo~.. .######.",
    "........ ..~oo~.. ..~oo~.. ........",
    // 32 to 35: kCity, kCave, kTower, kBridgeWE
    "######## ........ ...##... ~~~~~~~~",
    "#oo#ooo# ...~~... ..#oo#.. ~~~~~~~~",
    "#oo#o~o# ..~~~~.. ...##... #~#~#~#~",
    "####ooo# .~~##~~. ..#oo#.. oooooooo",
    "#ooo#### .~####~. ..#~o#.. oooooooo",
    "#o~o#oo# ~~####~~ ..#oo#.. #~#~#~#~",
    "#ooo#oo# ~~####~~ .#oooo#. ~~~~~~~~",
    "######## ........ .######. ~~~~~~~~",
    // 36 to 39: kBridgeNS, kSeaRouteWE, kSeaRouteNS, kRock
    "~~#oo#~~ ~~~~~~~~ ~~~~~~~~ ~~~~~~~~",
    "~~~oo~~~ ~~~~~~~~ ~~~oo~~~ ~~~~~~~~",
    "~~#oo#~~ ~~~~~~~~ ~~~oo~~~ ~~~##~~~",
    "~~~oo~~~ ~oo~~oo~ ~~~~~~~~ ~~#o.#~~",
    "~~#oo#~~ ~oo~~oo~ ~~~~~~~~ ~~#..#~~",
    "~~~oo~~~ ~~~~~~~~ ~~~oo~~~ ~~~##~~~",
    "~~#oo#~~ ~~~~~~~~ ~~~oo~~~ ~.~~~~~~",
    "~~~oo~~~ ~~~~~~~~ ~~~~~~~~ ~~~~~~~~",
    // 40 to 43: kIsland, kBeach, kShrine, kHouse
    "~~~~~~~~ oooooooo ........ ........",
    "~~~##~~~ oo.ooooo ######## ...##...",
    "~~#..#~~ oooooo.o .######. ..#~~#..",
    "~#....#~ oooooooo ..o..o.. .#~~~~#.",
    "~#....#~ o.oooooo ..o..o.. ########",
    "~~#..#~~ oooo.ooo ..o..o.. .#oooo#.",
    "~~~##~~~ oooooooo .oooooo. .#o##o#.",
    "~~~~~~~~ .ooooo.o ........ .######.",
    // 44 to 47: kSnowField, kVolcano, kLighthouse, kDunes
    "oooooooo ..o..o.. o..##..o oooooooo",
    "oooo..oo ...oo... .o#oo#o. ooo~~ooo",
    "oooooooo ..#oo#.. ...##... oo~oo~oo",
    "o..ooooo .#~##~#. ...oo... oooooooo",
    "oooooooo .#~~~~#. ...##... oooooooo",
    "ooooo..o #~~~~~~# ...oo... ~~ooooo~",
    "oooooooo #~~~~~~# ..####.. oo~ooo~o",
    ".ooooooo ........ ........ oooooooo",
    // clang-format on
};

// Tile t's pixel rows, turned into the game's form: each row is two bytes,
// first the low bit of every pixel, then the high bit.
Bytes TileBytes(int t) {
  Bytes tile;
  for (std::size_t y = 0; y < 8; ++y) {
    // Four tiles stand side by side, each eight characters and a space wide. Tile 5 is the second
    // in the second group: strings 8 to 15, from character 9.
    const std::string_view row = kTileSheet[8 * static_cast<std::size_t>(t / 4) + y].substr(
        9 * static_cast<std::size_t>(t % 4), 8);
    if (row.size() != 8) throw std::logic_error("tile rows are 8 pixels");
    std::uint8_t low = 0, high = 0;
    for (std::size_t x = 0; x < 8; ++x) {
      // The position in this string is the shade, so its order must follow the table of shades
      // above.
      const std::size_t shade = std::string_view("o.~#").find(row[x]);
      if (shade == std::string_view::npos) throw std::logic_error("unknown tile shade");
      // The leftmost pixel is the top bit. The row "~~~#...." gives 0x1F for the low bits and 0xF0
      // for the high ones.
      const auto bit = static_cast<std::uint8_t>(0x80 >> x);
      if (shade & 1) low |= bit;
      if (shade & 2) high |= bit;
    }
    tile.push_back(low);
    tile.push_back(high);
  }
  return tile;
}

// The maps as pictures, one character per cell:
//   '~' sea        ':' sea route   'r' rock      'i' islet
//   '.' land (coasts and bays follow from the sea around it)
//   ',' grass      'T' trees       '^' mountain  'A' snowy peak
//   'p' pond       's' beach       'S' shrine    'h' house
//   '=' road (its bends and crossings follow from its neighbours)
//   'B' bridge     'o' town        'O' city      'C' cave     'I' tower
//   '*' snow field 'V' volcano     'L' lighthouse 'd' dunes
using MapPicture = std::array<std::string_view, 18>;

constexpr MapPicture kFirstMapPicture{{
    "~~~~~~~~~~~~~~~~~~~~",
    "~~........~~~~~~~~~~",
    "~~.^^A^^..~~~......~",
    "~~..^C^...~~~.,,I,.~",
    "~~...=....~~~.,,=,.~",
    "~~.TTo====BBB=O==,.~",
    "~~.TT=....~~~.=...~~",
    "~~...=..~~r~~.=..~~~",
    "~~...o..~~~~~.=..~~~",
    "~~.h.=..~~i~~.=...~~",
    "~~~..=..~~~~~.=.p.~~",
    "~~~..=...~~~~.=S..~~",
    "~~~..O===BBBB=o...~~",
    "~~~.,,,..~~~~.....~~",
    "~~~~.,,.~~~~~~ss.~~~",
    "~~~~~..:::::::ss~~~~",
    "~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~",
}};

constexpr MapPicture kSecondMapPicture{{
    "~~~~~~~~~~~~~~~~~~~~",
    "~.......~~~~~~~~~~~~",
    "~.*A*A*.~~~~.......~",
    "~.**C**.~~~~.V^^^..~",
    "~..*=*..:::::.^C...~",
    "~...=...~~~~..=....~",
    "~..o=====BBB==O..L.~",
    "~...=...~~~~.=.....~",
    "~~..=...~~~~.=,,.~~~",
    "~~~.=..~~~r~.=,,.~~~",
    "~~~.o..~~~~~.o...~~~",
    "~~~....~~~~~.=...~~~",
    "~~~~~:~~~~~~.=.dd.~~",
    "~~~~~:~~~~~~.=ddd.~~",
    "~~~~~:~~~~i~.I...~~~",
    "~~~~~.....~~~~~~~~~~",
    "~~~~~.TT..~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~",
}};

// Routes, rocks, islets and bridges stand in the water, so land beside them gets a coast as it
// does beside open sea.
bool IsSea(char cell) { return std::string_view("~:riB").find(cell) != std::string_view::npos; }
// What a road runs on into: other road cells, bridges and the places it serves. A shrine or a
// house beside a road does not bend it.
bool JoinsRoads(char cell) {
  return std::string_view("=BoOCIL").find(cell) != std::string_view::npos;
}

// Plain land takes the coast tile that fits the sea around it; a strip one
// cell wide has none, so the picture must not hold one.
std::uint8_t LandTile(const MapPicture& map, int c, int r) {
  // Beyond the map's edge counts as land: land may run off the map.
  auto sea = [&](int dc, int dr) {
    const int cc = c + dc, rr = r + dr;
    if (cc < 0 || cc >= 20 || rr < 0 || rr >= 18) return false;
    return IsSea(map[static_cast<std::size_t>(rr)][static_cast<std::size_t>(cc)]);
  };
  // One bit for each side facing the sea: north 1, south 2, west 4, east 8. Sea to the north and
  // west gives 5, the entry kCoastNW.
  const int sides =
      (sea(0, -1) ? 1 : 0) | (sea(0, 1) ? 2 : 0) | (sea(-1, 0) ? 4 : 0) | (sea(1, 0) ? 8 : 0);
  // By the sides that face the sea; 0xFF where they leave no land.
  static constexpr std::array<std::uint8_t, 16> kCoast{
      kLand,   kCoastN,  kCoastS,  0xFF, kCoastW, kCoastNW, kCoastSW, 0xFF,
      kCoastE, kCoastNE, kCoastSE, 0xFF, 0xFF,    0xFF,     0xFF,     0xFF};
  const std::uint8_t coast = kCoast[static_cast<std::size_t>(sides)];
  // Sea on two opposite sides, or on three or four, has no tile, so the picture is refused with
  // the cell's place instead of being drawn wrongly.
  if (coast == 0xFF) {
    throw std::logic_error("town map land one cell wide at " + std::to_string(c) + "," +
                           std::to_string(r));
  }
  // A side on the sea decides alone; the corners count just for land with no sea beside it.
  if (coast != kLand) return coast;
  const int corners =
      (sea(-1, -1) ? 1 : 0) + (sea(1, -1) ? 1 : 0) + (sea(-1, 1) ? 1 : 0) + (sea(1, 1) ? 1 : 0);
  // A bay tile has a single notch, so two corners of sea cannot be shown.
  if (corners > 1)
    throw std::logic_error("town map bay too narrow at " + std::to_string(c) + "," +
                           std::to_string(r));
  if (sea(-1, -1)) return kBayNW;
  if (sea(1, -1)) return kBayNE;
  if (sea(-1, 1)) return kBaySW;
  if (sea(1, 1)) return kBaySE;
  return kLand;
}

// Chooses the road tile from the four neighbours. Cells off the map do not join, so a road ends at
// the edge.
std::uint8_t RoadTile(const MapPicture& map, int c, int r) {
  auto joins = [&](int dc, int dr) {
    const int cc = c + dc, rr = r + dr;
    if (cc < 0 || cc >= 20 || rr < 0 || rr >= 18) return false;
    return JoinsRoads(map[static_cast<std::size_t>(rr)][static_cast<std::size_t>(cc)]);
  };
  const bool n = joins(0, -1), s = joins(0, 1), w = joins(-1, 0), e = joins(1, 0);
  if (n && s && w && e) return kRoadCross;
  // With all four sides ruled out above, at most one of north and south can still join here; the
  // next line relies on the same for west and east.
  if (w && e) return n ? kRoadWEN : s ? kRoadWES : kRoadWE;
  if (n && s) return w ? kRoadNSW : e ? kRoadNSE : kRoadNS;
  if (s && e) return kRoadES;
  if (s && w) return kRoadWS;
  if (n && e) return kRoadNE;
  if (n && w) return kRoadNW;
  // A dead end takes the straight tile along its one neighbour; a road cell with no neighbour at
  // all lies west to east.
  return n || s ? kRoadNS : kRoadWE;
}

// Map cells that always take the same tile.
constexpr std::string_view kFixedCells = "ri,T^ApsShoOCI*VLd";
// Tile i belongs to character i of the string above, so both lists must grow together. The string
// sets the array's size, and an entry left out here would become tile 0, the sea.
constexpr std::array<std::uint8_t, kFixedCells.size()> kFixedTiles{
    kRock,  kIsland, kGrass, kTrees, kMountain, kSnowyPeak, kPond,    kBeach,      kShrine,
    kHouse, kTown,   kCity,  kCave,  kTower,    kSnowField, kVolcano, kLighthouse, kDunes};

// Turns a picture into 360 tile numbers, row by row. A row of the wrong length or an unknown
// character throws, so a slip in a picture shows when the image is built.
Bytes MapBytes(const MapPicture& map) {
  Bytes cells;
  for (int r = 0; r < 18; ++r) {
    const std::string_view row = map[static_cast<std::size_t>(r)];
    if (row.size() != 20) throw std::logic_error("town map rows are 20 cells");
    for (int c = 0; c < 20; ++c) {
      // The neighbour in the same row; beyond the edge counts as sea, so neither routes nor
      // bridges join there.
      auto at = [&](int dc) {
        const int cc = c + dc;
        return cc < 0 || cc >= 20 ? '~' : row[static_cast<std::size_t>(cc)];
      };
      const char cell = row[static_cast<std::size_t>(c)];
      const std::size_t fixed = kFixedCells.find(cell);
      std::uint8_t tile = 0;
      // Cells with a fixed tile come first, the others look around. In open sea one cell in seven
      // of a row is a swell, as at column 3 of row 0, where 9 % 7 is 2. Routes and bridges run
      // north to south unless a neighbour in the row joins them.
      if (fixed != std::string_view::npos)
        tile = kFixedTiles[fixed];
      else if (cell == '~')
        tile = (3 * c + 5 * r) % 7 == 2 ? kSeaSwell : kSea;
      else if (cell == ':')
        tile = at(-1) == ':' || at(1) == ':' ? kSeaRouteWE : kSeaRouteNS;
      else if (cell == 'B')
        tile = JoinsRoads(at(-1)) || JoinsRoads(at(1)) ? kBridgeWE : kBridgeNS;
      else if (cell == '.')
        tile = LandTile(map, c, r);
      else if (cell == '=')
        tile = RoadTile(map, c, r);
      else
        throw std::logic_error("unknown town map cell");
      cells.push_back(tile);
    }
  }
  return cells;
}

// Lettering-ish tiles: rows 1 to 5 hold equal byte pairs (shades 0 and 3).
// Gold's last tile is blank; Crystal's 29 are another design, all lettered.
Bytes CopyrightTiles(int count, unsigned salt) {
  Bytes tiles(16 * static_cast<std::size_t>(count), 0);
  // Salt 0 leaves the last tile all zero, which is how the tiles differ in the blank one.
  const int lettered = salt == 0 ? count - 1 : count;
  for (int t = 0; t < lettered; ++t) {
    for (int r = 1; r <= 5; ++r) {
      const unsigned seed = static_cast<unsigned>(t * 7 + r * 3) + salt;
      // The masks clear bits 0 and 4 and set bits 2 and 6, so no lettered row is empty and narrow
      // gaps remain. Tile 0, row 1 with salt 0 has seed 3 and gives 0xCE. Writing the byte twice
      // makes both bit planes equal.
      const auto row = static_cast<std::uint8_t>(((seed * 0x45u) & 0xEE) | 0x44);
      tiles[static_cast<std::size_t>(t * 16 + r * 2)] = row;
      tiles[static_cast<std::size_t>(t * 16 + r * 2 + 1)] = row;
    }
  }
  return tiles;
}

// ---- Other data -------------------------------------------------------------

// Text of the kind that fills the games' other banks (phone calls, signs):
// letters, line codes 0x4F, 0x51, 0x55, the ends 0x57 and 0x50, never a zero byte.
void FillText(Bytes& rom, std::size_t from, std::size_t to) {
  static constexpr std::array<std::string_view, 9> kPhrases{
      "Hi, it's JOEY!",  "My RATTATA is", "looking sharp!", "Want to battle", "again sometime?",
      "I found a thing", "by the river.", "See you!",       "Call me later."};
  static constexpr std::array<std::uint8_t, 5> kBreaks{0x4F, 0x51, 0x55, 0x57, 0x50};
  // The starting phrase depends on the offset, so different regions can begin differently. Nine
  // phrases and five breaks share no factor, which gives 45 pairs before they repeat.
  std::size_t at = from, i = from / 7;
  while (at < to) {
    Bytes phrase = GameText(kPhrases[i % kPhrases.size()]);
    phrase.push_back(kBreaks[i % kBreaks.size()]);
    // Stops exactly at `to`, in the middle of a phrase if need be, because a table may begin
    // there.
    for (std::size_t k = 0; k < phrase.size() && at < to; ++k) rom[at++] = phrase[k];
    ++i;
  }
}

// Code of the kind that follows Crystal's name lists: calls, loads, returns.
Bytes CodeFiller() {
  // 36 bytes with no zero and no 0x50 among them, so a reader that runs past a name list meets
  // neither padding nor another name's end.
  return {0xF5, 0xC5, 0xD5, 0xE5, 0xCD, 0x3B, 0x2E, 0xE1, 0xD1, 0xC1, 0xF1, 0xC9,
          0x3E, 0x05, 0xEA, 0x9E, 0xD1, 0xFA, 0x3F, 0xD0, 0xFE, 0x07, 0x38, 0x04,
          0xAF, 0xEA, 0x3F, 0xD0, 0xC9, 0x47, 0x79, 0xB0, 0xC8, 0x0D, 0x18, 0xF9};
}

// ---- Header and sums --------------------------------------------------------

// 0x134..0x14C as the games have them.
Bytes Header(Layout layout) {
  // The title part must come to 16 bytes, so that the nine bytes added at the end fall on 0x144 to
  // 0x14C.
  Bytes title;
  switch (layout) {
    case Layout::kSilver:
      title = Cat(Bytes(kSilverTitle.begin(), kSilverTitle.end() - 1), {'A', 'A', 'X', 'E', 0x80});
      break;
    case Layout::kCrystal:
      title =
          Cat(Bytes(kCrystalTitle.begin(), kCrystalTitle.end()), {0x00, 'B', 'Y', 'T', 'E', 0xC0});
      break;
    default:
      title = Cat(Bytes(kGoldTitle.begin(), kGoldTitle.end() - 1), {'A', 'A', 'U', 'E', 0x80});
      break;
  }
  // Licensee "01", SGB functions, MBC3 with timer and battery, 2 MiB, 32 KiB
  // of RAM, not Japan, licensee 0x33, version 0.
  return Cat(title, {'0', '1', 0x03, 0x10, 0x06, 0x03, 0x01, 0x33, 0x00});
}

// High byte first, as the sums are stored; the pointers go through Le, low byte first.
void PutWordBE(Bytes& rom, std::size_t at, std::uint16_t v) {
  rom[at] = static_cast<std::uint8_t>(v >> 8);
  rom[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// The header checksum, the Stadium block, then the global checksum over both.
void WriteSums(Bytes& rom) {
  // The header sum comes first because its byte is part of what the later sums cover.
  rom[0x14D] = HeaderChecksum(rom);
  // Clears what an earlier call left, since WithoutCode runs this again on an image that already
  // has its sums.
  std::fill_n(rom.begin() + kStadiumOffset, kStadiumSize, 0);
  const std::string_view magic = "N64PS3";
  std::copy(magic.begin(), magic.end(), rom.begin() + kStadiumOffset);
  // The global checksum is not known yet, so its two bytes count as zero in the sums that follow.
  rom[0x14E] = rom[0x14F] = 0;
  constexpr std::size_t kHalfBank = 0x2000;
  // 2 MiB make 256 half banks, so the sums fill 512 bytes from offset 8 of the block, the length
  // passed to StadiumCrc below.
  for (std::size_t h = 0; h < rom.size() / kHalfBank; ++h) {
    std::uint16_t sum = 0xFEFE;
    for (std::size_t i = h * kHalfBank; i < (h + 1) * kHalfBank; ++i)
      sum = static_cast<std::uint16_t>(sum + rom[i]);
    PutWordBE(rom, kStadiumOffset + 8 + 2 * h, sum);
  }
  // Needs all the half-bank sums in place. The global checksum after it covers this block too and
  // so has to be last.
  PutWordBE(rom, kStadiumOffset + 6, StadiumCrc(rom.data() + kStadiumOffset + 8, 512));
  PutWordBE(rom, 0x14E, GlobalChecksum(rom));
}

// ---- Where each layout keeps its tables -------------------------------------

struct Places {
  // Offsets in the image; code and tables get banks and addresses through BankOf and AddressOf.
  std::size_t item_names, pokemon_names, attack_names;
  std::array<std::size_t, 4> pokedex_groups;  // entries 1, 65, 129, 193
  std::size_t pokedex_pointers, pokedex_code, pokedex_bank_table;
  std::size_t evolution_pointers, evolution_code, evolution_lists_end;  // 0: wherever they end
  std::size_t first_map, second_map, maps_code;
  std::size_t tile_block, tiles_code;
  std::size_t copyright;
  int copyright_count;
  std::array<std::size_t, 2> copyright_code;
  // Each is the place of the species byte in the gift command, from which WriteBall counts back to
  // the start of the script.
  std::array<std::size_t, 3> gifts;
  std::size_t names_pointers, names_code;
};

// The four Pokédex banks here are consecutive, 0x68 to 0x6B, so code can add the group to 0x68 and
// no bank table is needed. The tile block starts two bytes before its tiles because of the header
// of its literal run.
constexpr Places kGoldPlaces{
    .item_names = kItemNamesOffset,
    .pokemon_names = kPokemonNamesOffset,
    .attack_names = kAttackNamesOffset,
    .pokedex_groups = {0x1A0000, 0x1A4000, 0x1A8000, 0x1AC000},
    .pokedex_pointers = 0x44300,
    .pokedex_code = 0x44100,
    .pokedex_bank_table = 0,
    .evolution_pointers = 0x427BD,
    .evolution_code = 0x40100,
    .evolution_lists_end = 0,
    .first_map = kFirstMapOffset,
    .second_map = kSecondMapOffset,
    .maps_code = 0x90100,
    .tile_block = kTownMapTilesOffset - 2,
    .tiles_code = 0xF8100,
    .copyright = kCopyrightTilesOffset,
    .copyright_count = kCopyrightTileCount,
    .copyright_code = {0x0800, 0x0900},
    .gifts = kStarterOffsets,
    .names_pointers = 0x0A00,
    .names_code = 0x0B00,
};

// The Pokédex banks are 0x60, 0x6E, 0x73 and 0x74, which no addition yields, hence the bank table.
// The second map begins 361 bytes after the first, right behind its 360 cells and end byte.
constexpr Places kCrystalPlaces{
    .item_names = 0x1C8000,
    .pokemon_names = 0x53384,
    .attack_names = 0x1C9F29,
    .pokedex_groups = {0x181695, 0x1B8000, 0x1CC000, 0x1D0000},
    .pokedex_pointers = 0x44378,
    .pokedex_code = 0x44100,
    .pokedex_bank_table = 0x44600,
    .evolution_pointers = 0x425B1,
    .evolution_code = 0x40100,
    .evolution_lists_end = 0x43C5C,
    .first_map = 0x91FFF,
    .second_map = 0x92168,
    .maps_code = 0x90100,
    .tile_block = 0xF8BA0,
    .tiles_code = 0xF8100,
    .copyright = kCopyrightTilesOffset,
    .copyright_count = 29,
    .copyright_code = {0x0800, 0x0900},
    .gifts = {0x78CA3, 0x78CE5, 0x78D21},
    .names_pointers = 0x0A00,
    .names_code = 0x0B00,
};

// Silver shares Gold's places; the shifted layout moves some of them by a few bytes, so that code
// reading Gold's fixed offsets goes wrong while the pointers still lead to the tables.
Places PlacesOf(Layout layout) {
  if (layout == Layout::kCrystal) return kCrystalPlaces;
  Places p = kGoldPlaces;
  if (layout == Layout::kShiftedGold) {
    // One byte, as much as Build adds to the name of item 20 in this layout.
    p.pokemon_names += 1;
    p.attack_names += 1;
    p.first_map += 3;
    p.second_map += 3;
    p.tile_block += 4;
  }
  return p;
}

std::uint8_t BankOf(std::size_t offset) { return static_cast<std::uint8_t>(offset / 0x4000); }
// Bank 0 is seen at its own offsets, all other banks in the window from 0x4000: offset 0x44300
// becomes 0x4300.
std::uint16_t AddressOf(std::size_t offset) {
  return static_cast<std::uint16_t>(offset < 0x4000 ? offset : 0x4000 + offset % 0x4000);
}
Bytes Le(std::uint16_t v) {
  return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}
// This overload takes an offset and converts it to an address first, while the one above writes
// its value as it is. The argument's type chooses, so an offset cast to 16 bits would miss the
// conversion.
Bytes Le(std::size_t offset) { return Le(AddressOf(offset)); }

// ---- The pointing code ------------------------------------------------------

// A signature: byte values, -1 for any byte.
using Pattern = std::vector<int>;

// Offsets of the bytes equal to first, in order.
std::vector<std::size_t> Occurrences(const Bytes& rom, std::uint8_t first) {
  // The loop ends when memchr finds nothing, which it also reports for the empty rest at the
  // image's end.
  std::vector<std::size_t> found;
  const std::uint8_t* begin = rom.data();
  const std::uint8_t* end = begin + rom.size();
  for (const std::uint8_t* p = begin; (p = static_cast<const std::uint8_t*>(std::memchr(
                                           p, first, static_cast<std::size_t>(end - p))));
       ++p) {
    found.push_back(static_cast<std::size_t>(p - begin));
  }
  return found;
}

// The pattern's first element must be a real byte, as the search starts from its occurrences; a -1
// elsewhere fits anything.
std::vector<std::size_t> Matches(const Bytes& rom, const Pattern& pattern) {
  std::vector<std::size_t> found;
  for (const std::size_t at : Occurrences(rom, static_cast<std::uint8_t>(pattern[0]))) {
    // The places rise, so once the pattern no longer fits, none of the later ones can hold it.
    if (at + pattern.size() > rom.size()) break;
    std::size_t k = 1;
    while (k < pattern.size() && (pattern[k] < 0 || rom[at + k] == pattern[k])) ++k;
    if (k == pattern.size()) found.push_back(at);
  }
  return found;
}

// The starter balls' scripts: P S C S 00, within 40 bytes 40 S, within 20 more 2D S.
std::vector<std::size_t> BallMatches(const Bytes& rom, bool crystal) {
  // The picture and cry commands have numbers one higher in Crystal.
  const std::uint8_t picture = crystal ? 0x56 : 0x55, cry = crystal ? 0x84 : 0x83;
  std::vector<std::size_t> found;
  for (const std::size_t at : Occurrences(rom, picture)) {
    if (at + 5 > rom.size()) break;
    if (rom[at + 2] != cry || rom[at + 4] != 0) continue;
    const std::uint8_t s = rom[at + 1];
    if (rom[at + 3] != s) continue;
    // Tries each 0x40 with the same species in the window, since the first one need not be
    // followed by the gift. A script counts once, as the loop ends with the first gift.
    for (std::size_t n = at + 5; n < at + 5 + 40 && n + 1 < rom.size(); ++n) {
      if (rom[n] != 0x40 || rom[n + 1] != s) continue;
      bool gift = false;
      for (std::size_t g = n + 2; g < n + 2 + 20 && g + 1 < rom.size(); ++g)
        gift = gift || (rom[g] == 0x2D && rom[g + 1] == s);
      if (gift) {
        found.push_back(at);
        break;
      }
    }
  }
  return found;
}

std::vector<Pattern> Signatures(Layout layout) {
  const int copyright_count = layout == Layout::kCrystal ? 0x1D : 0x1E;
  return {
      {0xFA, -1, -1, 0x3D, 0x5F, 0x16, 0x00, 0x21, -1, -1, 0x19, 0x19, 0x19, 0x2A},
      {0xE5, 0x21, -1, -1, 0x78, 0x3D, 0x16, 0x00, 0x5F, 0x19, 0x19, 0x5E, 0x23, 0x56},
      {0x0E, 0x00, 0x21, -1, -1, 0x06, 0x00, 0x09, 0x09, 0x2A, 0x66, 0x6F},
      {0x11, -1, -1, 0x18, 0x03, 0x11, -1, -1, 0x21, -1, -1, 0x1A},
      {0x21, -1, -1, 0x11, 0x00, 0x90, 0x01, 0x30, -1, 0xCD},
      {0x11, -1, -1, 0x21, 0x00, 0x96, 0x01, copyright_count, -1, 0xCD},
  };
}

// ---- The whole image --------------------------------------------------------

struct Built {
  Bytes image;
  RomFacts facts;
  std::vector<std::pair<std::size_t, std::size_t>> code;  // (offset, length) of each code piece
};

// Code goes through here rather than Put so that WithoutCode can find and blank it; tables must
// not.
void PutCode(Built& b, std::size_t at, const Bytes& bytes) {
  Put(b.image, at, bytes);
  b.code.emplace_back(at, bytes.size());
}

// Needs the places of the Pokédex entries, the evolution lists and the end of the item names, so
// those must be written before. Each noted place is the signature's first byte, which lies a few
// bytes behind the start of the routine.
void WritePointingCode(Built& b, Layout layout, const Places& p) {
  RomFacts& f = b.facts;
  const bool crystal = layout == Layout::kCrystal;
  PointingCode& c = f.code;

  // The names pointers: (bank, address) of each name list, in bank 0.
  Bytes table;
  // Three bytes, bank then address, which is why the code below adds its index three times.
  auto entry = [&](std::uint8_t bank, std::uint16_t address) {
    table = Cat(Cat(table, {bank}), Le(address));
  };
  entry(BankOf(p.pokemon_names), AddressOf(p.pokemon_names));
  entry(BankOf(p.attack_names), AddressOf(p.attack_names));
  // An empty slot keeps the item names in fourth place, as the position in the table is what the
  // code counts by.
  entry(0, 0);
  entry(BankOf(p.item_names), AddressOf(p.item_names));
  entry(0, 0xDDFF);  // names held in memory
  entry(0, 0xD276);
  entry(BankOf(f.item_names_end), AddressOf(f.item_names_end));
  entry(0, 0);
  Put(b.image, p.names_pointers, table);
  c.names_pointers = p.names_code + 1;
  PutCode(b, p.names_code,
          Cat(Cat({0xF5, 0xFA, 0x9F, 0xCF, 0x3D, 0x5F, 0x16, 0x00, 0x21}, Le(p.names_pointers)),
              {0x19, 0x19, 0x19, 0x2A, 0xE0, 0x9D, 0x2A, 0x66, 0x6F, 0xF1, 0xC9}));

  // The Pokédex: the pointer table and the bank of each entry.
  Bytes pointers;
  // Two bytes each, the address alone. The bank follows from the number, as below.
  for (int n = 1; n <= kPokemonCount; ++n) pointers = Cat(pointers, Le(f.pokedex[n].start));
  Put(b.image, p.pokedex_pointers, pointers);
  Bytes dex = Cat(Cat({0xC5, 0xE5, 0x21}, Le(p.pokedex_pointers)),
                  {0x78, 0x3D, 0x16, 0x00, 0x5F, 0x19, 0x19, 0x5E, 0x23, 0x56});
  // Both versions take the group from the top two bits of the number less one, by two rotations
  // and a mask with 3. Entry 65 gives 0x40, then group 1. Crystal looks the bank up in a table;
  // the others add 0x68, which makes 0x69.
  if (crystal) {
    Put(b.image, p.pokedex_bank_table, Bytes(f.pokedex_banks.begin(), f.pokedex_banks.end()));
    dex = Cat(Cat(Cat(dex, {0xD5, 0x07, 0x07, 0xE6, 0x03, 0x21}), Le(p.pokedex_bank_table)),
              {0x16, 0x00, 0x5F, 0x19, 0x46, 0xD1, 0xE1, 0xC1, 0xC9});
  } else {
    dex = Cat(dex, {0x07, 0x07, 0xE6, 0x03, 0xC6, 0x68, 0xE1, 0xC1, 0xC9});
  }
  c.pokedex_pointers = p.pokedex_code + 1;
  PutCode(b, p.pokedex_code, dex);

  // The evolution and level-up pointers, in bank 0x10 with their lists.
  pointers.clear();
  for (int k = 1; k <= kPokemonCount; ++k) pointers = Cat(pointers, Le(f.species[k].evolution));
  Put(b.image, p.evolution_pointers, pointers);
  c.evolution_pointers = p.evolution_code + 2;
  PutCode(b, p.evolution_code,
          Cat(Cat({0x4F, 0xC5, 0x0E, 0x00, 0x21}, Le(p.evolution_pointers)),
              {0x06, 0x00, 0x09, 0x09, 0x2A, 0x66, 0x6F, 0xC1, 0xC9}));

  // The town maps, from code in their bank.
  c.town_maps = p.maps_code + 3;
  PutCode(b, p.maps_code,
          Cat(Cat(Cat(Cat({0xFE, 0x01, 0x20, 0x11}, Le(p.first_map)), {0x18, 0x03, 0x11}),
                  Le(p.second_map)),
              {0x21, 0xA0, 0xC4, 0x1A, 0xFE, 0xFF, 0xC8, 0x22, 0x13, 0x18, 0xF8}));

  // The town map tiles: the compressed block's address and bank.
  c.town_map_tiles = p.tiles_code + 1;
  PutCode(b, p.tiles_code,
          Cat(Cat({0xAF, 0x21}, Le(p.tile_block)),
              {0x11, 0x00, 0x90, 0x01, 0x30, BankOf(p.tile_block), 0xCD, 0x4B, 0x0E, 0xC9}));

  // The copyright tiles, loaded by two routines.
  const std::uint8_t count = static_cast<std::uint8_t>(p.copyright_count);
  // The two routines differ just in the address they call, so their signature is expected twice,
  // in this order.
  for (std::size_t i = 0; i < 2; ++i) {
    c.copyright[i] = p.copyright_code[i] + 2;
    PutCode(b, p.copyright_code[i],
            Cat(Cat({0xE5, 0xD5, 0x11}, Le(p.copyright)),
                {0x21, 0x00, 0x96, 0x01, count, BankOf(p.copyright), 0xCD,
                 static_cast<std::uint8_t>(0x4E + i), 0x0E, 0xD1, 0xE1, 0xC9}));
  }
}

// Other tile loads into the copyright tiles' place, as the games have them:
// the same bytes with another count and another target (Gold and Silver's
// three in bank 0x3E, two of Crystal's). They point at no table, so they stay
// in the image without the pointing code.
void WriteCopyrightDecoys(Built& b, Layout layout) {
  struct Decoy {
    std::size_t at;  // the signature's first byte
    // Supplies the address and bank in the load. Target 0xF9000 gives the address 0x5000 and the
    // bank 0x3E.
    std::size_t target;
    std::uint8_t count;
  };
  const std::vector<Decoy> decoys =
      layout == Layout::kCrystal
          ? std::vector<Decoy>{{0xB80C6, 0xB8200, 0x10}, {0xFB48A, 0xFB400, 0x14}}
          : std::vector<Decoy>{
                {0xF800C, 0xF9000, 0x08}, {0xF8032, 0xF9080, 0x0C}, {0xF8066, 0xF9140, 0x1C}};
  for (const Decoy& d : decoys) {
    const Bytes load = Cat(Cat({0x11}, Le(d.target)),
                           {0x21, 0x00, 0x96, 0x01, d.count, BankOf(d.target), 0xCD, 0x4B, 0x0E});
    if (!std::all_of(b.image.begin() + static_cast<std::ptrdiff_t>(d.at),
                     b.image.begin() + static_cast<std::ptrdiff_t>(d.at + load.size()),
                     [](std::uint8_t v) { return v == 0; }))
      throw std::logic_error("a copyright decoy overwrites other data");
    // Written with Put and not listed as code, so the decoys are found in both kinds of image.
    Put(b.image, d.at, load);
    b.facts.copyright_decoys.push_back(d.at);
  }
}

// Each ball's script: the picture, the cry, a question, the name, the gift.
void WriteBall(Built& b, std::size_t gift, std::uint8_t species, bool crystal, StarterBall& ball) {
  // The gift's species byte is number 19 of the script, counted from 0.
  const std::size_t base = gift - 19;
  const std::uint8_t s = species;
  Put(b.image, base,
      {static_cast<std::uint8_t>(crystal ? 0x56 : 0x55),
       s,
       static_cast<std::uint8_t>(crystal ? 0x84 : 0x83),
       s,
       0x00,
       0x48,
       0x4C,
       0x6A,
       0x5B,
       0x53,
       0x09,
       0x3E,
       0x41,
       0x40,
       s,
       0x03,
       0x4C,
       0x8F,
       0x2D,
       s,
       0x05,
       0x00,
       0x00,
       0x4C,
       0xB2,
       0x5C,
       0x90});
  // All four are places of the species byte: after the picture command, after the cry, in the name
  // and in the gift. A change of starter has to reach each of them.
  ball = {base + 1, base + 3, base + 14, gift};
}

Built Build(Layout layout) {
  const Places p = PlacesOf(layout);
  const bool crystal = layout == Layout::kCrystal;
  Built b;
  Bytes& rom = b.image;
  RomFacts& f = b.facts;
  f.layout = layout;
  // Zeros stand for free space; PutFree and the decoys refuse to write where anything else lies.
  rom.assign(2 * 1024 * 1024, 0);

  if (crystal) {
    // Where Gold keeps its tables, Crystal keeps text and scripts.
    for (const auto& [from, to] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0x180000, 0x181695}, {0x1A0000, 0x1B2000}, {0x91E00, 0x91FFF}}) {
      // Comes before the tables, as two of these regions end exactly where a Crystal table starts,
      // at 0x181695 and 0x91FFF.
      FillText(rom, from, to);
    }
    f.wrong_offsets = {kPokemonNamesOffset, kItemNamesOffset,   kAttackNamesOffset, kPokedexOffset,
                       kStarterOffsets[0],  kStarterOffsets[1], kStarterOffsets[2], kFirstMapOffset,
                       kEvolutionOffset,    kTownMapTilesOffset};
  }

  f.pokemon_names_offset = p.pokemon_names;
  // 257 places, so that the number itself is the index and entry 0 stays unused; the other lists
  // are laid out the same way.
  f.pokemon_names.assign(257, {});
  for (int n = 1; n <= 256; ++n) {
    f.pokemon_names[n] = n <= kPokemonCount ? NameRecord(PokemonName(n)) : FillerRecord(n);
    Put(rom, p.pokemon_names + kPokemonNameLength * static_cast<std::size_t>(n - 1),
        f.pokemon_names[n]);
  }

  f.item_names_offset = p.item_names;
  f.item_names.assign(257, 0);
  f.item_name_bytes.assign(257, {});
  std::size_t at = p.item_names;
  for (int n = 1; n <= kItemNameCount; ++n) {
    // Names differ in length, so each start depends on all the names before it and is noted here.
    f.item_names[n] = at;
    f.item_name_bytes[n] = ItemName(n);
    // One more letter pushes all later item names along by a byte, which matches the shift of the
    // Pokémon names in PlacesOf.
    if (n == 20 && layout == Layout::kShiftedGold) f.item_name_bytes[n].push_back(GameText("S")[0]);
    Put(rom, at, Cat(f.item_name_bytes[n], {kEnd}));
    at += f.item_name_bytes[n].size() + 1;
  }
  f.item_names_end = at;
  // The item names may end exactly where the Pokémon names begin, but not a byte later.
  if (!crystal && at > p.pokemon_names) throw std::logic_error("item names overflow");
  if (crystal) Put(rom, at, CodeFiller());

  f.attack_names_offset = p.attack_names;
  f.attack_names.assign(kAttackCount + 1, 0);
  f.attack_name_bytes.assign(kAttackCount + 1, {});
  at = p.attack_names;
  for (int n = 1; n <= kAttackCount; ++n) {
    f.attack_names[n] = at;
    f.attack_name_bytes[n] = AttackName(n);
    Put(rom, at, Cat(f.attack_name_bytes[n], {kEnd}));
    at += f.attack_name_bytes[n].size() + 1;
  }
  f.attack_names_end = at;
  if (crystal) {
    // The code behind the item names must end before the attack names. The names have already been
    // written here, but the throw keeps such an image from being used.
    if (f.item_names_end + CodeFiller().size() > p.attack_names)
      throw std::logic_error("item names overflow");
    Put(rom, at, CodeFiller());
  }

  f.pokedex.assign(kPokemonCount + 1, {});
  int n = 1;
  for (std::size_t group = 0; group < p.pokedex_groups.size(); ++group) {
    at = p.pokedex_groups[group];
    f.pokedex_banks[group] = BankOf(at);
    const std::size_t bank_end = (at / kPokedexBankSize + 1) * kPokedexBankSize;
    // n runs on through the four groups while i counts within one, so the group sizes must add up
    // to the number of Pokémon.
    for (int i = 0; i < kPokedexEntriesPerBank[group]; ++i, ++n) {
      PokedexEntry entry = DexEntryText(n);
      const Bytes bytes = DexEntryBytes(n, entry);
      entry.start = at;
      entry.head_end = at + DexKind(n).size();
      // Skips the end code of the kind and the four bytes of measures. With a kind of four letters
      // the text starts nine bytes after the entry.
      entry.text = entry.head_end + 5;
      entry.end = at + bytes.size();
      Put(rom, at, bytes);
      at = entry.end;
      f.pokedex[n] = std::move(entry);
    }
    // At least one byte of padding, so every bank ends in zeros.
    if (at >= bank_end) throw std::logic_error("Pokédex bank overflows");
  }
  f.pokedex_pointers = p.pokedex_pointers;
  f.pokedex_bank_table = p.pokedex_bank_table;

  for (std::size_t i = 0; i < p.gifts.size(); ++i) {
    f.starters[i] = std::array<std::uint8_t, 3>{155, 158, 152}[i];
    WriteBall(b, p.gifts[i], f.starters[i], crystal, f.starter_balls[i]);
  }

  f.species.assign(kPokemonCount + 1, {});
  std::vector<Bytes> evolutions(kPokemonCount + 1), learnsets(kPokemonCount + 1);
  std::size_t total = 0;
  for (int k = 1; k <= kPokemonCount; ++k) {
    evolutions[k] = Evolutions(k);
    learnsets[k] = Learnset(k);
    // An extra pair of level 2 and attack 1 behind the first pair moves the lists of all later
    // Pokémon by two bytes.
    if (k == 1 && layout == Layout::kShiftedGold)
      learnsets[k].insert(learnsets[k].begin() + 2, {0x02, 0x01});
    // The 2 stands for the zero that closes each of the two lists.
    total += evolutions[k].size() + learnsets[k].size() + 2;
  }
  if (p.evolution_lists_end != 0) {
    // Crystal's lists are longer: Pokémon 2 evolves at level 32, and every
    // third Pokémon learns more attacks at level 100.
    const std::size_t wanted = p.evolution_lists_end - (p.evolution_pointers + 2 * kPokemonCount);
    // Number 2 has no evolution in the other layouts, so the three bytes are purely added.
    evolutions[2] = {0x01, 0x20, 0x03};
    total += 3;
    // The filling below adds two bytes at a time, so it can reach the wanted end only from an even
    // distance. The first test also keeps the unsigned difference from wrapping.
    if (wanted < total || (wanted - total) % 2 != 0) {
      throw std::logic_error("evolution lists do not fit: " + std::to_string(total) + " for " +
                             std::to_string(wanted));
    }
    // Goes 2, 5, 8 up to 251, then 4, 7 up to 250, then 3, 6 up to 249 and back to 2, until the
    // lists end exactly at the wanted place. Number 1 is not visited.
    for (int k = 2; total<wanted; k = k + 3> kPokemonCount ? 2 + (k + 3) % 3 : k + 3) {
      // Number 201 has to stay without attacks.
      if (learnsets[k].empty()) continue;
      // Level 100 at the end keeps the levels from falling. The attack is again 1 to 250, so 251
      // stays with number 215 alone.
      learnsets[k].push_back(100);
      learnsets[k].push_back(static_cast<std::uint8_t>(1 + k % 250));
      total += 2;
    }
  }
  f.evolution_pointers = p.evolution_pointers;
  f.evolution_lists = p.evolution_pointers + 2 * kPokemonCount;
  f.evolution_bank_end = kEvolutionBankEnd;
  at = f.evolution_lists;
  for (int k = 1; k <= kPokemonCount; ++k) {
    SpeciesLists& s = f.species[k];
    // Evolutions, a zero, attacks, a zero. A Pokémon with neither takes two zeros, and its attack
    // list starts one byte behind the evolution list.
    s.evolution = at;
    s.evolutions = evolutions[k];
    s.learnset = s.evolution + s.evolutions.size() + 1;
    s.learnset_bytes = learnsets[k];
    Put(rom, s.evolution, Cat(Cat(s.evolutions, {0}), Cat(s.learnset_bytes, {0})));
    at = s.learnset + s.learnset_bytes.size() + 1;
  }
  f.evolution_region_end = at;
  // The attack editor's walk reads one zero byte past the region.
  if (at >= kEvolutionBankEnd) throw std::logic_error("evolution region overflows");

  // The town map tiles: one run of 768 literal bytes, then the block's end.
  f.town_map_block = p.tile_block;
  f.town_map_tiles = p.tile_block + 2;
  f.town_map_block_end = f.town_map_tiles + 16 * kTownMapRealTiles;
  // The header of a long literal run: the count less one is 767, or 0x2FF, whose top two bits go
  // into 0xE2 and whose low byte is 0xFF.
  Put(rom, p.tile_block, {0xE2, 0xFF});
  for (int t = 0; t < kTownMapRealTiles; ++t)
    Put(rom, f.town_map_tiles + 16 * static_cast<std::size_t>(t), TileBytes(t));
  // Other data behind the tiles: the end marker, then unrelated bytes.
  Bytes other(16 * (kTownMapTileCount - kTownMapRealTiles));
  for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(i * 9 + 1);
  // Stands right after the last tile, where a reader of the block expects the next command, and
  // ends it.
  other[0] = 0xFF;
  Put(rom, f.town_map_block_end, other);
  f.first_map = MapBytes(kFirstMapPicture);
  f.second_map = MapBytes(kSecondMapPicture);
  f.first_map_offset = p.first_map;
  f.second_map_offset = p.second_map;
  // The map code copies cells until it meets 0xFF. Tile numbers end at 47, so no cell can be taken
  // for the end.
  Put(rom, p.first_map, Cat(f.first_map, {0xFF}));
  Put(rom, p.second_map, Cat(f.second_map, {0xFF}));

  f.copyright_tiles = p.copyright;
  f.copyright_tile_count = p.copyright_count;
  // Another salt makes Crystal's lettering differ, so that comparing tiles can tell the versions
  // apart.
  Put(rom, p.copyright, CopyrightTiles(p.copyright_count, crystal ? 5 : 0));

  WriteSyntheticTrainers(rom, layout, f.item_names_end, b.code);
  WriteCopyrightDecoys(b, layout);
  f.names_pointers = p.names_pointers;
  // Follows the names, Pokédex and evolution lists, whose places it writes into the tables and
  // code.
  WritePointingCode(b, layout, p);
  WriteSyntheticMoves(rom, layout, b.code);
  WriteSyntheticBaseData(b.image, layout, b.code);
  WriteSyntheticPictures(b.image, layout, b.code);
  WriteSyntheticWildMons(b.image, layout, b.code);

  Put(rom, kTitleOffset, Header(layout));
  // Any write after this would make the sums wrong, so all the tables and the header come first.
  WriteSums(rom);
  f.header_checksum = rom[0x14D];
  f.global_checksum = static_cast<std::uint16_t>(rom[0x14E] << 8 | rom[0x14F]);

  // No signature may arise by chance: each occurs where it was written.
  const std::vector<Pattern> signatures = Signatures(layout);
  // In the order of Signatures, as the loop pairs the two lists by index.
  const std::array<std::size_t, 5> single{f.code.names_pointers, f.code.pokedex_pointers,
                                          f.code.evolution_pointers, f.code.town_maps,
                                          f.code.town_map_tiles};
  for (std::size_t i = 0; i < single.size(); ++i) {
    // Comparing with a list of one place checks two things at once: the signature occurs a single
    // time, and at the place the facts name.
    if (Matches(rom, signatures[i]) != std::vector<std::size_t>{single[i]})
      throw std::logic_error("a pointing code signature occurs elsewhere");
  }
  if (Matches(rom, signatures[5]) !=
      std::vector<std::size_t>{f.code.copyright[0], f.code.copyright[1]})
    throw std::logic_error("the copyright tiles signature occurs elsewhere");
  std::vector<std::size_t> balls;
  // Steps back from the species byte to the picture command, where BallMatches reports a script.
  // Matches come in rising order, so the balls must be listed that way too.
  for (const StarterBall& ball : f.starter_balls) balls.push_back(ball.picture - 1);
  if (BallMatches(rom, crystal) != balls)
    throw std::logic_error("a starter script occurs elsewhere");
  return b;
}

// The image without its pointing code, checked to hold no signature.
Bytes WithoutCode(const Built& built) {
  // Works on a copy, so the image with the code stays as it was. The starter scripts are not
  // listed as code and remain.
  Bytes rom = built.image;
  for (const auto& [at, length] : built.code)
    std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(at), length, 0);
  // Blanking changes the bytes the sums cover, so they are worked out again.
  WriteSums(rom);
  for (const Pattern& signature : Signatures(built.facts.layout)) {
    if (!Matches(rom, signature).empty()) throw std::logic_error("a signature outlives the code");
  }
  return rom;
}

// Each layout is built once; its image without the code when first asked for.
struct Cache {
  explicit Cache(Layout layout) : built(Build(layout)) {}
  const Bytes& WithoutCodeImage() const {
    // Runs once even with several threads asking. If the check in WithoutCode throws, the flag
    // stays unset and the next caller tries again.
    std::call_once(once, [this] { without_code = WithoutCode(built); });
    return without_code;
  }
  Built built;
  mutable std::once_flag once;
  mutable Bytes without_code;
};

// A static inside each branch means that asking for one layout does not build the others, and the
// language makes its first use safe between threads. The references stay valid to the end of the
// program.
const Cache& Cached(Layout layout) {
  switch (layout) {
    case Layout::kSilver: {
      static const Cache silver(Layout::kSilver);
      return silver;
    }
    case Layout::kCrystal: {
      static const Cache crystal(Layout::kCrystal);
      return crystal;
    }
    case Layout::kShiftedGold: {
      static const Cache shifted(Layout::kShiftedGold);
      return shifted;
    }
    default:
      break;
  }
  static const Cache gold(Layout::kGold);
  return gold;
}

}  // namespace

// Takes each byte and 1 away from a running 8-bit value that starts at 0 and wraps. 25 zero bytes
// would give 0xE7. An image too short for the header makes at() throw.
std::uint8_t HeaderChecksum(const Bytes& rom) {
  std::uint8_t x = 0;
  for (std::size_t i = 0x134; i <= 0x14C; ++i) x = static_cast<std::uint8_t>(x - rom.at(i) - 1);
  return x;
}

// A 16-bit sum that wraps. It leaves out its own two bytes, so the result is the same before and
// after it is stored.
std::uint16_t GlobalChecksum(const Bytes& rom) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < rom.size(); ++i) {
    if (i != 0x14E && i != 0x14F) sum = static_cast<std::uint16_t>(sum + rom[i]);
  }
  return sum;
}

// A table-driven CRC that takes the lowest bit first. The table, made on the first call, holds the
// effect of each byte value; the start value 0xFEFE is also the result for no data.
std::uint16_t StadiumCrc(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
      unsigned c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xC387u : c >> 1;
      t[i] = static_cast<std::uint16_t>(c);
    }
    return t;
  }();
  std::uint16_t crc = 0xFEFE;
  for (std::size_t i = 0; i < size; ++i) {
    crc = static_cast<std::uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
  }
  return crc;
}

// Takes `a` by value, so the caller's own bytes stay unchanged and calls can be nested to build up
// a block from left to right.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Encodes letter by letter: "TM01" becomes 0x93 0x8C 0xF6 0xF7. No end code is added, and a
// character without a code throws, so the signs above go in as bytes through Cat.
Bytes GameText(std::string_view text) {
  Bytes out;
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z')
      out.push_back(static_cast<std::uint8_t>(0x80 + (c - 'A')));
    else if (c >= 'a' && c <= 'z')
      out.push_back(static_cast<std::uint8_t>(0xA0 + (c - 'a')));
    else if (c >= '0' && c <= '9')
      out.push_back(static_cast<std::uint8_t>(0xF6 + (c - '0')));
    else if (c == ' ')
      out.push_back(0x7F);
    else if (c == '\'')
      out.push_back(0xE0);
    else if (c == '-')
      out.push_back(0xE3);
    else if (c == '?')
      out.push_back(0xE6);
    else if (c == '!')
      out.push_back(0xE7);
    else if (c == '.')
      out.push_back(0xE8);
    else if (c == ',')
      out.push_back(0xF4);
    else
      throw std::invalid_argument("no game code for this character");
  }
  return out;
}

Bytes BuildSyntheticRom(const RomSpec& spec) {
  const Cache& cache = Cached(spec.layout);
  // Copies the kept image, so a test may change what it gets without touching the others.
  Bytes rom = spec.pointing_code ? cache.built.image : cache.WithoutCodeImage();
  if (!spec.title.empty()) {
    for (std::size_t i = 0; i < kTitleLength; ++i) {
      // A short title is filled up with zeros and a long one is cut. The sums are not worked out
      // again and remain those of the layout's own title.
      rom[kTitleOffset + i] = i < spec.title.size() ? static_cast<std::uint8_t>(spec.title[i]) : 0;
    }
  }
  // Cuts the image or fills it up with zeros. It comes after the title so that writing the title
  // stays inside the image even when a very small size is asked for.
  rom.resize(spec.size, 0);
  return rom;
}

// The facts describe the full image with its code, before any change of title or size.
const RomFacts& SyntheticRomFacts(Layout layout) { return Cached(layout).built.facts; }

}  // namespace gsedit::fixture
