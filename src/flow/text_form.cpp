/*
 * Turns an image's tables into lines of text and puts such lines back. DumpText and ApplyText load
 * the same TableText objects, which dump themselves, take lines and write bytes. ApplyText works
 * on a staged copy in two passes, first the tables that give names and then those that read them,
 * and gathers errors as it goes. The tables are written to the copy only if every line was taken,
 * and RunApply alone puts the result into the real file.
 */
#include "flow/text_form.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "console/file_name_display.h"
#include "core/exit.h"
#include "core/hex.h"
#include "flow/rom_diff.h"
#include "flow/sharing.h"
#include "rom/identify.h"
#include "rom/layout.h"
#include "rom/registry.h"
#include "rom/sha1.h"
#include "rom/tables/base_data.h"
#include "rom/tables/evos_attacks.h"
#include "rom/tables/item_names.h"
#include "rom/tables/move_data.h"
#include "rom/tables/move_names.h"
#include "rom/tables/pokedex_entries.h"
#include "rom/tables/pokemon_names.h"
#include "rom/tables/starters.h"
#include "rom/tables/text_form.h"
#include "rom/tables/tm_hm_list.h"
#include "rom/tables/town_map.h"
#include "rom/tables/trainer_parties.h"
#include "rom/tables/type_names.h"
#include "rom/tables/wild_mons.h"

namespace gsedit {
namespace {

// The tables in the order of the text. A table is one row here and its
// module's TableText.
constexpr TableTextMaker kTextTables[] = {
    PokemonNamesText, ItemNamesText,      MoveNamesText, TypeNamesText, PokedexEntriesText,
    StartersText,     EvosAttacksText,    BaseDataText,  MovesText,     TmHmListText,
    TownMapText,      TrainerPartiesText, WildMonsText,
};

using Tables = std::vector<std::unique_ptr<TableText>>;

// The order of kTextTables is kept, so it decides both the order of the dump and which table is
// offered a line first.
Tables LoadTables(const TextSource& source) {
  Tables tables;
  for (const TableTextMaker make : kTextTables) tables.push_back(make(source));
  return tables;
}

// Gives the names as the tables hold them at the time of the call. ApplyText calls it before and
// after the first pass to have the old and the new ones.
TextNames NamesOf(const Tables& tables) {
  TextNames names;
  for (const auto& table : tables) table->AddNames(names);
  return names;
}

// Throws a RomError, the type that RunDump and RunApply catch and print.
GameVersion GameOf(const RomFile& rom) {
  const GameVersion version =
      IdentifyImage(rom.ReadAt(kTitleOffset, kHeaderLength), rom.size()).version;
  if (version == GameVersion::kUnknown) {
    throw RomError(FileNameForMessage(rom.name()) +
                   ": not an image of Pok\u00E9mon Gold, Silver or Crystal");
  }
  return version;
}

// "0x1B0B74 found", "0x1B0B74 known", "0x1B0B74 not found", "none".
std::string PlaceText(const TablePlace& place) {
  // The offset comes first and alone before the space, because TakeHeader compares that word and
  // ignores the rest.
  if (place.offset < 0) return "none";
  return Hex(static_cast<unsigned long long>(place.offset)) + (!place.available() ? " not found"
                                                               : place.found      ? " found"
                                                                                  : " known");
}

void Header(const RomFile& rom, GameVersion version, const RomLayout& layout, TextDump& out) {
  const Identity identity = IdentifyImage(rom.ReadAt(kTitleOffset, kHeaderLength), rom.size());
  out.Comment("gsedit text form: one KEY: VALUE a line; gsedit --apply puts it back (gsedit(1))");
  out.Line("game", std::string(GameVersionName(version)));
  out.Line("language", std::string(1, identity.language));
  out.Line("revision", std::to_string(identity.revision));
  out.Line("sha1", Sha1Hex(rom.bytes()));
  for (const TableRow& row : kTableRows)
    out.Line("place " + std::string(row.label), PlaceText(layout[row.table]));
}

// A carriage return is dropped at the end alone, where a CRLF file leaves it: " Gold\r" becomes
// "Gold".
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// A header line: true when the line is one. Throws where it does not match
// the image (unless forced).
bool TakeHeader(const TextLine& line, GameVersion version, const RomLayout& layout, bool force) {
  const std::string value = Trimmed(line.value());
  // Accepted without a comparison, so a text from another revision can be applied as long as its
  // game and table places agree.
  if (line.Match("language") || line.Match("revision") || line.Match("sha1")) return true;
  if (line.Match("game")) {
    if (!force && value != GameVersionName(version)) {
      line.Fail(line.value_column(), "the text is of " + value + ", the image of " +
                                         std::string(GameVersionName(version)) +
                                         " (--force takes it)");
    }
    return true;
  }
  if (line.key().size() != 2 || line.key()[0] != "place") return false;
  for (const TableRow& row : kTableRows) {
    if (line.key()[1] != row.label) continue;
    const std::string here = PlaceText(layout[row.table]);
    // Takes the word before the first space: "0x1B0B74 found" and "0x1B0B74 known" compare as
    // equal. "none" has no space and is taken whole.
    const auto offset_of = [](const std::string& place) {
      return place.substr(0, place.find(' '));
    };
    if (!force && offset_of(value) != offset_of(here)) {
      line.Fail(line.value_column(), std::string(row.label) + " lies at " + here +
                                         " in this image, not " + value + " (--force takes it)");
    }
    return true;
  }
  // Reached when no label matched; --force does not excuse an unknown table.
  line.FailKey("no table is named " + line.key()[1]);
}

std::string ErrorText(const TextFormError& error) {
  if (error.line() == 0) return std::string(" ") + error.what();  // no line's fault
  return std::to_string(error.line()) + ":" + std::to_string(error.column()) + ": " + error.what();
}

bool Skipped(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  return first == std::string_view::npos || text[first] == '#';
}

}  // namespace

std::string DumpText(const RomFile& rom) {
  const GameVersion version = GameOf(rom);
  const RomLayout layout = LocateLayout(rom.bytes(), version);
  const Tables tables = LoadTables({rom, layout, version});
  const TextNames names = NamesOf(tables);
  TextDump out;
  Header(rom, version, layout, out);
  for (const auto& table : tables) {
    // Each table dumps into a text of its own first, so one with nothing to say leaves no blank
    // line behind.
    TextDump lines;
    table->Dump(names, lines);
    if (lines.text().empty()) continue;
    out.Blank();
    out.text() += lines.text();
  }
  // text() gives a reference into out, which would be copied without the move.
  return std::move(out.text());
}

TextApplied ApplyText(const RomFile& rom, const std::string& text, bool force) {
  TextApplied result;
  const GameVersion version = GameOf(rom);
  const RomLayout layout = LocateLayout(rom.bytes(), version);
  // All changes go into this copy. The image passed in stays as it was, and serves as the old side
  // of the comparison at the end.
  RomFile staged;
  staged.OpenCopy(rom.name(), rom.bytes());
  Tables tables = LoadTables({staged, layout, version});
  const TextNames image_names = NamesOf(tables);

  std::vector<TextFormError> errors;
  std::vector<TextLine> later;  // the lines of the tables that read names
  // A byte order mark some editors put first is no part of the first line.
  std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // Skipped lines are counted too, so the numbers in messages match those of an editor.
  for (int number = 1; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its line end. start then becomes one more than the size, which ends
    // the loop.
    if (end == std::string::npos) end = text.size();
    const std::string_view line_text(text.data() + start, end - start);
    start = end + 1;
    if (Skipped(line_text)) continue;
    try {
      TextLine line(number, line_text);
      if (TakeHeader(line, version, layout, force)) continue;
      bool taken = false;
      for (auto& table : tables) {
        // The names are not complete during this pass, so an empty set is given. The assignment
        // inside the condition records whether this table took the line.
        if (table->GivesNames() && (taken = table->Take(line, {}))) break;
      }
      // The line belongs to a table that reads names or to none at all; the second pass finds out
      // which.
      if (!taken) later.push_back(std::move(line));
    } catch (const TextFormError& error) {
      // Kept rather than passed on, so one run can report the faults of many lines.
      errors.push_back(error);
    }
  }
  // Built anew after the first pass, so a line that uses a changed name works even if it stands
  // above the line that changes it. The names of the untouched image stay reachable through
  // before.
  TextNames names = NamesOf(tables);
  names.before = &image_names;
  for (const TextLine& line : later) {
    try {
      bool taken = false;
      for (auto& table : tables) {
        if (!table->GivesNames() && (taken = table->Take(line, names))) break;
      }
      if (!taken) {
        std::string key;
        for (const std::string& word : line.key()) key += (key.empty() ? "" : " ") + word;
        line.FailKey("unknown key '" + key + "'");
      }
    } catch (const TextFormError& error) {
      errors.push_back(error);
    }
  }
  // With a bad line nothing is written even to the copy. An error while writing may leave the copy
  // half changed, but it is then dropped.
  if (errors.empty()) {
    try {
      for (const auto& table : tables) table->Write(staged);
    } catch (const TextFormError& error) {
      errors.push_back(error);
    } catch (const RomError& error) {
      errors.emplace_back(0, 0, error.what());
    }
  }
  std::stable_sort(
      errors.begin(), errors.end(),
      [](const TextFormError& a, const TextFormError& b) { return a.line() < b.line(); });
  for (const TextFormError& error : errors) result.errors.push_back(ErrorText(error));
  // On errors, diff and changed stay empty and the caller must look at errors first.
  if (!errors.empty()) return result;
  result.diff = DiffImages(rom, staged);
  result.changed.assign(staged.bytes().begin(), staged.bytes().end());
  return result;
}

int RunDump(const std::string& rom_path, const std::string* out_path) {
  try {
    RomFile rom;
    rom.Open(rom_path, RomAccess::kReadOnly);
    const std::string text = DumpText(rom);
    if (out_path) {
      struct stat image {
      }, out{};
      // Comparing device and inode also catches the image under another name or through a link. An
      // output file that does not exist yet fails its stat and is allowed.
      if (::stat(rom_path.c_str(), &image) == 0 && ::stat(out_path->c_str(), &out) == 0 &&
          image.st_dev == out.st_dev && image.st_ino == out.st_ino) {
        throw RomError(FileNameForMessage(*out_path) +
                       ": the text would replace the image itself; name another file");
      }
      WriteFileWhole(*out_path, std::vector<std::uint8_t>(text.begin(), text.end()));
    } else {
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return kExitOk;
  } catch (const RomError& error) {
    std::fprintf(stderr, "gsedit: %s\n", error.what());
    return kExitFailure;
  }
}

int RunApply(const ProgramOptions& options, const ApplyOptions& apply) {
  std::string text;
  const std::string shown_text = FileNameForMessage(apply.text_path);
  if (apply.text_path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    // Binary mode keeps the bytes as they are; carriage returns are dealt with when the lines are
    // parsed.
    std::ifstream in(apply.text_path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "gsedit: cannot read %s\n", shown_text.c_str());
      return kExitFailure;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Made before the image is opened, so an unusable patch path stops the run before the file is
  // touched.
  RunSharing sharing(options);
  RomFile rom;
  int status = kExitOk;
  try {
    rom.Open(*options.rom_path, apply.dry_run ? RomAccess::kReadOnly : RomAccess::kReadWrite);
    sharing.Opened(rom);
    const TextApplied applied = ApplyText(rom, text, apply.force);
    for (const std::string& error : applied.errors)
      std::fprintf(stderr, "%s:%s\n", shown_text.c_str(), error.c_str());
    if (!applied.errors.empty()) {
      std::fprintf(stderr, "gsedit: nothing was written to %s\n",
                   FileNameForMessage(rom.name()).c_str());
      status = kExitFailure;
    } else {
      for (const std::string& line : applied.diff) std::printf("%s\n", line.c_str());
      // A text that changes nothing causes no write and no backup. Otherwise the backup comes
      // first, and if it fails its RomError skips the write.
      if (!apply.dry_run &&
          applied.changed != std::vector<std::uint8_t>(rom.bytes().begin(), rom.bytes().end())) {
        sharing.BeforeFirstWrite(rom);
        rom.WriteAt(0, applied.changed);
      }
    }
    rom.Close();
  } catch (const RomError& error) {
    std::fprintf(stderr, "gsedit: %s\n", error.what());
    status = kExitFailure;
  }
  // Called after a failure as well, since a backup may have been made and must be named. It can
  // also turn a good status into a failure.
  const std::string notes = sharing.Finish(rom, status);
  // The notes go to stderr, which leaves stdout to the lines of the diff.
  std::fputs(notes.c_str(), stderr);
  return status;
}

}  // namespace gsedit
