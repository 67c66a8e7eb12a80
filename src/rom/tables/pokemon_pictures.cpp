/*
 * Finds, decompresses and compares the Pokemon's pictures. A picture goes from its table entry
 * through EntryOffset, which applies FixPicBank, to Decode, which decompresses the stream and has
 * PicturePixels lay out the tiles. A failure travels as a Picture with its error set, so callers
 * test ok() before they use the pixels. DiffPictures builds the same ordered list for both images
 * and compares it index by index, after claiming the tables and streams it has read.
 */
#include "rom/tables/pokemon_pictures.h"

#include <array>

#include "rom/lz.h"
#include "rom/registry.h"
#include "rom/tables/base_data.h"
#include "rom/tables/diff.h"

namespace gsedit {
namespace {

// The disassembly's folder names, species 1 to 251.
constexpr std::array<std::string_view, kPokemonCount> kFolderNames{
    "bulbasaur",  "ivysaur",    "venusaur",   "charmander", "charmeleon", "charizard",
    "squirtle",   "wartortle",  "blastoise",  "caterpie",   "metapod",    "butterfree",
    "weedle",     "kakuna",     "beedrill",   "pidgey",     "pidgeotto",  "pidgeot",
    "rattata",    "raticate",   "spearow",    "fearow",     "ekans",      "arbok",
    "pikachu",    "raichu",     "sandshrew",  "sandslash",  "nidoran_f",  "nidorina",
    "nidoqueen",  "nidoran_m",  "nidorino",   "nidoking",   "clefairy",   "clefable",
    "vulpix",     "ninetales",  "jigglypuff", "wigglytuff", "zubat",      "golbat",
    "oddish",     "gloom",      "vileplume",  "paras",      "parasect",   "venonat",
    "venomoth",   "diglett",    "dugtrio",    "meowth",     "persian",    "psyduck",
    "golduck",    "mankey",     "primeape",   "growlithe",  "arcanine",   "poliwag",
    "poliwhirl",  "poliwrath",  "abra",       "kadabra",    "alakazam",   "machop",
    "machoke",    "machamp",    "bellsprout", "weepinbell", "victreebel", "tentacool",
    "tentacruel", "geodude",    "graveler",   "golem",      "ponyta",     "rapidash",
    "slowpoke",   "slowbro",    "magnemite",  "magneton",   "farfetch_d", "doduo",
    "dodrio",     "seel",       "dewgong",    "grimer",     "muk",        "shellder",
    "cloyster",   "gastly",     "haunter",    "gengar",     "onix",       "drowzee",
    "hypno",      "krabby",     "kingler",    "voltorb",    "electrode",  "exeggcute",
    "exeggutor",  "cubone",     "marowak",    "hitmonlee",  "hitmonchan", "lickitung",
    "koffing",    "weezing",    "rhyhorn",    "rhydon",     "chansey",    "tangela",
    "kangaskhan", "horsea",     "seadra",     "goldeen",    "seaking",    "staryu",
    "starmie",    "mr__mime",   "scyther",    "jynx",       "electabuzz", "magmar",
    "pinsir",     "tauros",     "magikarp",   "gyarados",   "lapras",     "ditto",
    "eevee",      "vaporeon",   "jolteon",    "flareon",    "porygon",    "omanyte",
    "omastar",    "kabuto",     "kabutops",   "aerodactyl", "snorlax",    "articuno",
    "zapdos",     "moltres",    "dratini",    "dragonair",  "dragonite",  "mewtwo",
    "mew",        "chikorita",  "bayleef",    "meganium",   "cyndaquil",  "quilava",
    "typhlosion", "totodile",   "croconaw",   "feraligatr", "sentret",    "furret",
    "hoothoot",   "noctowl",    "ledyba",     "ledian",     "spinarak",   "ariados",
    "crobat",     "chinchou",   "lanturn",    "pichu",      "cleffa",     "igglybuff",
    "togepi",     "togetic",    "natu",       "xatu",       "mareep",     "flaaffy",
    "ampharos",   "bellossom",  "marill",     "azumarill",  "sudowoodo",  "politoed",
    "hoppip",     "skiploom",   "jumpluff",   "aipom",      "sunkern",    "sunflora",
    "yanma",      "wooper",     "quagsire",   "espeon",     "umbreon",    "murkrow",
    "slowking",   "misdreavus", "unown",      "wobbuffet",  "girafarig",  "pineco",
    "forretress", "dunsparce",  "gligar",     "steelix",    "snubbull",   "granbull",
    "qwilfish",   "scizor",     "shuckle",    "heracross",  "sneasel",    "teddiursa",
    "ursaring",   "slugma",     "magcargo",   "swinub",     "piloswine",  "corsola",
    "remoraid",   "octillery",  "delibird",   "mantine",    "skarmory",   "houndour",
    "houndoom",   "kingdra",    "phanpy",     "donphan",    "porygon2",   "stantler",
    "smeargle",   "tyrogue",    "hitmontop",  "smoochum",   "elekid",     "magby",
    "miltank",    "blissey",    "raikou",     "entei",      "suicune",    "larvitar",
    "pupitar",    "tyranitar",  "lugia",      "ho_oh",      "celebi"};

// The tiles stay 0 and the pixels empty. The offset is kept even on failure, since ClaimStreams
// goes by it and not by ok().
Picture Failed(long long offset, std::string why) {
  Picture picture;
  picture.offset = offset;
  picture.error = std::move(why);
  return picture;
}

// The stream at a (stored bank, address) entry, decoded into w x w tiles.
Picture Decode(const RomFile& rom, long long offset, int w) {
  // EntryOffset gives -1 for an entry that names nothing, and that has to be caught before
  // Decompress is handed the offset.
  if (offset < 0) return Failed(offset, "no picture: its pointer leads nowhere");
  // This also catches the size 0 that FrontPictureSize gives when it has no record to read.
  if (w < 5 || w > 7) return Failed(offset, "no picture: its size is not 5, 6 or 7 tiles");
  const LzResult stream = Decompress(rom.bytes(), offset);
  if (!stream.ok()) return Failed(offset, "the compressed picture " + stream.error);
  // A 5 x 5 picture needs 25 * 16 = 400 bytes, a 7 x 7 one 784.
  const std::size_t need = static_cast<std::size_t>(w * w * kPictureTileBytes);
  // Only too few bytes is an error. A longer stream is accepted and PicturePixels reads just its
  // first w x w tiles, which is how Crystal's fronts with animation tiles behind them pass.
  if (stream.bytes.size() < need) {
    return Failed(offset, "the compressed picture gives " + std::to_string(stream.bytes.size()) +
                              " bytes, fewer than its " + std::to_string(w) + " x " +
                              std::to_string(w) + " tiles");
  }
  Picture picture;
  picture.tiles = w;
  picture.offset = offset;
  picture.pixels = PicturePixels(stream.bytes, w);
  return picture;
}

// The stream a (bank, address) entry names, through the bank rule; -1 for
// none.
long long EntryOffset(const RomFile& rom, const RomLayout& layout, GameVersion version,
                      long long entry) {
  const int stored = rom.ByteAt(entry);
  const int address = rom.WordAt(entry + 1);
  // A picture must lie in the switchable bank window, 0x4000 to 0x7FFF. The stored 0xFF is tested
  // before the bank rule, because the rule would turn it into some other bank: in Crystal (0xFF +
  // 0x36) & 0xFF is 0x35.
  if (stored == 0xFF || address < 0x4000 || address > 0x7FFF) return -1;
  const int bank = FixPicBank(rom, layout, version, stored);
  const long long offset = BankedOffset(bank, address);
  // The bank and address can be well formed and still point past the end of a short file.
  return offset < rom.size() ? offset : -1;
}

}  // namespace

std::vector<std::pair<int, int>> ReadPicBankPairs(std::span<const std::uint8_t> image,
                                                  long long at) {
  std::vector<std::pair<int, int>> pairs;
  const auto size = static_cast<long long>(image.size());
  // Both bytes of a pair must lie inside the image, so a table cut off by the file's end gives
  // only its whole pairs, and a negative offset gives none. The limit on pairs stops the walk
  // where no 0xFF turns up.
  for (int i = 0; i < kPicBankRuleMaxPairs && at >= 0 && at + 1 < size; ++i, at += 2) {
    const int stored = image[static_cast<std::size_t>(at)];
    // The end mark is looked for only in the stored half of a pair; a real bank of 0xFF would not
    // end the table.
    if (stored == 0xFF) break;
    pairs.emplace_back(stored, image[static_cast<std::size_t>(at + 1)]);
  }
  return pairs;
}

int FixPicBank(const RomFile& rom, const RomLayout& layout, GameVersion version, int stored) {
  // The mask keeps the sum within one byte: stored 0x12 gives 0x48, and 0xD0 gives 0x106, cut to
  // 0x06.
  if (version == GameVersion::kCrystal) return (stored + kCrystalPicBankShift) & 0xFF;
  const TablePlace& rule = layout[Table::kPicBankTable];
  // Without the table the stored bank is used as it is, the same answer as for a bank that no pair
  // lists.
  if (!rule.available() || rule.offset < 0) return stored;
  // The game takes the first pair whose stored bank matches.
  for (const auto& [from, to] : ReadPicBankPairs(rom.bytes(), rule.offset)) {
    if (from == stored) return to;
  }
  return stored;
}

std::vector<std::uint8_t> PicturePixels(std::span<const std::uint8_t> tiles, int w) {
  // The side is in pixels, so w = 7 gives 56 and a buffer of 56 * 56 = 3136 values, one byte each.
  const int side = 8 * w;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side));
  for (int t = 0; t < w * w; ++t) {
    // With w = 7, tile 1 lies below tile 0 at (0, 8), and tile 7 starts the second column at (8,
    // 0). Swapping the division and the remainder would transpose the tiles.
    const int left = 8 * (t / w), top = 8 * (t % w);  // column by column
    for (int y = 0; y < 8; ++y) {
      // Each tile row takes two bytes, so row 3 of tile 2 starts at 2 * 16 + 2 * 3 = 38.
      const std::size_t at = static_cast<std::size_t>(t * kPictureTileBytes + 2 * y);
      const int low = at < tiles.size() ? tiles[at] : 0;
      const int high = at + 1 < tiles.size() ? tiles[at + 1] : 0;
      for (int x = 0; x < 8; ++x) {
        // The leftmost pixel, x = 0, comes from bit 7.
        const int bit = 7 - x;
        // The high byte's bit counts 2 and the low byte's 1: high 1 with low 0 gives the value 2.
        // The target index runs row by row over the whole picture, not tile by tile.
        pixels[static_cast<std::size_t>((top + y) * side + left + x)] =
            static_cast<std::uint8_t>(((high >> bit) & 1) << 1 | ((low >> bit) & 1));
      }
    }
  }
  return pixels;
}

Picture ReadPokemonPicture(const RomFile& rom, const RomLayout& layout, GameVersion version,
                           int species, PictureSide side, int size, int unown_letter) {
  // The species and letter checks come first because both become table indexes below; a 0 would
  // address the bytes before the table.
  if (species < 1 || species > kPokemonCount) return Failed(-1, "no such Pokemon");
  const bool unown = species == kUnownSpecies;
  // The letter matters for Unown alone; for other species its value is ignored.
  if (unown && (unown_letter < 1 || unown_letter > kUnownLetterCount))
    return Failed(-1, "no such letter of Unown");
  // Unown's pictures come from a table of their own, indexed by letter instead of species, with
  // entries of the same shape.
  const Table table = unown ? Table::kUnownPicPointers : Table::kPokemonPicPointers;
  if (!layout[table].available() || layout.Offset(table) < 0)
    return Failed(-1, "no picture: " + std::string(TableName(table)) + " was not found");
  const int index = unown ? unown_letter : species;
  // Entries count from 1, and the back's bank and address follow the front's three bytes. Species
  // 25 starts at 6 * 24 = 144 and its back at 147.
  const long long entry = layout.Offset(table) + 1LL * kPicEntryBytes * (index - 1) +
                          (side == PictureSide::kBack ? 3 : 0);
  // A front takes its width from the low nibble, so a size byte of 0x55 means 5 tiles. A back has
  // a fixed width and never looks at the size.
  const int w = side == PictureSide::kBack ? kBackPictureTiles : size & 0x0F;
  return Decode(rom, EntryOffset(rom, layout, version, entry), w);
}

Picture ReadEggPicture(const RomFile& rom, const RomLayout& layout, GameVersion version) {
  // Gold and Silver's code loads the egg's picture itself, its bank as it is;
  // Crystal's is the table's entry 253.
  long long offset = layout.Offset(Table::kEggPic);
  // Where Crystal's pointer table was not found, the offset stays the layout's own place for the
  // egg picture.
  if (version == GameVersion::kCrystal && layout[Table::kPokemonPicPointers].available() &&
      layout.Offset(Table::kPokemonPicPointers) >= 0) {
    // Entry 253 starts at 6 * 252 = 1512 bytes into the table. Going through EntryOffset applies
    // Crystal's bank shift, which the direct offset must not get.
    offset = EntryOffset(
        rom, layout, version,
        layout.Offset(Table::kPokemonPicPointers) + 1LL * kPicEntryBytes * (kEggSpecies - 1));
  }
  // The egg's width is a constant because no base data record is read for it.
  return Decode(rom, offset, kEggPictureTiles);
}

int FrontPictureSize(const RomFile& rom, const RomLayout& layout, int species) {
  // The species is checked before BaseDataOffset is asked for a record. The 0 returned is no valid
  // width, so using it ends in an error from Decode and not in a wrong picture.
  if (!layout[Table::kBaseData].available() || species < 1 || species > kPokemonCount) return 0;
  return rom.ByteAt(BaseDataOffset(layout, species) + kBasePictureSizeByte);
}

Picture ReadFrontPicture(const RomFile& rom, const RomLayout& layout, GameVersion version,
                         int species, int unown_letter) {
  // Tested here so that the message names the missing table; otherwise the size 0 would be blamed
  // on the picture. A bad species still gets its own message, since ReadPokemonPicture checks it
  // before using the size.
  if (!layout[Table::kBaseData].available())
    return Failed(-1, "no picture: BaseData, which gives its size, was not found");
  return ReadPokemonPicture(rom, layout, version, species, PictureSide::kFront,
                            FrontPictureSize(rom, layout, species), unown_letter);
}

Picture ReadBackPicture(const RomFile& rom, const RomLayout& layout, GameVersion version,
                        int species, int unown_letter) {
  // The 0 stands in for the size, which is not used for a back. Backs can therefore be read
  // without the base data.
  return ReadPokemonPicture(rom, layout, version, species, PictureSide::kBack, 0, unown_letter);
}

std::string PictureFolderName(int species, int unown_letter) {
  // The egg's 253 lies above the last species, so it has to be answered before the range check.
  if (species == kEggSpecies) return "egg";
  if (species < 1 || species > kPokemonCount) return {};
  // Letter 3 gives "unown_c". Letter 0, the default, falls through to the plain folder name
  // "unown".
  if (species == kUnownSpecies && unown_letter >= 1 && unown_letter <= kUnownLetterCount)
    return std::string("unown_") + static_cast<char>('a' + unown_letter - 1);
  return std::string(kFolderNames[static_cast<std::size_t>(species - 1)]);
}

OwnedBytes PictureTableBytes(const RomFile& rom, const RomLayout& layout) {
  OwnedBytes owned;
  const auto add = [&](Table table, long long count) {
    // A table that was not found adds no run, so the result may be empty.
    if (layout[table].available() && layout.Offset(table) >= 0)
      owned.push_back({layout.Offset(table), count});
  };
  add(Table::kPokemonPicPointers, 1LL * kPicEntryBytes * kPokemonCount);
  add(Table::kUnownPicPointers, 1LL * kPicEntryBytes * kUnownLetterCount);
  const long long rule = layout.Offset(Table::kPicBankTable);
  // Each pair is two bytes and the added one is the closing 0xFF: five pairs make 11 bytes. The
  // offset is tested first because the length comes from reading the table itself.
  if (rule >= 0) add(Table::kPicBankTable, 2LL * ReadPicBankPairs(rom.bytes(), rule).size() + 1);
  return owned;
}

namespace {

// Every picture of an image: Pokemon 1 to 251 (Unown by letter), front and
// back, then the egg's front.
std::vector<std::pair<std::string, Picture>> AllPictures(const DiffSide& side, int& count) {
  const RomFile& rom = side.rom();
  const RomLayout& layout = side.layout();
  // The order and length do not depend on the image: 250 species and 26 letters, front and back,
  // and the egg make 553 entries. DiffPictures relies on this to pair the two lists by index, so
  // unreadable pictures must stay in the list.
  std::vector<std::pair<std::string, Picture>> all;
  for (int species = 1; species <= kPokemonCount; ++species) {
    const int letters = species == kUnownSpecies ? kUnownLetterCount : 1;
    for (int letter = 1; letter <= letters; ++letter) {
      std::string name = side.PokemonName(species);
      // Letter 1 is shown as "A", which keeps the 26 Unown apart in the report.
      if (letters > 1) name += std::string(" ") + static_cast<char>('A' + letter - 1);
      all.emplace_back(name + " front",
                       ReadFrontPicture(rom, layout, side.version(), species, letter));
      all.emplace_back(name + " back",
                       ReadBackPicture(rom, layout, side.version(), species, letter));
    }
  }
  all.emplace_back("egg front", ReadEggPicture(rom, layout, side.version()));
  count = static_cast<int>(all.size());
  return all;
}

void ClaimStreams(const DiffSide& side, const std::vector<std::pair<std::string, Picture>>& all,
                  DiffReport& report) {
  for (const auto& [name, picture] : all) {
    // An offset of -1 means no stream was found, so there are no bytes to claim.
    if (picture.offset < 0) continue;
    // A Picture does not keep where its stream ended, so the stream is decompressed a second time
    // to learn it.
    const LzResult stream = Decompress(side.rom().bytes(), picture.offset);
    // The byte at stream.end is part of the claim: offset 100 with end 149 claims 50 bytes.
    // Pictures refused for their size or for too few bytes are claimed as well, as long as the
    // stream itself decodes.
    if (stream.ok()) report.Claim(picture.offset, stream.end + 1 - picture.offset);
  }
}

}  // namespace

void DiffPictures(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  // Only the main pointer table is required in both images. Each of the others is left out of the
  // claims, or gives failed pictures, where it is absent.
  if (!old_side.layout()[Table::kPokemonPicPointers].available() ||
      !new_side.layout()[Table::kPokemonPicPointers].available())
    return;
  report.Claim(PictureTableBytes(old_side.rom(), old_side.layout()));
  report.Claim(PictureTableBytes(new_side.rom(), new_side.layout()));
  int count = 0;
  const auto a = AllPictures(old_side, count);
  const auto b = AllPictures(new_side, count);
  ClaimStreams(old_side, a, report);
  ClaimStreams(new_side, b, report);
  // Pictures are compared once decoded, so a stream that was moved or compressed differently but
  // gives the same pixels prints nothing.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const Picture& p = a[i].second;
    const Picture& q = b[i].second;
    const std::string what = b[i].first + " picture: ";
    // Reported only when one side alone can be read. Pictures that fail on both sides match none
    // of the branches, even if their errors differ.
    if (p.ok() != q.ok()) {
      report.Line(what + (q.ok() ? "now read" : q.error));
    } else if (p.ok() && (p.tiles != q.tiles)) {
      report.Line(what + std::to_string(p.tiles) + " x " + std::to_string(p.tiles) + " -> " +
                  std::to_string(q.tiles) + " x " + std::to_string(q.tiles) + " tiles");
    } else if (p.ok()) {
      int differ = 0;
      // Equal tile counts, settled by the branch above, mean equally long pixel lists, so k is
      // valid in both.
      for (std::size_t k = 0; k < p.pixels.size(); ++k) differ += p.pixels[k] != q.pixels[k];
      if (differ > 0) report.Line(what + std::to_string(differ) + " pixels");
    }
  }
}

}  // namespace gsedit
