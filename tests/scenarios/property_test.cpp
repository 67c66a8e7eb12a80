// Random whole runs: many images (random bytes, damaged, truncated, uniform)
// times random key scripts. Each run must end within its poll budget, must
// not crash, and may change only the bytes owned by the editors it visited.
//
// GSEDIT_PROPERTY_SEED picks the seed (printed on every run of this test),
// GSEDIT_PROPERTY_RUNS the number of runs, GSEDIT_PROPERTY_FIRST the first run
// (to repeat one failing run alone); GSEDIT_PROPERTY_IGNORE drops failures
// holding one of its comma-separated texts, to look past a known defect;
// GSEDIT_PROPERTY_VERBOSE prints every run.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "support/property_run.h"
#include "support/synthetic_base_data.h"
#include "support/synthetic_moves.h"
#include "support/synthetic_rom.h"
#include "support/synthetic_wild.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define GSEDIT_HAVE_DEATH_CALLBACK 1
#endif

namespace gsedit::testing {
namespace {

using namespace gsedit::keys;

constexpr std::uint64_t kDefaultSeed = 20261222;
constexpr int kDefaultRuns = 200;
// Far more than any script needs: each key costs two polls, the busy screens
// a few hundred while they wait.
constexpr long kPollLimit = 200'000;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : fallback;
}

// The run in progress, printed if a sanitizer ends the process.
std::string g_current_case;
#ifdef GSEDIT_HAVE_DEATH_CALLBACK
void PrintCurrentCase() { std::fprintf(stderr, "\nWhile running: %s\n", g_current_case.c_str()); }
#endif

// A loop that never polls the keyboard escapes the poll limit; this ends
// the test instead, naming the run, when one run takes far too long.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }
  void RunStarts() { started_ = Now(); }

 private:
  static long long Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Watch() {
    while (!done_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (Now() - started_ > std::chrono::milliseconds(limit_).count()) {
        std::fprintf(stderr, "\nA run took more than %lld s (a loop that never polls?): %s\n",
                     static_cast<long long>(limit_.count()), g_current_case.c_str());
        std::abort();
      }
    }
  }
  std::chrono::seconds limit_;
  std::atomic<long long> started_{Now()};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST(PropertyTest, RandomImagesAndKeysStayInsideTheVisitedEditorsRegions) {
  const std::uint64_t seed = EnvNumber("GSEDIT_PROPERTY_SEED", kDefaultSeed);
  const int runs = static_cast<int>(EnvNumber("GSEDIT_PROPERTY_RUNS", kDefaultRuns));
  const int first = static_cast<int>(EnvNumber("GSEDIT_PROPERTY_FIRST", 0));
  const bool verbose = EnvNumber("GSEDIT_PROPERTY_VERBOSE", 0) != 0;
  std::printf(
      "property seed %llu, runs %d to %d (GSEDIT_PROPERTY_SEED, GSEDIT_PROPERTY_RUNS, "
      "GSEDIT_PROPERTY_FIRST)\n",
      static_cast<unsigned long long>(seed), first, first + runs - 1);
#ifdef GSEDIT_HAVE_DEATH_CALLBACK
  __sanitizer_set_death_callback(PrintCurrentCase);
#endif

  std::array<int, kImageKinds> images{};
  // By the editor's number (Editor), 1 to 11.
  std::array<int, 13> visits{};
  std::array<int, 13> returned{};
  std::array<int, 13> wrote{};
  int keys = 0;
  int failed = 0;
  const auto start = std::chrono::steady_clock::now();
  Watchdog watchdog(std::chrono::seconds(90));
  for (int run = first; run < first + runs; ++run) {
    std::mt19937_64 rng = RunRandom(seed, run);
    const auto kind = static_cast<ImageKind>(run % kImageKinds);
    const std::vector<std::uint8_t> image = MakeImage(kind, rng);
    const std::vector<std::string> script = RandomScript(rng);
    g_current_case = "seed " + std::to_string(seed) + " run " + std::to_string(run) + " (" +
                     ImageKindName(kind) + ", " + std::to_string(image.size()) + " bytes), keys " +
                     ScriptSource(script);
    const auto run_start = std::chrono::steady_clock::now();
    watchdog.RunStarts();
    RunReport report = RunChecked(image, script, kPollLimit);
    DropKnownFailures(report, std::getenv("GSEDIT_PROPERTY_IGNORE"));
    if (verbose) {
      std::printf(
          "run %d: %s, %zu keys, %ld polls, %.2f s, %s\n", run, ImageKindName(kind), script.size(),
          report.polls,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - run_start).count(),
          Describe(report).c_str());
    }
    ++images[static_cast<std::size_t>(kind)];
    keys += static_cast<int>(script.size());
    for (const VisitRecord& visit : report.visits) {
      ++visits[static_cast<std::size_t>(visit.editor)];
      if (visit.returned) ++returned[static_cast<std::size_t>(visit.editor)];
      if (visit.wrote) ++wrote[static_cast<std::size_t>(visit.editor)];
    }
    if (!report.failures.empty()) {
      ++failed;
      ADD_FAILURE() << g_current_case << "\n"
                    << Describe(report) << "\n  repeat with GSEDIT_PROPERTY_SEED=" << seed
                    << " GSEDIT_PROPERTY_FIRST=" << run << " GSEDIT_PROPERTY_RUNS=1";
      if (failed >= 10) break;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d runs, %d keys, %.1f s; images:", runs, keys, seconds);
  for (int k = 0; k < kImageKinds; ++k)
    std::printf(" %s %d;", ImageKindName(static_cast<ImageKind>(k)), images[k]);
  std::printf("\neditor visits (returned to the menu, wrote):");
  for (int e = 1; e <= 12; ++e)
    std::printf(" %c: %d (%d, %d);", EditorKey(static_cast<Editor>(e)), visits[e], returned[e],
                wrote[e]);
  std::printf("\n");
}

// The regions the runs are checked against, found by walking the image, are
// exactly where the synthetic image's builder put each editor's data.
TEST(PropertyTest, RegionsFoundByWalkingMatchTheSyntheticImage) {
  const std::vector<std::uint8_t> image = fixture::BuildSyntheticRom();
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts();
  auto expect_exactly = [&](Editor editor, const std::vector<bool>& expected, const char* what) {
    const std::vector<bool> mask = EditorMask(editor, image);
    ASSERT_EQ(mask.size(), expected.size());
    int wrong = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
      if (mask[i] != expected[i] && ++wrong <= 5) {
        ADD_FAILURE() << what << ": offset 0x" << std::hex << i
                      << (mask[i] ? " allowed" : " not allowed");
      }
    }
  };
  const std::size_t size = image.size();
  std::vector<bool> evolutions(size), learnsets(size), items(size), entries(size);
  for (int n = 1; n <= fixture::kPokemonCount; ++n) {
    const fixture::SpeciesLists& lists = facts.species[static_cast<std::size_t>(n)];
    for (std::size_t i = 0; i < lists.evolutions.size() && i < 15; ++i)
      evolutions[lists.evolution + i] = true;
    for (std::size_t i = 0; i < lists.learnset_bytes.size(); ++i)
      learnsets[lists.learnset + i] = true;
    const fixture::PokedexEntry& entry = facts.pokedex[static_cast<std::size_t>(n)];
    std::size_t at = entry.text;
    for (const fixture::Bytes& line : entry.lines) {
      for (std::size_t i = 0; i < line.size(); ++i) entries[at + i] = true;
      at += line.size() + 1;  // its line or page end
    }
  }
  for (std::size_t i = facts.item_names[1]; i < facts.item_names_end; ++i) items[i] = true;
  std::vector<bool> wild(size);
  for (const fixture::WildListFacts& list : fixture::SyntheticWildFacts().lists) {
    for (std::size_t i = list.offset; i + 1 < list.end(); ++i) wild[i] = true;
  }
  expect_exactly(Editor::kEvolution, evolutions, "evolution lists");
  expect_exactly(Editor::kLearnset, learnsets, "level-up lists");
  expect_exactly(Editor::kItems, items, "item names");
  expect_exactly(Editor::kPokedex, entries, "Pokedex lines");
  std::vector<bool> moves(size), tm_hm(size);
  const fixture::MovesFacts& moves_facts = fixture::SyntheticMovesFacts();
  for (std::size_t i = 0; i < 251 * 7; ++i) moves[moves_facts.moves + i] = true;
  for (std::size_t i = 0; i < moves_facts.tm_hm_moves.size(); ++i)
    tm_hm[moves_facts.tm_hm_list + i] = true;
  expect_exactly(Editor::kAttackData, moves, "attack data");
  expect_exactly(Editor::kTmHm, tm_hm, "TM/HM list");
  // Each record's bytes 1-13, 15 and 22-31.
  std::vector<bool> base(size);
  const std::size_t table = fixture::SyntheticBaseDataFacts().table;
  for (std::size_t n = 0; n < 251; ++n) {
    for (const std::size_t b :
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
      base[table + 32 * n + b] = true;
  }
  expect_exactly(Editor::kBaseStats, base, "base data");
  expect_exactly(Editor::kWildMons, wild, "wild Pokemon records");
}

// Cases the random runs found, kept as they were.
struct RegressionCase {
  const char* what;
  ImageKind kind;
  std::size_t size;  // for a truncated image
  std::vector<std::string> keys;
  std::uint64_t seed = 0;  // for the others, the run that made the image
  int run = 0;
  std::size_t patch_at = 0;  // bytes written over the image (none when empty)
  std::vector<std::uint8_t> patch = {};
};

std::vector<std::uint8_t> RegressionImage(const RegressionCase& c) {
  std::mt19937_64 rng = RunRandom(c.seed, c.run);
  std::vector<std::uint8_t> image;
  if (c.kind == ImageKind::kTruncated) {
    image = fixture::BuildSyntheticRom();
    image.resize(c.size);
  } else {
    image = MakeImage(c.kind, rng);
  }
  std::copy(c.patch.begin(), c.patch.end(), image.begin() + static_cast<long>(c.patch_at));
  return image;
}

TEST(PropertyTest, FoundCasesStayFixed) {
  const std::vector<RegressionCase> cases{
      // A file cut short behind a good title was taken for the game, and the
      // first credit patch write past its end made it 912 KiB long.
      {"324 bytes with the Gold title, Quit at once", ImageKind::kTruncated, 324, {"Q"}},
      {"cut inside the starter bytes, starters written",
       ImageKind::kTruncated,
       0x180106,
       {"4", "Y", "1", kEnter, "2", kEnter, "3", kEnter, "Y", "Q"}},
      // Seed 15, run 264: a name written, then "n" for the closing key wait,
      // which is no N answer; the name had line ends, so the message stood
      // below row 8. (A fault of these checks, kept so it stays mended.)
      {"random bytes, name 112 renamed, n after the change",
       ImageKind::kRandomBytes,
       0,
       {"Y", kSpace, "1", "1", "1", "2", kEnter, "Y", "Z", "B", kEnter, "Y", "n", "Q"},
       15,
       264},
      // Fuzzing: Bulbasaur's evolution list lost its 0x00, so counting zeros
      // from the first list is one list off from the pointer table, which
      // the program follows to Pidgey's list. (A fault of these checks.)
      {"Bulbasaur's lists run together, Pidgey's evolution changed",
       ImageKind::kTruncated,
       0x200000,
       {"7",    kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight,
        kRight, kRight, kRight, kRight, kRight, kRight, kEnter, "1",    kEnter, kRight,
        kEnter, kRight, kEnter, "5",    kEnter, "2",    kEsc,   "Q"},
       0,
       0,
       0x429B3,
       {0x05, 0x0A, 0x02, 0x03}},
      // Seeds 22 and 44: damage left other bytes in the zeros after the last
      // list; a Delete packs the lists up to their old end and leaves those
      // bytes. (A fault of these checks.)
      {"other data after the lists, a pair deleted",
       ImageKind::kDamagedSynthetic,
       0,
       {"Y", kSpace, "5", kDown, kDelete, kEsc, "Q"},
       22,
       241},
  };
  for (const RegressionCase& c : cases) {
    const RunReport report = RunChecked(RegressionImage(c), c.keys, kPollLimit);
    EXPECT_TRUE(report.failures.empty()) << c.what << "\n" << Describe(report);
  }
}

}  // namespace
}  // namespace gsedit::testing
