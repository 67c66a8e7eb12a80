/*
 * Turns the trainer class pointers and the parties behind them into editable structures, writes
 * edited parties back, and reports how two images differ. ParseParty accepts or refuses one party
 * and PartyBytes turns it back into the same bytes, so its size serves as the party's length
 * throughout. ParseTrainerGroups walks the classes with both and records whether the parties can
 * be moved and how much room follows them. WriteTrainerParties relies on that record, so it needs
 * the structure read from the image as it stands now. The diff reads both sides through the same
 * parser and pairs trainers by class and position.
 */
#include "rom/tables/trainer_parties.h"

#include <algorithm>
#include <map>
#include <string>

#include "rom/changed_bytes.h"
#include "text/code_table.h"

namespace gsedit {
namespace {

constexpr int kLongestStoredName = 20;  // a longer run without 0x50 is no name
constexpr std::uint8_t kNoData = 0x00;  // the free space; no name begins with it

// Gives -1 outside the image, which no byte value can equal, so callers can tell the file's end
// from a stored 0x00.
int At(std::span<const std::uint8_t> image, long long offset) {
  return offset >= 0 && offset < static_cast<long long>(image.size())
             ? image[static_cast<std::size_t>(offset)]
             : -1;
}

// The party from `at`, whole before `limit`; nothing where it is not
// well-formed: a name of name bytes ended by 0x50, a known type, one to six
// Pokemon with no 0xFF inside, then the 0xFF.
std::optional<Trainer> ParseParty(std::span<const std::uint8_t> image, long long at,
                                  long long limit) {
  // The trainer keeps the starting offset here because `at` moves forward with each byte read
  // below.
  Trainer trainer{.offset = at, .name = {}, .type = 0, .party = {}};
  // Once `at` reaches the limit this keeps giving -1, so a party that would run into the next
  // class is refused instead of borrowing that class's bytes.
  const auto next = [&]() { return at < limit ? At(image, at++) : -1; };
  for (;;) {
    const int b = next();
    // A 0x00 or 0xFF is refused anywhere in the name, not just at its start. A name with no bytes
    // before its 0x50 is accepted.
    if (b < 0 || b == kNoData || b == kPartyEnd) return std::nullopt;
    if (b == kCodeEnd) break;
    // Tested after the end code, so 20 name bytes followed by 0x50 pass and a 21st name byte
    // refuses the party.
    if (static_cast<int>(trainer.name.size()) == kLongestStoredName) return std::nullopt;
    trainer.name.push_back(static_cast<std::uint8_t>(b));
  }
  trainer.type = next();
  if (trainer.type < kPartyPlain || trainer.type > kPartyItemMoves) return std::nullopt;
  for (;;) {
    const int level = next();
    if (level < 0) return std::nullopt;
    // An 0xFF in the level's place ends the party. In the other places of a record it is refused
    // further down, since a count of 0xFF bytes would take it for the party's end.
    if (level == kPartyEnd) break;
    // Tested after the end byte, so six Pokemon and then 0xFF pass, while a seventh level byte
    // refuses the party.
    if (static_cast<int>(trainer.party.size()) == kLargestParty) return std::nullopt;
    PartyMon mon{.level = level, .species = next()};
    if (PartyHasItem(trainer.type)) mon.item = next();
    if (PartyHasMoves(trainer.type)) {
      for (int& attack : mon.attacks) attack = next();
    }
    // Item and attacks that the type does not store are still 0 here and pass, so one check serves
    // the four types. A negative value means the record was cut off by the limit or the file's
    // end.
    for (const int b :
         {mon.species, mon.item, mon.attacks[0], mon.attacks[1], mon.attacks[2], mon.attacks[3]}) {
      if (b < 0 || b == kPartyEnd) return std::nullopt;
    }
    trainer.party.push_back(mon);
  }
  if (trainer.party.empty()) return std::nullopt;
  return trainer;
}

// Queues the two bytes of a near pointer, low byte first: address 0x5999 becomes 0x99 at `at` and
// 0x59 after it. The bank is not stored, so the target must stay in the table's bank.
void PutPointer(ByteChanges& changes, long long at, long long target) {
  const long long address = BankedAddress(target);
  changes.emplace_back(at, static_cast<std::uint8_t>(address & 0xFF));
  changes.emplace_back(at + 1, static_cast<std::uint8_t>(address >> 8));
}

// Looks at the serialised bytes, so a value that becomes 0xFF when narrowed to a byte is caught
// too. The last byte is left out because it is the party's own end. The name is searched for 0x50
// as well, since that would end it early and make the rest read as type and Pokemon.
bool HoldsEnd(const Trainer& trainer) {
  const RomBytes bytes = PartyBytes(trainer);
  return std::find(bytes.begin(), bytes.end() - 1, kPartyEnd) != bytes.end() - 1 ||
         std::find(trainer.name.begin(), trainer.name.end(), kCodeEnd) != trainer.name.end();
}

// ---- --diff

std::string MonText(const DiffSide& side, const PartyMon& mon) {
  return "level " + std::to_string(mon.level) + " " + side.PokemonName(mon.species);
}

// Item 0 means the Pokemon holds nothing, so it is not looked up as a name.
std::string ItemText(const DiffSide& side, int item) {
  return item == 0 ? "none" : side.ItemName(item);
}

// Attack 0 is an empty slot, shown with the same dash as in kNoAttackNames.
std::string AttackText(const DiffSide& side, int attack) {
  return attack == 0 ? "-" : side.MoveName(attack);
}

// Old values are named through the old side and new ones through the new side, as the two images
// may name things differently. Pokemon are paired by position, so one inserted at the front makes
// those after it read as changed.
void TrainerLines(const DiffSide& old_side, const DiffSide& new_side, const std::string& subject,
                  const Trainer& was, const Trainer& now, DiffReport& report) {
  if (was.name != now.name) {
    report.Line(subject + ": name " + old_side.Text(was.name) + " -> " + new_side.Text(now.name));
  }
  if (was.type != now.type) {
    report.Line(subject + ": type " + std::string(ValueNameOf(kPartyTypeField, was.type)) + " -> " +
                std::string(ValueNameOf(kPartyTypeField, now.type)));
  }
  if (was.party.size() != now.party.size()) {
    report.Line(subject + ": " + std::to_string(was.party.size()) + " -> " +
                std::to_string(now.party.size()) + " Pok\u00E9mon");
  }
  const std::size_t count = std::max(was.party.size(), now.party.size());
  for (std::size_t k = 0; k < count; ++k) {
    const bool in_old = k < was.party.size();
    const bool in_new = k < now.party.size();
    // A Pokemon present on one side has nothing to be compared with, so a single line covers it
    // and the item and attack checks are skipped.
    if (!in_old || !in_new) {
      report.Line(subject + " Pok\u00E9mon " + std::to_string(k + 1) + ": " +
                  (in_old ? MonText(old_side, was.party[k]) : "(none)") + " -> " +
                  (in_new ? MonText(new_side, now.party[k]) : "(none)"));
      continue;
    }
    const PartyMon& a = was.party[k];
    const PartyMon& b = now.party[k];
    std::string mon = new_side.PokemonName(b.species);
    // The species line already carries both levels, so a level change gets its own line only when
    // the species stayed the same.
    if (a.species != b.species) {
      report.Line(subject + " Pok\u00E9mon " + std::to_string(k + 1) + ": " + MonText(old_side, a) +
                  " -> " + MonText(new_side, b));
    } else if (a.level != b.level) {
      report.Line(subject + ": " + mon + " level " + std::to_string(a.level) + " -> " +
                  std::to_string(b.level));
    }
    // Items are compared only where both types store them. Otherwise the 0 of a type without items
    // would show as a change, which the type line already explains. The attacks below follow the
    // same rule.
    const bool items = PartyHasItem(was.type) && PartyHasItem(now.type);
    if (items && a.item != b.item) {
      report.Line(subject + ": " + mon + " item " + ItemText(old_side, a.item) + " -> " +
                  ItemText(new_side, b.item));
    }
    const bool attacks = PartyHasMoves(was.type) && PartyHasMoves(now.type);
    for (int j = 0; attacks && j < kPartyAttacks; ++j) {
      const int x = a.attacks[static_cast<std::size_t>(j)];
      const int y = b.attacks[static_cast<std::size_t>(j)];
      if (x == y) continue;
      report.Line(subject + ": " + mon + " attack " + std::to_string(j + 1) + " " +
                  AttackText(old_side, x) + " -> " + AttackText(new_side, y));
    }
  }
}

}  // namespace

// The inverse of ParseParty. A seven-byte name with two Pokemon of type 0 takes 7 + 1 + 1 + 2 * 2
// + 1 = 14 bytes; with type 1 each record has six bytes and the total is 22. Item and attacks are
// dropped when the type does not store them, so changing the type changes the length.
RomBytes PartyBytes(const Trainer& trainer) {
  RomBytes bytes = trainer.name;
  bytes.push_back(kCodeEnd);
  bytes.push_back(static_cast<std::uint8_t>(trainer.type));
  for (const PartyMon& mon : trainer.party) {
    bytes.push_back(static_cast<std::uint8_t>(mon.level));
    bytes.push_back(static_cast<std::uint8_t>(mon.species));
    if (PartyHasItem(trainer.type)) bytes.push_back(static_cast<std::uint8_t>(mon.item));
    if (PartyHasMoves(trainer.type)) {
      for (const int attack : mon.attacks) bytes.push_back(static_cast<std::uint8_t>(attack));
    }
  }
  bytes.push_back(kPartyEnd);
  return bytes;
}

std::optional<TrainerParties> ParseTrainerGroups(std::span<const std::uint8_t> image,
                                                 long long table, int classes) {
  if (table < 0 || classes <= 0) return std::nullopt;
  const int bank = static_cast<int>(table / kBankSize);
  // Near pointers from 0x4000 to 0x7FFF address a switched bank, so a table in bank 0 could not
  // have its parties beside it.
  if (bank == 0) return std::nullopt;
  TrainerParties parties;
  parties.table = table;
  parties.bank_end = BankEnd(table);
  const long long file_end = static_cast<long long>(image.size());
  // A file may stop before the bank does, so the last class is bounded by whichever comes first.
  const long long limit_end = std::min(parties.bank_end, file_end);
  std::vector<long long> starts;
  for (int c = 0; c < classes; ++c) {
    const int lo = At(image, table + 2LL * c);
    const int hi = At(image, table + 2LL * c + 1);
    if (lo < 0 || hi < 0) return std::nullopt;
    // Low byte first: 0x99 then 0x59 gives 0x5999.
    const int address = lo | hi << 8;
    if (address < 0x4000 || address > 0x7FFF) return std::nullopt;
    const long long start = BankedOffset(bank, address);
    // Equal starts are allowed, because a class without trainers shares its address with the next
    // one. A start that falls back is refused, since the next start serves as a class's limit.
    if (!starts.empty() && start < starts.back()) return std::nullopt;
    starts.push_back(start);
  }
  bool laid_out = true;
  long long at = starts.front();
  int trainers = 0;
  for (int c = 0; c < classes; ++c) {
    TrainerClass group{.offset = starts[static_cast<std::size_t>(c)], .trainers = {}};
    const bool last = c + 1 == classes;
    const long long limit = last ? limit_end : starts[static_cast<std::size_t>(c) + 1];
    at = group.offset;
    // The 0x00 test ends the last class at the free space; in an earlier class it leaves a gap
    // that the layout check below notices.
    while (at < limit && At(image, at) != kNoData) {
      const std::optional<Trainer> trainer = ParseParty(image, at, last ? limit_end : limit);
      if (!trainer) break;
      // ParseParty accepts only what PartyBytes reproduces byte for byte, so this lands just past
      // the party's 0xFF.
      at += static_cast<long long>(PartyBytes(*trainer).size());
      group.trainers.push_back(*trainer);
    }
    // A class with room before the next one holds a party there.
    if (group.offset < limit && group.trainers.empty() && !last) return std::nullopt;
    // Parties that stop short of the next class leave bytes of unknown use between them. Repacking
    // would overwrite those, so such an image is marked as not movable.
    if (!last && at != limit) laid_out = false;
    trainers += static_cast<int>(group.trainers.size());
    parties.classes.push_back(std::move(group));
  }
  // Rising pointers alone prove nothing: a table whose pointers are all equal would get this far
  // with no party found.
  if (trainers == 0) return std::nullopt;
  parties.first = starts.front();
  // `at` is still where the last class stopped, or that class's start if it has no trainers.
  parties.end = at;
  // The pointers must lie before the parties or past the bank's room.
  if (table + 2LL * classes > parties.first && table < parties.bank_end) laid_out = false;
  if (!laid_out) {
    parties.room = PartiesRoom::kNotLaidOut;
    return parties;
  }
  // Assumed until the scan below has seen zeros up to the bank's end, so the early returns leave
  // `free` at 0.
  parties.room = PartiesRoom::kOtherData;
  if (file_end < parties.bank_end) return parties;
  for (long long i = parties.end; i < parties.bank_end; ++i) {
    if (At(image, i) != kNoData) return parties;
  }
  parties.room = PartiesRoom::kFree;
  parties.free = parties.bank_end - parties.end;
  return parties;
}

// An absent table and one that fails to parse give the same result: no classes and kNoTable, which
// WriteTrainerParties refuses.
TrainerParties ReadTrainerParties(const RomFile& rom, const RomLayout& layout,
                                  GameVersion version) {
  const TablePlace& place = layout[Table::kTrainerGroups];
  if (!place.available() || place.offset < 0) return {};
  return ParseTrainerGroups(rom.bytes(), place.offset, TrainerClassCount(version))
      .value_or(TrainerParties{});
}

// The result has `count` entries whatever could be read, so callers can index it by class.
std::vector<RomBytes> ReadTrainerClassNames(const RomFile& rom, const RomLayout& layout,
                                            int count) {
  std::vector<RomBytes> names(static_cast<std::size_t>(count));
  if (layout.trainer_class_names < 0) return names;
  const std::vector<EndedText> texts = ReadEndedTexts(rom, layout.trainer_class_names, count);
  for (std::size_t i = 0; i < names.size() && i < texts.size(); ++i) {
    if (texts[i].ended) names[i] = texts[i].bytes;
  }
  return names;
}

long long PartiesLength(const std::vector<TrainerClass>& classes) {
  long long length = 0;
  for (const TrainerClass& group : classes) {
    for (const Trainer& trainer : group.trainers)
      length += static_cast<long long>(PartyBytes(trainer).size());
  }
  return length;
}

// `loaded` must match the bytes now in `rom`: differences are taken against it and offsets come
// from it. After a write, read the parties again before the next one, or a value set back to its
// old state would look unchanged and be skipped. The refusals come before the write, so a refused
// edit leaves the image as it was.
PartiesWrite WriteTrainerParties(RomFile& rom, const TrainerParties& loaded,
                                 const std::vector<TrainerClass>& edited) {
  if (loaded.room == PartiesRoom::kNoTable || edited.size() != loaded.classes.size())
    return PartiesWrite::kNotLaidOut;
  bool same_lengths = true;
  for (std::size_t c = 0; c < edited.size(); ++c) {
    const std::vector<Trainer>& was = loaded.classes[c].trainers;
    const std::vector<Trainer>& now = edited[c].trainers;
    if (was.size() != now.size()) return PartiesWrite::kNotLaidOut;
    for (std::size_t t = 0; t < now.size(); ++t) {
      if (HoldsEnd(now[t])) return PartiesWrite::kHoldsEnd;
      // Compared trainer by trainer, not as a total: one party growing by two bytes while another
      // shrinks by two still moves what lies between them and needs the repack.
      same_lengths = same_lengths && PartyBytes(now[t]).size() == PartyBytes(was[t]).size();
    }
  }
  ByteChanges changes;
  // No party moves here, so this path also serves images marked kNotLaidOut or kOtherData.
  // Positions come from the loaded trainer, not from the edited copy's offset.
  if (same_lengths) {
    for (std::size_t c = 0; c < edited.size(); ++c) {
      for (std::size_t t = 0; t < edited[c].trainers.size(); ++t) {
        const Trainer& was = loaded.classes[c].trainers[t];
        const RomBytes old_bytes = PartyBytes(was);
        const RomBytes new_bytes = PartyBytes(edited[c].trainers[t]);
        for (std::size_t i = 0; i < new_bytes.size(); ++i) {
          if (new_bytes[i] != old_bytes[i])
            changes.emplace_back(was.offset + static_cast<long long>(i), new_bytes[i]);
        }
      }
    }
    WriteChangedBytes(rom, std::move(changes));
    return PartiesWrite::kDone;
  }
  if (loaded.room == PartiesRoom::kNotLaidOut) return PartiesWrite::kNotLaidOut;
  const long long length = PartiesLength(edited);
  // If the parties took 1000 bytes and 24 free ones follow, an edited length of 1024 fits and 1025
  // is refused. With kOtherData `free` is 0, so the parties may only be rearranged within their
  // old extent.
  if (loaded.first + length > loaded.end + loaded.free) return PartiesWrite::kNoRoom;
  RomBytes packed;
  packed.reserve(static_cast<std::size_t>(std::max(length, loaded.end - loaded.first)));
  for (std::size_t c = 0; c < edited.size(); ++c) {
    // Set before the class's parties are appended, so a class without trainers gets the same
    // address as the next class, as the parser expects.
    PutPointer(changes, loaded.table + 2LL * static_cast<long long>(c),
               loaded.first + static_cast<long long>(packed.size()));
    for (const Trainer& trainer : edited[c].trainers) {
      const RomBytes bytes = PartyBytes(trainer);
      packed.insert(packed.end(), bytes.begin(), bytes.end());
    }
  }
  // What the parties took before and no longer take becomes free space.
  if (static_cast<long long>(packed.size()) < loaded.end - loaded.first)
    packed.resize(static_cast<std::size_t>(loaded.end - loaded.first), kNoData);
  for (std::size_t i = 0; i < packed.size(); ++i)
    changes.emplace_back(loaded.first + static_cast<long long>(i), packed[i]);
  WriteChangedBytes(rom, std::move(changes));
  return PartiesWrite::kDone;
}

// The pointers take two bytes per class, 134 for 67 classes. Runs are listed party by party, so
// gaps and free space are not included.
OwnedBytes TrainerPartiesBytes(const RomFile& rom, const RomLayout& layout, GameVersion version) {
  const TrainerParties parties = ReadTrainerParties(rom, layout, version);
  if (parties.classes.empty()) return {};
  OwnedBytes runs{{parties.table, 2LL * static_cast<long long>(parties.classes.size())}};
  for (const TrainerClass& group : parties.classes) {
    for (const Trainer& trainer : group.trainers)
      runs.push_back({trainer.offset, static_cast<long long>(PartyBytes(trainer).size())});
  }
  return runs;
}

void DiffTrainerParties(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  const TrainerParties was =
      ReadTrainerParties(old_side.rom(), old_side.layout(), old_side.version());
  const TrainerParties now =
      ReadTrainerParties(new_side.rom(), new_side.layout(), new_side.version());
  // If either side has no readable parties, nothing is claimed or reported for the other one
  // either.
  if (was.classes.empty() || now.classes.empty()) return;
  // Both sides are claimed, since a repacked image can hold its parties at other offsets.
  report.Claim(TrainerPartiesBytes(old_side.rom(), old_side.layout(), old_side.version()));
  report.Claim(TrainerPartiesBytes(new_side.rom(), new_side.layout(), new_side.version()));
  const std::vector<RomBytes> class_names = ReadTrainerClassNames(
      new_side.rom(), new_side.layout(), TrainerClassCount(new_side.version()));
  // A trainer is told as its name and number in its class; where that names
  // trainers of two classes, the class name comes first.
  std::map<std::string, int> subjects;
  // The index counts from 0 and the shown number from 1, so the first FALKNER reads "FALKNER 1".
  const auto subject_of = [&](const Trainer& trainer, std::size_t t) {
    return new_side.Text(trainer.name) + " " + std::to_string(t + 1);
  };
  // The number already sets trainers of one class apart, so a count above 1 means that two classes
  // share the subject.
  for (const TrainerClass& group : now.classes) {
    for (std::size_t t = 0; t < group.trainers.size(); ++t)
      ++subjects[subject_of(group.trainers[t], t)];
  }
  int moved = 0;
  // Between images with 66 and 67 classes, the first 66 are compared and the last one is left out.
  const std::size_t classes = std::min(was.classes.size(), now.classes.size());
  for (std::size_t c = 0; c < classes; ++c) {
    const TrainerClass& a = was.classes[c];
    const TrainerClass& b = now.classes[c];
    moved += a.offset != b.offset;
    const std::string class_name = c < class_names.size() && !class_names[c].empty()
                                       ? new_side.Text(class_names[c])
                                       : "class " + std::to_string(c + 1);
    const std::size_t count = std::max(a.trainers.size(), b.trainers.size());
    for (std::size_t t = 0; t < count; ++t) {
      if (t >= a.trainers.size() || t >= b.trainers.size()) {
        report.Line(class_name + " trainer " + std::to_string(t + 1) + ": " +
                    (t < a.trainers.size() ? old_side.Text(a.trainers[t].name) : "(none)") +
                    " -> " +
                    (t < b.trainers.size() ? new_side.Text(b.trainers[t].name) : "(none)"));
        continue;
      }
      // Equality ignores the offset, so a party that merely moved in a repack is not listed; the
      // pointer count at the end covers that.
      if (a.trainers[t] == b.trainers[t]) continue;
      std::string subject = subject_of(b.trainers[t], t);
      if (subjects[subject] > 1) subject = class_name + " " + subject;
      TrainerLines(old_side, new_side, subject, a.trainers[t], b.trainers[t], report);
    }
  }
  if (moved > 0) {
    report.Line("trainer class pointers: " + std::to_string(moved) + " of " +
                std::to_string(classes) + " addresses");
  }
}

}  // namespace gsedit
