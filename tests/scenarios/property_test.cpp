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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/property_run.h"
#include "support/synthetic_rom.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define GSEDIT_HAVE_DEATH_CALLBACK 1
#endif

namespace gsedit::testing {
namespace {

using namespace gsedit::keys;

constexpr std::uint64_t kDefaultSeed = 20261222;
constexpr int kDefaultRuns = 420;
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

std::string Describe(const RunReport& report) {
  std::string out;
  for (const std::string& failure : report.failures) out += "  " + failure + "\n";
  out += "  visits:";
  for (const VisitRecord& visit : report.visits) {
    out += " " + std::to_string(static_cast<int>(visit.editor)) + (visit.returned ? "" : "(open)") +
           (visit.answered_no ? "(N)" : "");
  }
  out += "\n  polls: " + std::to_string(report.polls) + ", status " + std::to_string(report.status);
  return out;
}

TEST(PropertyTest, RandomImagesAndKeysStayInsideTheVisitedEditorsRegions) {
  const std::uint64_t seed = EnvNumber("GSEDIT_PROPERTY_SEED", kDefaultSeed);
  const int runs = static_cast<int>(EnvNumber("GSEDIT_PROPERTY_RUNS", kDefaultRuns));
  const int first = static_cast<int>(EnvNumber("GSEDIT_PROPERTY_FIRST", 0));
  const bool verbose = EnvNumber("GSEDIT_PROPERTY_VERBOSE", 0) != 0;
  std::printf("property seed %llu, runs %d to %d (GSEDIT_PROPERTY_SEED, GSEDIT_PROPERTY_RUNS, "
              "GSEDIT_PROPERTY_FIRST)\n",
              static_cast<unsigned long long>(seed), first, first + runs - 1);
#ifdef GSEDIT_HAVE_DEATH_CALLBACK
  __sanitizer_set_death_callback(PrintCurrentCase);
#endif

  std::array<int, kImageKinds> images{};
  std::array<int, 8> visits{};
  std::array<int, 8> returned{};
  int keys = 0;
  int failed = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int run = first; run < first + runs; ++run) {
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                      static_cast<std::uint32_t>(run)};
    std::mt19937_64 rng(seq);
    const auto kind = static_cast<ImageKind>(run % kImageKinds);
    const std::vector<std::uint8_t> image = MakeImage(kind, rng);
    const std::vector<std::string> script = RandomScript(rng);
    g_current_case = "seed " + std::to_string(seed) + " run " + std::to_string(run) + " (" +
                     ImageKindName(kind) + ", " + std::to_string(image.size()) + " bytes), keys " +
                     ScriptSource(script);
    const auto run_start = std::chrono::steady_clock::now();
    RunReport report = RunChecked(image, script, kPollLimit);
    DropKnownFailures(report, std::getenv("GSEDIT_PROPERTY_IGNORE"));
    if (verbose) {
      std::printf("run %d: %s, %zu keys, %ld polls, %.2f s, %s\n", run, ImageKindName(kind),
                  script.size(), report.polls,
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - run_start).count(),
                  Describe(report).c_str());
    }
    ++images[static_cast<std::size_t>(kind)];
    keys += static_cast<int>(script.size());
    for (const VisitRecord& visit : report.visits) {
      ++visits[static_cast<std::size_t>(visit.editor)];
      if (visit.returned) ++returned[static_cast<std::size_t>(visit.editor)];
    }
    if (!report.failures.empty()) {
      ++failed;
      ADD_FAILURE() << g_current_case << "\n" << Describe(report)
                    << "\n  repeat with GSEDIT_PROPERTY_SEED=" << seed
                    << " GSEDIT_PROPERTY_FIRST=" << run << " GSEDIT_PROPERTY_RUNS=1";
      if (failed >= 10) break;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d runs, %d keys, %.1f s; images:", runs, keys, seconds);
  for (int k = 0; k < kImageKinds; ++k) std::printf(" %s %d;", ImageKindName(static_cast<ImageKind>(k)), images[k]);
  std::printf("\neditor visits (returned to the menu):");
  for (int e = 1; e <= 7; ++e) std::printf(" %d: %d (%d);", e, visits[e], returned[e]);
  std::printf("\n");
}

// Cases the random runs found, kept as they were.
struct RegressionCase {
  const char* what;
  ImageKind kind;
  std::size_t size;  // for a truncated image
  std::vector<std::string> keys;
};

std::vector<std::uint8_t> RegressionImage(const RegressionCase& c) {
  std::mt19937_64 rng(1);
  if (c.kind == ImageKind::kTruncated) {
    std::vector<std::uint8_t> image = fixture::BuildSyntheticRom();
    image.resize(c.size);
    return image;
  }
  return MakeImage(c.kind, rng);
}

TEST(PropertyTest, FoundCasesStayFixed) {
  const std::vector<RegressionCase> cases{
      // A file cut short behind a good title was taken for the game, and the
      // first credit patch write past its end made it 912 KiB long.
      {"324 bytes with the Gold title, Quit at once", ImageKind::kTruncated, 324, {"Q"}},
      {"cut inside the starter bytes, starters written", ImageKind::kTruncated, 0x180106,
       {"4", "Y", "1", kEnter, "2", kEnter, "3", kEnter, "Y", "Q"}},
  };
  for (const RegressionCase& c : cases) {
    const RunReport report = RunChecked(RegressionImage(c), c.keys, kPollLimit);
    EXPECT_TRUE(report.failures.empty()) << c.what << "\n" << Describe(report);
  }
}

}  // namespace
}  // namespace gsedit::testing
