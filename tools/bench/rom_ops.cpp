#include "rom_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "bench_host.h"
#include "console/console.h"
#include "core/exit.h"
#include "editors/editors.h"
#include "editors/evolution_data.h"
#include "editors/learnset_data.h"
#include "flow/file_selector.h"
#include "flow/main_menu.h"
#include "flow/program.h"
#include "flow/rom_diff.h"
#include "flow/text_form.h"
#include "rom/layout.h"
#include "rom/registry.h"
#include "rom/rom_file.h"
#include "rom/tables/pokemon_pictures.h"
#include "rom/tables/trainer_parties.h"

namespace gsedit::bench {
namespace {

using Keys = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

std::string ImagePath(const OpInput& in) { return in.work_dir + "/bench.gbc"; }

// An opened copy of the image, with a console on the benchmark frontend.
struct Rig {
  explicit Rig(const OpInput& in) {
    WriteFile(ImagePath(in), *in.image);
    rom.Open(ImagePath(in));
  }
  ~Rig() {
    try {
      rom.Close();
    } catch (const RomError&) {
    }
  }
  BenchHost host;
  Console console{host};
  RomFile rom;
  RomLayout layout = KnownLayout(GameVersion::kGold);
  Session session{console, rom, layout, GameVersion::kGold};
};

// Runs a screen until its exit keys have been played; a screen that asks
// for more keys than the script gives, or returns too early, is an error.
template <typename Screen>
void RunScreen(Rig& rig, const Keys& setup, const KeepRunning& more, const Keys& cycle,
               const Keys& exit, Screen screen) {
  rig.host.Play(setup);
  rig.host.Cycle(more, cycle, exit);
  screen();
  if (!rig.host.finished()) throw std::runtime_error("the screen ended before its script");
}

void ExpectRow(const Console& console, int row, const std::string& start, const char* what) {
  if (console.RowText(row).rfind(start, 0) != 0) {
    throw std::runtime_error(std::string(what) + ": row " + std::to_string(row) + " reads \"" +
                             console.RowText(row) + "\"");
  }
}

// Finds entry 251 again and again: the number typed, the scan, the grid
// drawn once, Enter, and N to the question.
void PokedexFind(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  bool found = false;
  rig.host.Watch([&](const Console& console) {
    found = found || console.RowText(8).rfind("Use arrow keys to navigate", 0) == 0;
  });
  RunScreen(rig, {}, more, {"2", "5", "1", "\r", "\r", "N"}, {"\r"},
            [&] { PokedexEditor(rig.session); });
  if (!found)
    throw std::runtime_error(
        "Pok\x82"
        "dex entry 251 was not found");
}

// One pass of the item browser on item 190: the walk over 190 names, the
// redraw, and its two polls.
void ItemCycle(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  Keys setup;
  for (int i = 1; i < 190; ++i) setup.insert(setup.end(), {keys::kRight, ""});
  bool checked = false;
  auto check = [&] {
    if (!checked) {
      checked = true;
      ExpectRow(rig.console, 10, "Use arrow keys", "item browser");
    }
    return more();
  };
  RunScreen(rig, setup, check, {"", ""}, {keys::kSpace, "", keys::kEnter, "N"},
            [&] { ItemEditor(rig.session); });
}

void LearnsetLoad(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  while (more()) {
    LearnsetData data(rig.rom, rig.session.layout);
    data.LoadPokemonNames();
    data.LoadAttackNames();
    data.LoadLearnTable();
  }
}

void LearnsetSave(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  LearnsetData data(rig.rom, rig.session.layout);
  data.LoadPokemonNames();
  data.LoadAttackNames();
  data.LoadLearnTable();
  while (more()) {
    if (!data.SaveLearnTable()) throw std::runtime_error("the level-up lists were not saved");
  }
}

void EvolutionLoad(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  while (more()) {
    evolution::EvolutionData data;
    evolution::LoadEvolutionData(rig.rom, data, rig.session.layout);
  }
}

void EvolutionSave(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  auto data = std::make_unique<evolution::EvolutionData>();
  evolution::LoadEvolutionData(rig.rom, *data, rig.session.layout);
  while (more()) evolution::SaveEvolutionTable(rig.rom, *data);
}

// The menu entered again and again: its reset (character table, cleared
// screen, credit patch, sync) and drawing, by way of the name editor's
// empty number.
void MenuEntry(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  RunScreen(rig, {}, more, {"1", "\r"}, {"Q"}, [&] { MainMenu(rig.session); });
}

void SyncAfterWrite(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  const int value = rig.rom.ByteAt(0x134);
  while (more()) {
    rig.rom.WriteByteAt(0x134, value);
    rig.rom.Sync();
  }
}

// A key that means nothing to the town map editor still redraws all three
// windows: 44 tiles, the selected one and the 360 map cells read from the ROM.
void TownMapRedraw(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  RunScreen(rig, {}, more, {"x"}, {keys::kEsc}, [&] { TownMapEditor(rig.session); });
}

// Every front picture decoded into its pixels, through the pointers, the
// bank rule and the base data's sizes.
void FrontPictures(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  while (more()) {
    for (int species = 1; species <= kPokemonCount; ++species) {
      if (!ReadFrontPicture(rig.rom, rig.layout, GameVersion::kGold, species).ok())
        throw std::runtime_error("front picture " + std::to_string(species) + " not read");
    }
  }
}

// The wild Pokemon editor opened (its six lists and the Pokemon names
// read), then left.
void WildMonsOpen(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  while (more()) {
    rig.host.Play({keys::kEsc});
    WildMonsEditor(rig.session);
  }
}

// A key that means nothing to the wild Pokemon editor redraws its record.
void WildMonsRedraw(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  RunScreen(rig, {}, more, {"x"}, {keys::kEsc}, [&] { WildMonsEditor(rig.session); });
}

std::string Screen(const Console& console) {
  std::string out;
  for (int row = 1; row <= kTextRows; ++row) out += console.RowText(row) + "\n";
  return out;
}

// Every editor once, with a change saved in each that can save one, from
// the start of the program to Quit.
Keys SevenEditors() {
  Keys k;
  auto add = [&](std::initializer_list<std::string> keys) { k.insert(k.end(), keys); };
  add({"1", "2", "5", "\r", "Y", keys::kBackspace, "A", "\r", "Y", " "});  // name of 25
  add({"2", "2", "5", "1", "\r", "a", "\r", "Y", "\r"});                   // Pokedex 251
  add({"3"});
  for (int i = 0; i < 5; ++i) add({keys::kRight, ""});
  add({keys::kSpace, "", keys::kBackspace, "A", "\r", "Y"});                     // item 6
  add({"4", "Y", "1\r", "4\r", "7\r", "Y"});                                     // starters
  add({"5", keys::kDown, keys::kRight, keys::kEsc});                             // level-up
  add({"6", keys::kRight, keys::kSpace, keys::kTab, keys::kSpace, keys::kEsc});  // town map
  add({"7", keys::kRight, keys::kEsc});                                          // evolution
  add({"Q"});
  return k;
}

void WholeRun(const OpInput& in, const KeepRunning& more) {
  const std::string path = ImagePath(in);
  WriteFile(path, *in.image);
  const Keys script = SevenEditors();
  while (more()) {
    BenchHost host;
    Keys typed;
    for (const std::string& key : script) {
      // "1\r" stands for the keys 1 and Enter.
      if (key.size() > 1 && key.back() == '\r' && key[0] != '\0') {
        for (char c : key) typed.push_back(std::string(1, c));
      } else {
        typed.push_back(key);
      }
    }
    host.Play(typed);
    Console console(host);
    if (RunProgram(console, ProgramOptions{path}) != kExitOk)
      throw std::runtime_error("the run failed");
    if (host.keys_left() != 0) {
      throw std::runtime_error("the run ended with " + std::to_string(host.keys_left()) +
                               " keys of its script left; its last screen:\n" + Screen(console));
    }
  }
}

// The selector lists the folder and draws its window; Enter on "." lists it
// again.
void SelectorListing(const OpInput& in, const KeepRunning& more) {
  BenchHost host;
  Console console(host);
  const auto back = std::filesystem::current_path();
  std::filesystem::current_path(in.folder);
  HostDirectory directory;
  host.Cycle(more, {keys::kEnter}, {keys::kDown, keys::kDown, keys::kEnter});
  FileSelector(console, directory);
  std::filesystem::current_path(back);
}

void SelectorRedraw(const OpInput& in, const KeepRunning& more) {
  BenchHost host;
  Console console(host);
  const auto back = std::filesystem::current_path();
  std::filesystem::current_path(in.folder);
  HostDirectory directory;
  host.Cycle(more, {""}, {keys::kDown, keys::kDown, keys::kEnter});
  FileSelector(console, directory);
  std::filesystem::current_path(back);
}

// --diff of two images of one size: the image against a copy changed every
// 4 KiB, and two images of random bytes behind the image's header (no table
// where the code points: every walk runs on noise).
void DiffOf(const OpInput& in, const KeepRunning& more, bool random) {
  Bytes old_image = *in.image;
  Bytes new_image = *in.image;
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < new_image.size(); ++i) {
    if (random) {
      state = state * 1103515245 + 12345;
      old_image[i] = static_cast<std::uint8_t>(state >> 16);
      state = state * 1103515245 + 12345;
      new_image[i] = static_cast<std::uint8_t>(state >> 16);
    } else if (i % 4096 == 4095) {
      new_image[i] ^= 0xFF;
    }
  }
  std::copy_n(in.image->begin(), 0x150, old_image.begin());
  std::copy_n(in.image->begin(), 0x150, new_image.begin());
  WriteFile(in.work_dir + "/old.gbc", old_image);
  WriteFile(in.work_dir + "/new.gbc", new_image);
  RomFile old_rom, new_rom;
  old_rom.Open(in.work_dir + "/old.gbc", RomAccess::kReadOnly);
  new_rom.Open(in.work_dir + "/new.gbc", RomAccess::kReadOnly);
  while (more()) {
    if (DiffImages(old_rom, new_rom).empty()) throw std::runtime_error("no difference told");
  }
}

// Every party of bank 0x0E written again with the class pointers, one
// Pokemon more in the first party and back, one repack per operation.
void TrainerRepack(const OpInput& in, const KeepRunning& more) {
  Rig rig(in);
  const TrainerParties as_built = ReadTrainerParties(rig.rom, rig.layout, GameVersion::kGold);
  if (as_built.classes.empty()) throw std::runtime_error("no trainer parties");
  std::vector<TrainerClass> grown = as_built.classes;
  grown[0].trainers[0].party.push_back(grown[0].trainers[0].party[0]);
  if (WriteTrainerParties(rig.rom, as_built, grown) != PartiesWrite::kDone)
    throw std::runtime_error("the parties were not written");
  const TrainerParties after = ReadTrainerParties(rig.rom, rig.layout, GameVersion::kGold);
  for (bool back = true; more(); back = !back) {
    const PartiesWrite written = back ? WriteTrainerParties(rig.rom, after, as_built.classes)
                                      : WriteTrainerParties(rig.rom, as_built, grown);
    if (written != PartiesWrite::kDone) throw std::runtime_error("the parties were not written");
  }
}

// The base data's locator alone: the scan for the code, the check of the records.
void LocateBaseData(const OpInput& in, const KeepRunning& more) {
  while (more()) {
    RomLayout layout = KnownLayout(GameVersion::kGold);
    locators::BaseData(*in.image, GameVersion::kGold, layout);
    if (!layout[Table::kBaseData].found) throw std::runtime_error("the base data was not found");
  }
}

// Every table found through the code that points at it, as at opening.
void Locate(const OpInput& in, const KeepRunning& more) {
  while (more()) {
    if (!LocateLayout(*in.image, GameVersion::kGold)[Table::kMoves].found)
      throw std::runtime_error("the attack data was not found");
  }
}

void DiffEdited(const OpInput& in, const KeepRunning& more) { DiffOf(in, more, false); }
void DiffRandom(const OpInput& in, const KeepRunning& more) { DiffOf(in, more, true); }

// --dump of the whole image, read from its file.
void DumpWhole(const OpInput& in, const KeepRunning& more) {
  WriteFile(in.work_dir + "/dump.gbc", *in.image);
  RomFile rom;
  rom.Open(in.work_dir + "/dump.gbc", RomAccess::kReadOnly);
  while (more()) {
    if (DumpText(rom).empty()) throw std::runtime_error("nothing dumped");
  }
}

// --apply of a whole dump: the texts of the image and of the image with
// Pokemon 1 renamed, in turn, each applied and written in its one write.
void ApplyWhole(const OpInput& in, const KeepRunning& more) {
  WriteFile(in.work_dir + "/apply.gbc", *in.image);
  RomFile rom;
  rom.Open(in.work_dir + "/apply.gbc");
  std::string texts[2] = {DumpText(rom), DumpText(rom)};
  const std::size_t name = texts[1].find("pokemon 1 name: \"");
  if (name == std::string::npos) throw std::runtime_error("no name of Pokemon 1 dumped");
  texts[1].replace(name, texts[1].find('\n', name) - name, "pokemon 1 name: \"RENAMED\"");
  for (int turn = 1; more(); ++turn) {
    const TextApplied applied = ApplyText(rom, texts[turn % 2], false);
    if (!applied.errors.empty() || applied.diff.empty())
      throw std::runtime_error("nothing applied");
    rom.WriteAt(0, applied.changed);
  }
}

}  // namespace

const std::vector<RomOp>& RomOps() {
  static const std::vector<RomOp> ops = {
      {"Pok\u00e9dex entry 251 found", true, true, false, false, PokedexFind},
      {"item browser cycle (item 190)", true, true, false, false, ItemCycle},
      {"level-up data load", true, true, false, false, LearnsetLoad},
      {"level-up data save", true, true, false, false, LearnsetSave},
      {"evolution data load", true, true, false, false, EvolutionLoad},
      {"evolution data save", true, true, false, false, EvolutionSave},
      {"main-menu entry (reset, patch, sync)", true, true, false, true, MenuEntry},
      {"of which: one write and fsync", true, false, false, false, SyncAfterWrite},
      {"town map full redraw", true, true, false, false, TownMapRedraw},
      {"trainer parties repacked (bank 0x0E)", true, true, false, false, TrainerRepack, 1e-3},
      {"251 front pictures decoded", true, true, false, false, FrontPictures, 20e-3},
      {"wild Pok\u00e9mon editor opened and left", true, true, false, false, WildMonsOpen},
      {"wild Pok\u00e9mon editor redraw", true, true, false, false, WildMonsRedraw},
      {"whole run, seven editors (9 syncs)", true, true, true, true, WholeRun},
      {"base data located through its code", true, true, false, false, LocateBaseData},
      {"locating every table (opening)", true, true, false, false, Locate},
      {"--diff, a change every 4 KiB", true, true, false, false, DiffEdited, 50e-3},
      {"--diff, two images of random bytes", true, true, false, false, DiffRandom, 50e-3},
      {"--dump, the whole image", true, true, false, false, DumpWhole, 50e-3},
      {"--apply, a whole dump (one write)", true, true, false, false, ApplyWhole, 50e-3},
      {"file selector: listing and draw", false, true, false, false, SelectorListing},
      {"file selector: one redraw", false, true, false, false, SelectorRedraw},
  };
  return ops;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

std::string MakeTempDir(const std::string& parent, const std::string& stem) {
  std::string pattern = parent + "/" + stem + ".XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a folder in " + parent);
  return pattern;
}

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string MakeFolder(const std::string& parent, int files, bool long_names) {
  const std::string dir = MakeTempDir(parent, long_names ? "folder-long" : "folder");
  char name[64];
  for (int i = 0; i < files; ++i) {
    if (long_names) {
      std::snprintf(name, sizeof name, "pokemon_gold_hack_%05d.gbc", i);
    } else {
      std::snprintf(name, sizeof name, "G%07d.GBC", i);
    }
    const int fd =
        ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot make files in " + dir);
    ::close(fd);
  }
  return dir;
}

}  // namespace gsedit::bench
