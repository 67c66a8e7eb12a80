/*
 * Builds the report on one image as a single string and prints it. RomInfoText identifies the game
 * from the header, locates the layout for that version, and reads the table places, parties, wild
 * lists and checksums from those results. A part that is absent is left out or named as missing,
 * so a short or unknown image still gets a report. PrintRomInfo opens the file for reading and
 * prints the text once it is complete.
 */
#include "flow/rom_info.h"

#include <cstdio>

#include "console/console.h"
#include "console/file_name_display.h"
#include "core/exit.h"
#include "core/hex.h"
#include "rom/checksum.h"
#include "rom/identify.h"
#include "rom/layout.h"
#include "rom/registry.h"
#include "rom/rom_file.h"
#include "rom/tables/pokedex_entries.h"
#include "rom/tables/trainer_parties.h"
#include "rom/tables/wild_mons.h"

namespace gsedit {
namespace {

std::string GameName(GameVersion version) {
  if (version == GameVersion::kUnknown) {
    return "unknown (the tables found through the code are used, the rest at Gold's offsets "
           "where they pass their checks)";
  }
  return "Pok\u00E9mon " + std::string(GameVersionName(version));
}

// Pads with spaces up to the width but never cuts: "none" at width 10 gets six spaces, and a
// longer text pushes its column to the right. The width counts bytes.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The order of the tests matters: a missing table gives its reason first, then a negative offset
// is caught before it can reach Hex.
std::string Place(const TablePlace& place) {
  if (!place.available()) return Padded("none", 10) + place.missing;
  if (place.offset < 0) return Padded("none", 10) + "no known offset";
  return Padded(Hex(place.offset), 10) + (place.found ? "found through the code" : "known offset");
}

// The parties' extent and the room after them, as the trainer editor has it.
std::string TrainerPartiesInfo(std::span<const std::uint8_t> image, const RomLayout& layout,
                               const Identity& identity) {
  const auto parties = ParseTrainerGroups(image, layout.Offset(Table::kTrainerGroups),
                                          TrainerClassCount(identity.version));
  // Parties that cannot be parsed give an empty string, so the report has no line for them.
  if (!parties) return {};
  int trainers = 0;
  for (const TrainerClass& group : parties->classes)
    trainers += static_cast<int>(group.trainers.size());
  std::string text = "  Trainer parties:         " + Hex(parties->first) + " to " +
                     Hex(parties->end) + ", " + std::to_string(parties->classes.size()) +
                     " classes, " + std::to_string(trainers) + " trainers, free space ";
  // The count of free bytes is shown for kFree alone; the other cases say in words why there is no
  // room to use.
  switch (parties->room) {
    case PartiesRoom::kFree:
      return text + std::to_string(parties->free) + " bytes\n";
    case PartiesRoom::kOtherData:
      return text + "0 bytes (other data follows the parties)\n";
    default:
      return text + "none (the parties are not laid out as the game lays them)\n";
  }
}

// The records of each wild list there, and the free space of their bank.
std::string WildMonsInfo(std::span<const std::uint8_t> image, const RomLayout& layout) {
  std::string text = "  " + Padded("Wild Pokemon records:", 25);
  for (const Table table : kWildTables) {
    const TablePlace& place = layout[table];
    // No end, because the table is unavailable or its list has none, is shown as "-" in that
    // table's place, which keeps the columns in the order of kWildTables.
    const auto end =
        place.available() ? WildListEnd(image, place.offset, WildKindOf(table)) : std::nullopt;
    // The end counts one byte that belongs to no record, hence the -1. With records of 10 bytes,
    // an end 21 past the offset gives (21 - 1) / 10 = 2 records.
    text +=
        " " + (end ? std::to_string((*end - 1 - place.offset) / WildRecordBytes(WildKindOf(table)))
                   : std::string("-"));
  }
  return text + " (grass and water of Johto, Kanto, swarms)\n  " +
         Padded("Wild Pokemon bank " + Hex(kWildBank, 2) + ":", 26) +
         std::to_string(WildBankFreeSpace(image)) + " bytes free at its end\n";
}

}  // namespace

std::string RomInfoText(const std::string& name, std::span<const std::uint8_t> image) {
  const auto size = static_cast<long long>(image.size());
  // Taking a subspan that starts past the end is undefined, so an image shorter than kTitleOffset
  // is identified from an empty header and its true size.
  const std::span<const std::uint8_t> header =
      size >= kTitleOffset ? image.subspan(kTitleOffset) : std::span<const std::uint8_t>{};
  const Identity identity = IdentifyImage(header, size);
  const RomLayout layout = LocateLayout(image, identity.version);

  std::string text = "File: " + FileNameForMessage(name) + "\n";
  text += "Size: " + std::to_string(size) + " bytes\n";
  text += "Game: " + GameName(identity.version) + "\n";
  text += "Version: " + std::to_string(identity.revision) + "\n";
  const char letter = identity.language;
  // Only visible ASCII is printed as it is. A space, a control byte or a byte above 0x7E becomes
  // '?', so it cannot upset the terminal.
  text += std::string("Language: ") + (letter >= 0x21 && letter <= 0x7E ? letter : '?') + "\n";
  text += "Tables:\n";
  for (const TableRow& row : kTableRows) {
    text += "  " + Padded(std::string(row.label), 25) + Place(layout[row.table]) + "\n";
  }
  const TablePlace& pokedex = layout[Table::kPokedexDataPointerTable];
  if (pokedex.available() && pokedex.offset >= 0) {
    text += "  Pokedex entry banks:     ";
    for (int bank : layout.pokedex_banks) text += " " + Hex(bank);
    // The table counts as available without having an offset of its own; the report then gives the
    // place where the scan of the entries starts.
    text += "\n";
  } else if (pokedex.available()) {
    text += "  Pokedex entries:          counted from " + Hex(kPokedexScanStart) + "\n";
  }
  if (layout[Table::kStarters].available()) {
    text += "  Starter gift bytes:      ";
    for (const StarterBall& ball : layout.starters) text += " " + Hex(ball.gift);
    text += "\n";
  }
  // The parties are parsed from this table's offset, so without it there is nothing to try.
  if (layout[Table::kTrainerGroups].available())
    text += TrainerPartiesInfo(image, layout, identity);
  if (identity.version == GameVersion::kCrystal) {
    text += "  Move tutor code:          " +
            (layout.tutor_code >= 0 ? Hex(layout.tutor_code) : std::string("not found")) + "\n";
  }
  text += WildMonsInfo(image, layout);
  text += "Checksums:\n";
  // The checksum fields lie in the header, so the report has to end here when the header is cut
  // short.
  if (image.size() < kHeaderEnd) {
    text += "  none: the image ends before its header\n";
    return text;
  }
  // The computed value is shown just when the stored one fails: stored 0x3C with 0x3D due reads
  // "0x3C does not hold (the bytes call for 0x3D)".
  const auto verdict = [](bool holds, const std::string& stored, const std::string& due) {
    return holds ? stored + " holds\n"
                 : stored + " does not hold (the bytes call for " + due + ")\n";
  };
  text += "  " + Padded("header (0x14D):", 26) +
          verdict(HeaderChecksumHolds(image), Hex(StoredHeaderChecksum(image), 2),
                  Hex(HeaderChecksum(image), 2));
  text += "  " + Padded("global (0x14E):", 26) +
          verdict(GlobalChecksumHolds(image), Hex(StoredGlobalChecksum(image), 4),
                  Hex(GlobalChecksum(image), 4));
  text += "  " + Padded("Stadium block (" + Hex(kStadiumBlockOffset) + "):", 26);
  if (!HasStadiumBlock(image)) {
    text += "none\n";
  } else if (StadiumBlockHolds(image)) {
    text += "holds\n";
  } else {
    const StadiumBlock stored = StoredStadiumBlock(image);
    const StadiumBlock due = ComputeStadiumBlock(image);
    int stale = 0;
    // Each comparison adds 0 or 1, so stale counts the sums that differ. Three of them and a wrong
    // CRC read "3 of 256 half-bank sums, the CRC".
    for (std::size_t h = 0; h < stored.sums.size(); ++h) stale += stored.sums[h] != due.sums[h];
    text += "does not hold (" + std::to_string(stale) + " of 256 half-bank sums" +
            (stored.crc != due.crc ? ", the CRC" : "") + ")\n";
  }
  return text;
}

int PrintRomInfo(const std::string& name) {
  std::string text;
  try {
    RomFile rom;
    rom.Open(name, RomAccess::kReadOnly);
    // The text owns its characters, so it stays valid after rom, whose bytes it was made from, is
    // gone at the end of the block.
    text = RomInfoText(name, rom.bytes());
  } catch (const RomError& error) {
    std::fprintf(stderr, "gsedit: %s\n", error.what());
    return kExitFailure;
  }
  std::fputs(text.c_str(), stdout);
  return kExitOk;
}

}  // namespace gsedit
