/*
 * Cuts ROM bytes into texts at an end code and turns texts back into the byte runs they fill. The
 * texts of a list share one reader, so each starts where the last one stopped. The ended flag
 * records whether the end code was met, which the run lengths depend on.
 */
#include "rom/tables/ended_text.h"

#include <algorithm>

#include "text/code_table.h"

namespace gsedit {

EndedText ReadUntil(RomReader& reader, std::uint8_t end) {
  EndedText text;
  text.offset = reader.offset();
  while (!reader.AtEnd()) {
    const std::uint8_t byte = reader.Next();
    // The end byte is consumed but not stored, so the reader stands on the next text.
    if (byte == end) {
      text.ended = true;
      break;
    }
    text.bytes.push_back(byte);
  }
  return text;
}

EndedText ReadEndedText(RomReader& reader) { return ReadUntil(reader, kCodeEnd); }

std::vector<EndedText> ReadEndedTexts(const RomFile& rom, long long offset, int count) {
  std::vector<EndedText> texts;
  texts.reserve(static_cast<std::size_t>(std::max(count, 0)));
  RomReader reader(rom, offset, BankEnd(offset));
  for (int i = 0; i < count; ++i) texts.push_back(ReadEndedText(reader));
  return texts;
}

// Three bytes and their end code make a run of 4; cut off by the reader's end, 3.
ByteRun TextBytes(const EndedText& text) {
  return {text.offset, static_cast<long long>(text.bytes.size()) + (text.ended ? 1 : 0)};
}

OwnedBytes TextsBytes(const std::vector<EndedText>& texts) {
  OwnedBytes runs;
  runs.reserve(texts.size());
  for (const EndedText& text : texts) runs.push_back(TextBytes(text));
  return runs;
}

void DiffNameLists(const std::string& what, const std::vector<EndedText>& old_texts,
                   const std::vector<EndedText>& new_texts,
                   const std::function<std::string(const DiffSide&, int)>& name_of,
                   const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  for (std::size_t i = 0; i < old_texts.size() && i < new_texts.size(); ++i) {
    report.Claim({TextBytes(old_texts[i]), TextBytes(new_texts[i])});
    // Raw bytes decide, not the shown names.
    if (old_texts[i].bytes == new_texts[i].bytes) continue;
    const int n = static_cast<int>(i) + 1;
    report.Line(what + " " + std::to_string(n) + " name: " + name_of(old_side, n) + " -> " +
                name_of(new_side, n));
  }
}

}  // namespace gsedit
