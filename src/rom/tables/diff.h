#pragma once
// What the table modules need to tell --diff's lines: each image with the
// names its lines print, and the report the lines and owned bytes go to.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rom/game_version.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/owned_bytes.h"
#include "text/code_table.h"

namespace gsedit {

// One image as --diff compares it: the file, the game, where its tables lie,
// and its names as the game shows them (UTF-8).
class DiffSide {
 public:
  DiffSide(const RomFile& rom, GameVersion version);

  const RomFile& rom() const { return rom_; }
  GameVersion version() const { return version_; }
  const RomLayout& layout() const { return layout_; }
  // The byte at an offset; 0 past the end of the file.
  int Byte(long long offset) const { return offset < 0 ? 0 : rom_.ByteAt(offset); }

  // Game text as shown.
  std::string Text(std::span<const std::uint8_t> bytes) const;
  // "Pokémon N", "item N", "attack N" for a number the table does not hold.
  std::string PokemonName(int n) const;
  std::string ItemName(int n) const;
  std::string MoveName(int n) const;

 private:
  const RomFile& rom_;
  GameVersion version_;
  RomLayout layout_;
  CodeTable table_;
  CodeTable item_table_;  // the fill after a shortened name shows nothing
  // Shown as UTF-8, decoded once: the lines name them again and again.
  std::vector<std::string> pokemon_names_;  // 1 to 251
  std::vector<std::string> item_names_;     // 1 to 256
  std::vector<std::string> move_names_;     // 1 to 251
};

// The lines of a comparison, in the order they are told, and which bytes a
// table holds in either image (every other differing byte is told as other
// bytes).
class DiffReport {
 public:
  explicit DiffReport(std::size_t image_bytes) : claimed_(image_bytes, false) {}

  void Line(std::string text) { lines_.push_back(std::move(text)); }
  void Claim(const OwnedBytes& runs);
  void Claim(long long offset, long long count) { Claim(OwnedBytes{{offset, count}}); }
  bool Claimed(std::size_t at) const { return at < claimed_.size() && claimed_[at]; }
  std::size_t size() const { return claimed_.size(); }
  std::vector<std::string> TakeLines() { return std::move(lines_); }

 private:
  std::vector<bool> claimed_;
  std::vector<std::string> lines_;
};

// A table of 251 two-byte addresses, one per Pokemon: "<what>: N of 251
// addresses" when N of them differ; claims both tables.
void DiffPointerTable(const std::string& what, Table table, const DiffSide& old_side,
                      const DiffSide& new_side, DiffReport& report);

// "bytes 01 0A": bytes a line cannot tell in the game's terms.
std::string RawBytes(std::span<const std::uint8_t> bytes);

}  // namespace gsedit
