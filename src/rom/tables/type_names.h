#pragma once
// TypeNames: 28 near pointers, one per type 0x00 to 0x1B, to names ended by
// 0x50 in the same bank. The unused types 0x0A to 0x12 point at a name
// another type uses too.

#include <array>
#include <string>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/fields.h"
#include "rom/tables/owned_bytes.h"
#include "text/code_table.h"

namespace gsedit {

inline constexpr int kTypeCount = 28;  // types 0x00 to 0x1B
inline constexpr int kLongestTypeName = 12;
inline constexpr int kCurseType = 0x13;         // the ??? type of CURSE
inline constexpr int kFirstSpecialType = 0x14;  // the game's damage code: this and above special

inline constexpr Field kTypeField{"type", 1, 0, kTypeCount - 1};

// What kind of damage an attack of a type does: the game tells it from the
// type alone (0x00 to 0x09 physical, 0x14 to 0x1B special).
enum class TypeCategory { kPhysical, kSpecial, kNone };
TypeCategory CategoryOfType(int type);
// "physical", "special", "none (??? type)".
std::string_view CategoryName(TypeCategory category);

// Each type's name; where a pointer leads outside its bank the text is empty
// and not ended. Nothing where the table is not there.
std::vector<EndedText> ReadTypeNames(const RomFile& rom, const RomLayout& layout);

// The names as shown, to name types on the screens and in --diff's lines.
class TypeNames {
 public:
  // Decoded as the editors decode text (code page 437).
  TypeNames(const RomFile& rom, const RomLayout& layout, const CodeTable& table);
  // As --diff shows text (UTF-8).
  explicit TypeNames(const DiffSide& side);

  // "type N" for a type the table does not name.
  std::string TypeName(int type) const;

 private:
  std::vector<std::string> names_;
};

// The pointers and every name they lead to.
OwnedBytes TypeNameBytes(const RomFile& rom, const RomLayout& layout);
// "type 3 name: POISON -> VENOM" for each type whose name reads otherwise.
void DiffTypeNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
