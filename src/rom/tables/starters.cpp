/*
 * Reads, writes, compares and gives a text form to the species bytes of the three starter balls.
 * The gift byte is the reference throughout: the picture, cry and name bytes are rewritten or
 * reported according to whether they follow it. StartersTable loads the gifts when it is built,
 * lets Take change a copy, and hands the copy to WriteStarters only if it differs from what was
 * loaded.
 */
#include "rom/tables/starters.h"

#include <string>
#include <utility>

#include "rom/changed_bytes.h"

namespace gsedit {
namespace {

// Pairs each word for the report with the offset it stands for, so DiffStarters can treat the
// three bytes in one loop.
constexpr std::array<std::pair<const char*, long long StarterBall::*>, 3> kShownBytes{
    {{"picture", &StarterBall::picture}, {"cry", &StarterBall::cry}, {"name", &StarterBall::name}}};

}  // namespace

std::array<int, kStarterCount> ReadStarters(const RomFile& rom, const RomLayout& layout) {
  std::array<int, kStarterCount> species{};
  // The gift offsets are used unchecked, so the table must be known to be there; StartersTable
  // asks the layout first.
  for (std::size_t i = 0; i < species.size(); ++i) species[i] = rom.ByteAt(layout.starters[i].gift);
  return species;
}

void WriteStarters(RomFile& rom, const RomLayout& layout,
                   const std::array<std::uint8_t, kStarterCount>& species) {
  ByteChanges changes;
  for (std::size_t i = 0; i < species.size(); ++i) {
    const StarterBall& ball = layout.starters[i];
    // The old gift is what the other bytes are compared with. Changes are only collected in this
    // loop, so each comparison still sees the old bytes.
    const int given = rom.ByteAt(ball.gift);
    for (const long long shown : {ball.picture, ball.cry, ball.name}) {
      // With an old gift of 152 and a new one of 155, a cry of 152 becomes 155 while a cry of 25
      // stays. A negative offset marks a byte that was not located.
      if (shown >= 0 && rom.ByteAt(shown) == given) changes.emplace_back(shown, species[i]);
    }
    changes.emplace_back(ball.gift, species[i]);
  }
  WriteChangedBytes(rom, std::move(changes));
}

OwnedBytes StarterBytes(const RomLayout& layout) {
  OwnedBytes runs;
  for (const StarterBall& ball : layout.starters) {
    for (const long long at : {ball.gift, ball.picture, ball.cry, ball.name}) {
      // Each located byte is a run of its own, as the four lie apart in the script.
      if (at >= 0) runs.push_back({at, 1});
    }
  }
  return runs;
}

void DiffStarters(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  for (int s = 0; s < kStarterCount; ++s) {
    const StarterBall& old_ball = old_side.layout().starters[static_cast<std::size_t>(s)];
    const StarterBall& new_ball = new_side.layout().starters[static_cast<std::size_t>(s)];
    // A ball without a gift offset on either side is skipped whole, since its other bytes could
    // not be judged without the gift.
    if (old_ball.gift < 0 || new_ball.gift < 0) continue;
    report.Claim({{old_ball.gift, 1}, {new_ball.gift, 1}});
    const int old_species = old_side.Byte(old_ball.gift);
    const int new_species = new_side.Byte(new_ball.gift);
    const std::string starter = "starter " + std::to_string(s + 1);
    if (old_species != new_species) {
      report.Line(starter + ": " + std::to_string(old_species) + " " +
                  old_side.PokemonName(old_species) + " -> " + std::to_string(new_species) + " " +
                  new_side.PokemonName(new_species));
    }
    // The picture, cry and name bytes: told only where they do not simply
    // follow the ball's gift.
    for (const auto& [what, member] : kShownBytes) {
      const long long old_at = old_ball.*member;
      const long long new_at = new_ball.*member;
      if (old_at < 0 || new_at < 0) continue;
      report.Claim({{old_at, 1}, {new_at, 1}});
      const int old_byte = old_side.Byte(old_at);
      const int new_byte = new_side.Byte(new_at);
      // If the gift goes from 152 to 155, a picture byte that does the same is silent, but one
      // going from 152 to 158 is reported.
      if (old_byte == new_byte || (old_byte == old_species && new_byte == new_species)) continue;
      report.Line(starter + " " + what + ": " + std::to_string(old_byte) + " -> " +
                  std::to_string(new_byte));
    }
  }
}

}  // namespace gsedit

namespace gsedit {
namespace {

class StartersTable final : public TableText {
 public:
  explicit StartersTable(const TextSource& source) : layout_(source.layout) {
    if (layout_[Table::kStarters].available()) loaded_ = ReadStarters(source.rom, layout_);
    // Without the table both arrays stay all zero and equal, so Write does nothing.
    species_ = loaded_;
  }

  void Dump(const TextNames& names, TextDump& out) const override {
    if (!layout_[Table::kStarters].available()) return;
    for (std::size_t i = 0; i < species_.size(); ++i)
      out.Line("starter " + std::to_string(i + 1),
               FieldValueText(kStarterField, species_[i], names));
  }

  bool Take(const TextLine& line, const TextNames& names) override {
    if (!line.Match("starter #")) return false;
    RequireTable(layout_, Table::kStarters, line);
    // The range is checked before the number becomes an index, which keeps i between 0 and 2.
    line.CheckKeyNumber(1, 1, kStarterCount);
    const auto i = static_cast<std::size_t>(std::stoi(line.key()[1]) - 1);
    ValueReader value(line);
    // Passing the loaded species as the current value lets a line keep a number outside 1 to 251
    // that the image already holds.
    species_[i] = value.Value(kStarterField, loaded_[i], names);
    value.End();
    return true;
  }

  void Write(RomFile& rom) const override {
    // An unchanged table writes no bytes at all.
    if (species_ == loaded_) return;
    std::array<std::uint8_t, kStarterCount> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<std::uint8_t>(species_[i]);
    WriteStarters(rom, layout_, bytes);
  }

 private:
  // Held by reference, so the layout must outlive this object.
  const RomLayout& layout_;
  std::array<int, kStarterCount> loaded_{}, species_{};
};

}  // namespace

std::unique_ptr<TableText> StartersText(const TextSource& source) {
  return std::make_unique<StartersTable>(source);
}

}  // namespace gsedit
