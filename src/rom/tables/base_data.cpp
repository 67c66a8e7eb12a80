/*
 * Turns the 32-byte base data records into named field values and back, for the editor, the text
 * form and the diff. The field table kBaseDataFields drives all three: it says where a value lies
 * in the record, how it is named and whether it may change, while the TM/HM bits are handled apart
 * by entry number. Edits are made on copies of the records; WriteChangedBaseData then merges them
 * into the image through a mask for each byte, so that bytes and bits that must stay are kept even
 * if a copy differs there.
 */
#include "rom/tables/base_data.h"

#include <algorithm>
#include <memory>

#include "core/hex.h"
#include "rom/changed_bytes.h"

namespace gsedit {
namespace {

// Has to agree with the egg steps entry of kBaseDataFields, since BaseFieldText picks the step
// count form by this byte.
constexpr int kEggStepsByte = 15;
constexpr int kEggStepUnit = 256;  // egg steps are stored in 256s

// For egg group 1, with 4 bits and shift 4, this is 0x0F << 4 = 0xF0; a field of a whole byte
// gives 0xFF.
int Mask(const BaseDataField& field) { return ((1 << field.bits) - 1) << field.shift; }

bool Named(const Field& field, int value) { return !ValueNameOf(field, value).empty(); }

// Whether byte `at` of a record may be written: the fixed bytes never are,
// nor the TM/HM bits past the version's entries (`tm_mask` for that byte).
int WritableMask(int at, int tm_entries) {
  if (at >= kBaseTmHmByte) {
    // Byte 31 starts at entry 57. With 57 entries one bit is left and the mask is 0x01; with 60 it
    // is 0x0F. The clamp gives 0xFF to bytes wholly inside the list and 0 to those past it.
    const int first_entry = (at - kBaseTmHmByte) * 8 + 1;
    const int entries = std::clamp(tm_entries - first_entry + 1, 0, 8);
    return (1 << entries) - 1;
  }
  // The first field that covers the byte decides for all eight bits. The two egg groups share byte
  // 23, which works because both may change.
  for (const BaseDataField& field : kBaseDataFields) {
    if (at >= field.byte && at < field.byte + field.field.width)
      return field.kind == BaseFieldKind::kFixed ? 0 : 0xFF;
  }
  return 0;
}

// Names come from the side the record belongs to, as the two images of a diff may name the same
// number differently. Item 0 is answered before the lookup because it stands for no item.
std::string ValueText(const DiffSide& side, const TypeNames& types, const BaseDataField& field,
                      const BaseRecord& record) {
  const int value = BaseFieldValue(record, field);
  if (field.kind == BaseFieldKind::kItem) return value == 0 ? "none" : side.ItemName(value);
  if (field.kind == BaseFieldKind::kType) return types.TypeName(value);
  return BaseFieldText(field, record);
}

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

}  // namespace

int BaseFieldValue(const BaseRecord& record, const BaseDataField& field) {
  // In an egg group byte of 0x5E the first group is (0x5E & 0xF0) >> 4 = 5 and the second is 0x0E
  // = 14.
  return (record[static_cast<std::size_t>(field.byte)] & Mask(field)) >> field.shift;
}

bool SetBaseFieldValue(BaseRecord& record, const BaseDataField& field, int value) {
  if (field.kind == BaseFieldKind::kFixed || value < field.field.min || value > field.field.max)
    return false;
  // A gender ratio of 32 lies in the range but has no name, so it is refused. Other kinds with
  // names, such as the growth rate, are held to their range alone.
  if (field.kind == BaseFieldKind::kSteps && !Named(field.field, value)) return false;
  std::uint8_t& byte = record[static_cast<std::size_t>(field.byte)];
  // Clearing only the field's own bits keeps its neighbour: egg group 1 set to 3 turns 0x5E into
  // 0x3E. The range check above keeps the shifted value inside the mask.
  byte = static_cast<std::uint8_t>((byte & ~Mask(field)) | value << field.shift);
  return true;
}

std::string BaseFieldText(const BaseDataField& field, const BaseRecord& record) {
  const int value = BaseFieldValue(record, field);
  // BaseFieldValue sees one byte only, so a wider field is spelled out byte by byte, with the "0x"
  // of each cut off: four zeros read "00 00 00 00".
  if (field.field.width > 1) {
    std::string text;
    for (int i = 0; i < field.field.width; ++i) {
      if (i > 0) text += " ";
      text += Hex(record[static_cast<std::size_t>(field.byte + i)], 2).substr(2);
    }
    return text;
  }
  if (field.byte == kBasePictureSizeByte) return Hex(value, 2);
  if (field.byte == kEggStepsByte)
    return std::to_string(value) + " (" + std::to_string(value * kEggStepUnit) + " steps)";
  // A value without a name, such as egg group 0, still shows as its number.
  const std::string_view name = ValueNameOf(field.field, value);
  if (!name.empty()) return std::string(name);
  return std::to_string(value);
}

bool LearnsTmHm(const BaseRecord& record, int entry) {
  if (entry < 1 || entry > kBaseTmHmBits) return false;
  // Entry 10 is bit 9, which is bit 1 of byte 25. SetLearnsTmHm uses the same reckoning, and the
  // two must stay alike.
  const int bit = entry - 1;
  return (record[static_cast<std::size_t>(kBaseTmHmByte + bit / 8)] >> (bit % 8) & 1) != 0;
}

void SetLearnsTmHm(BaseRecord& record, int entry, bool learns) {
  if (entry < 1 || entry > kBaseTmHmBits) return;
  const int bit = entry - 1;
  std::uint8_t& byte = record[static_cast<std::size_t>(kBaseTmHmByte + bit / 8)];
  byte = static_cast<std::uint8_t>(learns ? byte | 1 << (bit % 8) : byte & ~(1 << (bit % 8)));
}

int FrontPictureWidth(const RomFile& rom, const RomLayout& layout, int n) {
  // Tested first because BaseDataOffset checks neither the table nor the number. The 0 tells the
  // caller that there is no width.
  if (!layout[Table::kBaseData].available() || n < 1 || n > kPokemonCount) return 0;
  return rom.ByteAt(BaseDataOffset(layout, n) + kBasePictureSizeByte) >> 4;
}

bool BaseDataLooksRight(std::span<const std::uint8_t> image, long long offset) {
  // Checked before any record is looked at, since the lambda below indexes the image without a
  // check of its own.
  if (offset < 0 || offset + kBaseDataBytes > static_cast<long long>(image.size()) ||
      offset + kBaseDataBytes > BankEnd(offset))
    return false;
  const auto at = [&](int n, int byte) {
    return image[static_cast<std::size_t>(offset + 1LL * kBaseDataSize * (n - 1) + byte)];
  };
  // Either test alone is enough: a table with altered species bytes still passes on its types and
  // picture sizes, and one with an odd type passes on its species order. Each flag needs all
  // records to agree.
  bool in_order = true, in_range = true;
  for (int n = 1; n <= kPokemonCount; ++n) {
    in_order = in_order && at(n, kBaseSpeciesByte) == n;
    const int size = at(n, kBasePictureSizeByte);
    in_range = in_range && at(n, 7) <= kLastType && at(n, 8) <= kLastType &&
               std::find(kPictureSizes.begin(), kPictureSizes.end(), size) != kPictureSizes.end();
  }
  return in_order || in_range;
}

long long BaseDataOffset(const RomLayout& layout, int n) {
  // Pokemon 1 lies at the table's start and Pokemon 2 lies 32 bytes on. The result means something
  // only where the layout has the table.
  return layout.Offset(Table::kBaseData) + 1LL * kBaseDataSize * (n - 1);
}

std::vector<BaseRecord> ReadBaseData(const RomFile& rom, const RomLayout& layout) {
  std::vector<BaseRecord> records(kPokemonCount + 1);
  for (int n = 1; n <= kPokemonCount; ++n) {
    const std::vector<std::uint8_t> bytes = rom.ReadAt(BaseDataOffset(layout, n), kBaseDataSize);
    std::copy(bytes.begin(), bytes.end(), records[static_cast<std::size_t>(n)].begin());
  }
  return records;
}

void WriteChangedBaseData(RomFile& rom, const RomLayout& layout, GameVersion version,
                          const std::vector<BaseRecord>& edited) {
  ByteChanges changes;
  const int entries = TmHmCount(version);
  // A shorter vector is accepted: the Pokemon it does not reach are left as they are.
  for (int n = 1; n <= kPokemonCount && static_cast<std::size_t>(n) < edited.size(); ++n) {
    const long long record = BaseDataOffset(layout, n);
    for (int at = 0; at < kBaseDataSize; ++at) {
      const int now = rom.ByteAt(record + at);
      const int mask = WritableMask(at, entries);
      // Bits outside the mask come from the image, those inside from the edit: with mask 0x01, a
      // byte 0xF0 and an edited 0x01 give 0xF1. The comparison is with the image as it is now, not
      // as it was when the records were read.
      const int wanted = (now & ~mask) | (edited[static_cast<std::size_t>(n)][at] & mask);
      if (wanted != now) changes.emplace_back(record + at, static_cast<std::uint8_t>(wanted));
    }
  }
  WriteChangedBytes(rom, std::move(changes));
}

OwnedBytes BaseDataBytes(const RomLayout& layout) {
  return {{BaseDataOffset(layout, 1), kBaseDataBytes}};
}

void DiffBaseData(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  if (!old_side.layout()[Table::kBaseData].available() ||
      !new_side.layout()[Table::kBaseData].available())
    return;
  // Both tables are claimed before any comparison, so the claim stands even when no record
  // differs.
  report.Claim(BaseDataBytes(old_side.layout()));
  report.Claim(BaseDataBytes(new_side.layout()));
  const std::vector<BaseRecord> old_records = ReadBaseData(old_side.rom(), old_side.layout());
  const std::vector<BaseRecord> new_records = ReadBaseData(new_side.rom(), new_side.layout());
  const TypeNames old_types(old_side);
  const TypeNames new_types(new_side);
  const int entries = TmHmCount(new_side.version());
  const std::vector<std::uint8_t> list =
      ReadTmHmList(new_side.rom(), new_side.layout(), new_side.version());
  for (int n = 1; n <= kPokemonCount; ++n) {
    const BaseRecord& a = old_records[static_cast<std::size_t>(n)];
    const BaseRecord& b = new_records[static_cast<std::size_t>(n)];
    if (a == b) continue;
    const std::string subject = new_side.PokemonName(n);
    for (const BaseDataField& field : kBaseDataFields) {
      // The texts are compared, not the values, so that a change in any byte of the four-byte
      // field is seen. Types and items are numbers in this text, so a mere renaming in the image
      // is no change here.
      if (BaseFieldText(field, a) == BaseFieldText(field, b)) continue;
      report.Line(subject + " " + std::string(field.field.name) + ": " +
                  ValueText(old_side, old_types, field, a) + " -> " +
                  ValueText(new_side, new_types, field, b));
    }
    // Runs over all 64 bits, not just the version's entries, so a difference in a spare bit is
    // reported too: with 57 entries, entry 58 appears as "TM/HM bit 57".
    for (int entry = 1; entry <= kBaseTmHmBits; ++entry) {
      if (LearnsTmHm(a, entry) == LearnsTmHm(b, entry)) continue;
      std::string what = "TM/HM bit " + std::to_string(entry - 1);
      if (entry <= entries) {
        what = "learns " + TmHmEntryName(entry);
        // The attack's name is added only where the list that was read reaches this entry.
        if (static_cast<std::size_t>(entry) <= list.size())
          what += " " + new_side.MoveName(list[static_cast<std::size_t>(entry - 1)]);
      }
      report.Line(subject + " " + what + ": " + YesNo(LearnsTmHm(a, entry)) + " -> " +
                  YesNo(LearnsTmHm(b, entry)));
    }
  }
}

}  // namespace gsedit

namespace gsedit {
namespace {

inline constexpr ValueName kNoItem[] = {{0, "none"}};

// Types and items are named by the image's names, item 0 as "none".
Field TextFieldOf(const BaseDataField& field) {
  // Works on a copy, as the field table is constant and shared with the diff and the writer.
  Field text = field.field;
  if (field.kind == BaseFieldKind::kType) text.refers = Refers::kType;
  if (field.kind == BaseFieldKind::kItem) {
    text.refers = Refers::kItem;
    text.values = kNoItem;
  }
  return text;
}

// The text form of the table. `loaded_` keeps the records as the image had them and `records_`
// takes the edits, so Take can tell a value that stays from one that changes, and Write has work
// only when the two differ.
class BaseDataTable final : public TableText {
 public:
  explicit BaseDataTable(const TextSource& source)
      : layout_(source.layout), version_(source.version), entries_(TmHmCount(version_)) {
    // Without the table both vectors stay empty: Dump gives no lines, Write does nothing, and
    // Record asks for the table before an element is used.
    if (!layout_[Table::kBaseData].available()) return;
    loaded_ = ReadBaseData(source.rom, layout_);
    records_ = loaded_;
  }

  void Dump(const TextNames& names, TextDump& out) const override {
    for (std::size_t n = 1; n < records_.size(); ++n) {
      const std::string key = "pokemon " + std::to_string(n) + " ";
      for (const BaseDataField& field : kBaseDataFields) {
        if (field.kind == BaseFieldKind::kFixed) continue;
        out.Line(key + std::string(field.field.name),
                 FieldValueText(TextFieldOf(field), BaseFieldValue(records_[n], field), names));
      }
      std::string learns;
      for (int entry = 1; entry <= entries_; ++entry) {
        if (LearnsTmHm(records_[n], entry))
          learns += (learns.empty() ? "" : " ") + TmHmEntryName(entry);
      }
      out.Line(key + "learns", learns.empty() ? "none" : learns);
    }
  }

  bool Take(const TextLine& line, const TextNames& names) override {
    if (line.key().size() < 3 || line.key()[0] != "pokemon") return false;
    if (line.Match("pokemon # learns")) {
      BaseRecord& record = records_[Record(line)];
      ValueReader value(line);
      // A line states the whole set, so entries it leaves out are switched off: "TM01 TM06" leaves
      // just entries 1 and 6 on. A repeated entry sets the same flag again. Element 0 is unused.
      std::vector<bool> learns(static_cast<std::size_t>(entries_) + 1, false);
      if (!value.Word("none")) {
        if (value.AtEnd()) value.Fail("expected TM/HM entries or 'none'");
        while (!value.AtEnd()) {
          // Tries the entry names in list order; ending at entries_ + 1 means that none matched.
          int entry = 1;
          while (entry <= entries_ && !value.Word(TmHmEntryName(entry))) ++entry;
          if (entry > entries_) {
            value.Fail("expected an entry of the TM/HM list (TM01 to " + TmHmEntryName(entries_) +
                       ")");
          }
          learns[static_cast<std::size_t>(entry)] = true;
        }
      }
      value.End();
      // The record is changed only after the whole line has been read. Bits past the version's
      // entries are not touched.
      for (int entry = 1; entry <= entries_; ++entry)
        SetLearnsTmHm(record, entry, learns[static_cast<std::size_t>(entry)]);
      return true;
    }
    for (const BaseDataField& field : kBaseDataFields) {
      if (field.kind == BaseFieldKind::kFixed ||
          !line.Match("pokemon # " + std::string(field.field.name)))
        continue;
      const std::size_t n = Record(line);
      ValueReader value(line);
      value.AtEnd();
      // Taken before the value is read, so that a refusal further down can point at the value and
      // not behind it.
      const int column = value.column();
      // Compared with the image's value, not with what an earlier line may have put into
      // `records_`.
      const int was = BaseFieldValue(loaded_[n], field);
      const int now = value.Value(TextFieldOf(field), was, names);
      value.End();
      if (now == was) {
        // The image's value back, even one outside the field's range.
        const auto at = static_cast<std::size_t>(field.byte);
        const int mask = ((1 << field.bits) - 1) << field.shift;
        records_[n][at] =
            static_cast<std::uint8_t>((records_[n][at] & ~mask) | (loaded_[n][at] & mask));
      } else if (!SetBaseFieldValue(records_[n], field, now)) {
        // Reached when SetBaseFieldValue refuses the number, which leaves the record unchanged.
        line.Fail(column,
                  std::to_string(now) + " is not a value of the " + std::string(field.field.name));
      }
      return true;
    }
    return false;
  }

  void Write(RomFile& rom) const override {
    if (records_ != loaded_) WriteChangedBaseData(rom, layout_, version_, records_);
  }

 private:
  // Gives the index of the record a line names. The number is used to index the vectors with no
  // further test, so the table and the key's range are checked first.
  std::size_t Record(const TextLine& line) const {
    RequireTable(layout_, Table::kBaseData, line);
    line.CheckKeyNumber(1, 1, kPokemonCount);
    return static_cast<std::size_t>(std::stoi(line.key()[1]));
  }

  // A reference, so the layout must outlive this object.
  const RomLayout& layout_;
  // Declared before `entries_`, whose initializer reads it.
  GameVersion version_;
  int entries_;  // the TM/HM list's entries in this version
  std::vector<BaseRecord> loaded_, records_;
};

}  // namespace

std::unique_ptr<TableText> BaseDataText(const TextSource& source) {
  return std::make_unique<BaseDataTable>(source);
}

}  // namespace gsedit
