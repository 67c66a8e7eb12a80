#pragma once
// TMHMMoves: the attack each TM and HM teaches, one attack number per entry
// (TM01 to TM50, HM01 to HM07, then Crystal's three move tutor attacks),
// then 0x00. The game finds a TM's learnset bit by searching this list for
// the attack: a 0x00 inside it ends the list there, and an attack twice only
// counts at its first place. Crystal's tutor also names its three attacks as
// immediates in its code, which must change with entries 58 to 60.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rom/game_version.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/fields.h"
#include "rom/tables/move_names.h"
#include "rom/tables/owned_bytes.h"

namespace gsedit {

inline constexpr int kTmCount = 50;
inline constexpr int kHmCount = 7;
inline constexpr int kTutorCount = 3;  // Crystal only
inline constexpr int kTmHmEnd = 0x00;

inline constexpr Field kTmHmField{"attack", 1, 1, kMoveCount};

// 57 in Gold and Silver (and an unknown image), 60 in Crystal.
int TmHmCount(GameVersion version);
// "TM01" to "TM50", "HM01" to "HM07", "MT01" to "MT03" for entry 1 to 60.
std::string TmHmEntryName(int entry);
// Whether entry (1-based) is one of Crystal's tutor attacks.
constexpr bool IsTutorEntry(int entry) { return entry > kTmCount + kHmCount; }

// The tutor's code: cp 1; jr z, +7; cp 2; jr z, +6; ld a, THIRD; ret;
// ld a, FIRST; ret; ld a, SECOND; ret. The offsets of the three immediates,
// for entries 58, 59 and 60.
inline constexpr int kTutorCodeLength = 17;
inline constexpr std::array<int, kTutorCount> kTutorImmediates{12, 15, 9};
// The first byte of the tutor's code: where these bytes occur once in the
// image, with any three attacks; nothing elsewhere.
std::optional<long long> FindTutorCode(std::span<const std::uint8_t> image);

// The attack of each entry, in order (TmHmCount entries); empty where the
// list is not there.
std::vector<std::uint8_t> ReadTmHmList(const RomFile& rom, const RomLayout& layout,
                                       GameVersion version);
// The three attacks the tutor's code names (entries 58 to 60), or nothing.
std::optional<std::array<std::uint8_t, kTutorCount>> ReadTutorCode(const RomFile& rom,
                                                                   const RomLayout& layout);

// Why an entry may not teach an attack, or nothing: 0x00 ends the list, an
// attack twice would count only at its first place, and a tutor entry
// changes only with the code that names it.
enum class TmHmRefusal { kNone, kOutOfRange, kTwice, kNoTutorCode };
TmHmRefusal CheckTmHmEntry(std::span<const std::uint8_t> list, int entry, int attack,
                           bool tutor_code_found);
std::string_view TmHmRefusalText(TmHmRefusal refusal);

// Writes the list (and, where a tutor entry changed, the tutor's code) in
// one write of the bytes that differ. Throws std::invalid_argument for a
// list the game would read wrongly or a tutor change without its code.
void WriteTmHmList(RomFile& rom, const RomLayout& layout, GameVersion version,
                   std::span<const std::uint8_t> list);

// The entries, their 0x00, and the tutor's three immediates.
OwnedBytes TmHmListBytes(const RomLayout& layout, GameVersion version);
// "TM01: DYNAMICPUNCH -> MEGA PUNCH"; the tutor's code where it does not
// follow its entry.
void DiffTmHmList(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
