#pragma once
// Whole runs of the program on arbitrary images with arbitrary keys, checked
// against what the editors may write: each editor owns a few regions of the
// image, found here by walking the image the way the game data is laid out,
// independently of the editors' own code.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gsedit::testing {

// The editors: the menu's keys 1 to 7, then the trainers (key C), the attack
// data (key 9), the TM/HM list (key A), the wild Pokemon (key B) and the base
// stats (key 8).
enum class Editor {
  kNames = 1,
  kPokedex,
  kItems,
  kStarters,
  kLearnset,
  kTownMap,
  kEvolution,
  kTrainers,
  kAttackData,
  kTmHm,
  kWildMons,
  kBaseStats,
};

// The menu key of an editor: '1' to '7', 'C', '9', 'A', 'B', '8'.
char EditorKey(Editor editor);

// Offsets (0-based) one editor may change on this image: a mask as long as
// the image, or as the games' 2 MiB for an image cut short.
std::vector<bool> EditorMask(Editor editor, const std::vector<std::uint8_t>& image);

// One editor visit as the run went through it.
struct VisitRecord {
  Editor editor;
  bool returned = false;     // came back to the main menu
  bool answered_no = false;  // left by an N answer: must write nothing
  bool wrote = false;        // the file changed during the visit
};

struct RunReport {
  int status = -1;       // exit status, or -1 when the script ran out
  bool runaway = false;  // polled past the limit
  bool crashed = false;  // an exception other than the program's own exit escaped
  long polls = 0;
  bool warned = false;  // the unknown-title warning was shown
  bool reached_menu = false;
  std::vector<VisitRecord> visits;
  std::vector<std::string> failures;  // every broken property, in words
  std::string exit_message;
};

// Runs the program on the image with the keys and checks every property.
RunReport RunChecked(const std::vector<std::uint8_t>& image, const std::vector<std::string>& keys,
                     long poll_limit, const std::string& file_name = "rom.gbc");

// Drops the failures that contain one of the comma-separated texts (a known
// defect, while it is being mended, must not hide the next one).
void DropKnownFailures(RunReport& report, const char* known);

// Random key scripts: "Y" and a key for the unknown-title warning, then
// visits of random editors, each with keys fitting its screens and, mostly, a
// way back to the main menu.
std::vector<std::string> RandomScript(std::mt19937_64& rng);

// A run's failures, its editor visits, polls and status, as the reports print them.
std::string Describe(const RunReport& report);

// Run `run` of seed `seed` draws its image and keys from a generator of its
// own, so one run can be made again alone (the property test and the soak).
std::mt19937_64 RunRandom(std::uint64_t seed, int run);

// The image kinds the property runs over.
enum class ImageKind { kRandomBytes, kDamagedSynthetic, kTruncated, kAllZero, kAll50, kAllFF };
inline constexpr int kImageKinds = 6;
const char* ImageKindName(ImageKind kind);
std::vector<std::uint8_t> MakeImage(ImageKind kind, std::mt19937_64& rng);

// A key script as C++ source, for a failure message and a regression case.
std::string ScriptSource(const std::vector<std::string>& keys);

// Reads a whole file quickly (the images are 2 MiB and read many times).
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

}  // namespace gsedit::testing
