#pragma once
// The data side of the base stats editor: every Pokemon's base data record
// as loaded and as edited, and the names its fields show (Pokemon, types,
// items, the attack each TM and HM teaches), read from the ROM.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rom/game_version.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/base_data.h"
#include "text/code_table.h"

namespace gsedit {

class BaseStatsData {
 public:
  BaseStatsData(RomFile& rom, const RomLayout& layout, GameVersion version, const CodeTable& table);

  // The records and every name, as shown (code page 437).
  void Load();
  // Writes the bytes that changed (WriteChangedBaseData): one write, none
  // when nothing changed.
  void Save();
  bool Changed() const { return edited_ != loaded_; }

  const std::string& PokemonName(int n) const;
  int Value(int n, const BaseDataField& field) const;
  // The value as shown: the image's names for types and items, the field's
  // own names and numbers for the rest.
  std::string ValueText(int n, const BaseDataField& field) const;
  // Sets a value inside the field's range; false, changing nothing, else.
  bool SetValue(int n, const BaseDataField& field, int value);
  // The value one step (by `steps`, negative down) from the current one: the
  // next named step for the gender ratio, else the value plus `steps`.
  int Stepped(int n, const BaseDataField& field, int steps) const;
  // The value a typed text gives: a whole number, or (any case) a name the
  // field shows for one of its values; nothing else.
  std::optional<int> TypedValue(const BaseDataField& field, std::string_view typed) const;

  // TM01 to HM07, and Crystal's three tutor attacks.
  int TmHmEntries() const { return TmHmCount(version_); }
  bool Learns(int n, int entry) const;
  void ToggleLearns(int n, int entry);
  // The attack entry k of the TM/HM list teaches, as shown; "?" where the
  // list is not there.
  const std::string& TmHmAttack(int entry) const;

 private:
  std::string NameOf(const BaseDataField& field, int value) const;

  RomFile& rom_;
  RomLayout layout_;
  GameVersion version_;
  const CodeTable& table_;
  std::vector<BaseRecord> loaded_;
  std::vector<BaseRecord> edited_;
  std::array<std::string, kPokemonCount + 1> pokemon_names_;
  std::vector<std::string> type_names_;  // 0x00 to 0x1B
  std::vector<std::string> item_names_;  // [1..255]: empty where the list ends early
  std::vector<std::string> tm_attacks_;  // [1..TmHmEntries()]
};

}  // namespace gsedit
