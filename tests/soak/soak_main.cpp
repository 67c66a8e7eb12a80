// The soak: the property runs' damaged images and key scripts at scale, in
// the sanitizer build, over every core. Each session is one whole checked run
// (tests/support/property_run.h) in a child process of its own, so a crash, a
// sanitizer report or a hang ends that session only and is reported with the
// seed and run that make it again. A session that passes leaves nothing; a
// finding leaves its log (the case, the broken properties or the sanitizer's
// report, the stack of a hang) in the findings folder.
//
// Session `run` of seed `seed` draws its image and keys as the property test
// draws its run `run` (the same generator, image kind `run` % 6), so a case
// found here goes into PropertyTest.FoundCasesStayFixed with its seed and run.
//
//   gsedit-soak [--sessions N] [--workers W] [--seed S] [--first F]
//               [--limit SECONDS] [--out DIR]
//   gsedit-soak --seed S --run N    one session again, in this process

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/property_run.h"
#include "support/synthetic_rom.h"

#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define GSEDIT_HAVE_SANITIZER_STACK 1
#endif

namespace gsedit::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// As the property test: far more polls than any script needs.
constexpr long kPollLimit = 200'000;

// How a session's process ends.
constexpr int kSessionPassed = 0;
constexpr int kSessionFailed = 1;  // broken properties, listed in its log
constexpr int kSessionHung = 3;    // its time limit ran out
// The parent's own limit on top of the session's alarm, for a session that
// blocks the alarm or hangs in its handler.
constexpr int kBackstopSeconds = 10;

struct Options {
  long sessions = 10'000;
  int workers = 0;  // 0: one per core
  std::optional<std::uint64_t> seed;
  long first = 0;
  std::optional<long> replay;
  int limit_seconds = 60;
  std::string out = "build/soak";
};

[[noreturn]] void Usage(const char* why) {
  if (why != nullptr) std::fprintf(stderr, "gsedit-soak: %s\n", why);
  std::fprintf(stderr,
               "usage: gsedit-soak [--sessions N] [--workers W] [--seed S] [--first F]\n"
               "                   [--limit SECONDS] [--out DIR]\n"
               "       gsedit-soak --seed S --run N\n");
  std::exit(2);
}

long long Number(const char* text, const char* option) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 0);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-') {
    Usage((std::string("not a number for ") + option + ": " + text).c_str());
  }
  return static_cast<long long>(value);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help") Usage(nullptr);
    if (i + 1 >= argc) Usage(("missing value for " + option).c_str());
    const char* value = argv[++i];
    if (option == "--sessions") {
      options.sessions = Number(value, "--sessions");
    } else if (option == "--workers") {
      options.workers = static_cast<int>(Number(value, "--workers"));
    } else if (option == "--seed") {
      options.seed = static_cast<std::uint64_t>(Number(value, "--seed"));
    } else if (option == "--first") {
      options.first = Number(value, "--first");
    } else if (option == "--run") {
      options.replay = Number(value, "--run");
    } else if (option == "--limit") {
      options.limit_seconds = static_cast<int>(Number(value, "--limit"));
    } else if (option == "--out") {
      options.out = value;
    } else {
      Usage(("unknown option " + option).c_str());
    }
  }
  if (options.replay && !options.seed) Usage("--run needs the --seed of the soak");
  if (options.limit_seconds < 1) Usage("--limit must be at least 1 second");
  if (options.first + options.sessions > 0x7FFFFFFF) Usage("too many sessions");
  return options;
}

// ---- One session ------------------------------------------------------------

// Runs session `run` of `seed`, printing the case before it starts (so a
// sanitizer's report follows the case it broke) and what went wrong. The
// last line, "stats ...", is what the parent counts.
int RunSession(std::uint64_t seed, int run, bool stats) {
  std::mt19937_64 rng = RunRandom(seed, run);
  const auto kind = static_cast<ImageKind>(run % kImageKinds);
  const std::vector<std::uint8_t> image = MakeImage(kind, rng);
  const std::vector<std::string> script = RandomScript(rng);
  std::printf("seed %llu run %d (%s, %zu bytes), keys %s\n", static_cast<unsigned long long>(seed),
              run, ImageKindName(kind), image.size(), ScriptSource(script).c_str());
  std::fflush(stdout);
  const RunReport report = RunChecked(image, script, kPollLimit);
  std::printf("%s\n", Describe(report).c_str());
  if (!stats) return report.failures.empty() ? kSessionPassed : kSessionFailed;
  std::printf("stats %zu", script.size());
  for (const VisitRecord& visit : report.visits) {
    std::printf(" %c%c%c", EditorKey(visit.editor), visit.returned ? 'r' : '-',
                visit.wrote ? 'w' : '-');
  }
  std::printf("\n");
  std::fflush(stdout);
  return report.failures.empty() ? kSessionPassed : kSessionFailed;
}

int g_limit_seconds = 0;

void OnAlarm(int) {
  char line[128];
  const int n =
      std::snprintf(line, sizeof line, "\nhang: the session ran past its limit of %d s, here:\n",
                    g_limit_seconds);
  (void)!write(2, line, static_cast<std::size_t>(n));
#ifdef GSEDIT_HAVE_SANITIZER_STACK
  __sanitizer_print_stack_trace();
#endif
  _exit(kSessionHung);
}

// ---- The parent ---------------------------------------------------------------

volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

enum class Finding { kNone, kProperty, kHang, kSanitizer, kCrash };

const char* FindingName(Finding finding) {
  switch (finding) {
    case Finding::kNone:
      return "passed";
    case Finding::kProperty:
      return "broken property";
    case Finding::kHang:
      return "hang";
    case Finding::kSanitizer:
      return "sanitizer report";
    case Finding::kCrash:
      return "crash";
  }
  return "?";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Finding Classify(int status, bool killed, const std::string& log) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                           "runtime error:", "UndefinedBehaviorSanitizer"}) {
    if (log.find(mark) != std::string::npos) return Finding::kSanitizer;
  }
  if (killed) return Finding::kHang;
  if (WIFEXITED(status)) {
    switch (WEXITSTATUS(status)) {
      case kSessionPassed:
        return Finding::kNone;
      case kSessionFailed:
        return Finding::kProperty;
      case kSessionHung:
        return Finding::kHang;
    }
  }
  return Finding::kCrash;
}

// The first line worth showing in the summary: the first broken property,
// the sanitizer's headline, or how the process ended.
std::string Headline(Finding finding, int status, const std::string& log) {
  std::istringstream lines(log);
  std::string line;
  std::getline(lines, line);  // the case
  while (std::getline(lines, line)) {
    const bool wanted =
        (finding == Finding::kProperty && line.rfind("  ", 0) == 0 &&
         line.rfind("  visits:", 0) != 0 && line.rfind("  polls:", 0) != 0) ||
        (finding == Finding::kSanitizer && (line.find("ERROR:") != std::string::npos ||
                                            line.find("runtime error:") != std::string::npos)) ||
        (finding == Finding::kHang && line.rfind("hang:", 0) == 0);
    if (finding == Finding::kHang && wanted) return line.substr(6);
    if (wanted) return line.substr(line.find_first_not_of(' '));
  }
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  return "ended";
}

struct Running {
  pid_t pid;
  int pidfd;
  int run;
  Clock::time_point start;
  bool killed = false;
};

struct Tally {
  long sessions = 0;
  std::array<long, kImageKinds> images{};
  std::array<long, 10> visits{}, returned{}, wrote{};  // by Editor: 8 trainers, 9 wild
  long keys = 0;
  double slowest = 0;
  int slowest_run = -1;
  std::map<Finding, long> findings;
  std::vector<std::string> lines;  // one per finding
};

void Count(Tally& tally, const std::string& log) {
  const std::size_t at = log.rfind("\nstats ");
  if (at == std::string::npos) return;
  std::istringstream stats(log.substr(at + 7));
  long keys = 0;
  stats >> keys;
  tally.keys += keys;
  for (std::string visit;
       stats >> visit && visit.size() == 3 &&
       ((visit[0] >= '1' && visit[0] <= '7') || visit[0] == 'C' || visit[0] == 'B');) {
    const auto editor = static_cast<std::size_t>(visit[0] == 'C'   ? 8
                                                 : visit[0] == 'B' ? 9
                                                                   : visit[0] - '0');
    ++tally.visits[editor];
    if (visit[1] == 'r') ++tally.returned[editor];
    if (visit[2] == 'w') ++tally.wrote[editor];
  }
}

std::string Replay(std::uint64_t seed, int run) {
  return "make soak SEED=" + std::to_string(seed) + " RUN=" + std::to_string(run);
}

// The folder the sessions' images go to: memory where there is some.
fs::path ScratchFolder() {
  std::string base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
  std::string pattern = base + "/gsedit-soak-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("gsedit-soak: mkdtemp");
    std::exit(2);
  }
  return pattern;
}

pid_t StartSession(std::uint64_t seed, int run, const fs::path& log, const fs::path& scratch,
                   int limit_seconds) {
  std::error_code ignored;
  fs::create_directory(scratch, ignored);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Ctrl+C is the parent's: it ends the sessions and still reports.
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_DFL);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || in < 0) _exit(kSessionFailed + 100);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  setenv("TMPDIR", scratch.c_str(), 1);
  g_limit_seconds = limit_seconds;
  signal(SIGALRM, OnAlarm);
  alarm(static_cast<unsigned>(limit_seconds));
  const int result = RunSession(seed, run, true);
  std::exit(result);  // the leak check runs at exit
}

int Soak(const Options& options) {
  const std::uint64_t seed =
      options.seed ? *options.seed : std::random_device{}() % 1'000'000'000ULL;
  const int workers = options.workers > 0
                          ? options.workers
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const fs::path findings = fs::path(options.out) / ("seed-" + std::to_string(seed));
  std::error_code error;
  fs::create_directories(findings, error);
  if (error) {
    std::fprintf(stderr, "gsedit-soak: cannot make %s: %s\n", findings.c_str(),
                 error.message().c_str());
    return 2;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(findings)) {
    if (entry.path().filename().string().rfind("run-", 0) == 0) fs::remove(entry.path(), error);
  }
  const fs::path scratch = ScratchFolder();

  // Built once here, so that no session builds the synthetic image's facts
  // and the walks' reference copy again.
  const std::vector<std::uint8_t> synthetic = fixture::BuildSyntheticRom();
  (void)EditorMask(Editor::kLearnset, synthetic);
  (void)EditorMask(Editor::kPokedex, synthetic);

  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  const long first = options.first, end = options.first + options.sessions;
  std::printf("soak: seed %llu, sessions %ld to %ld, %d workers, %d s a session; findings in %s\n",
              static_cast<unsigned long long>(seed), first, end - 1, workers, options.limit_seconds,
              findings.c_str());
  std::fflush(stdout);

  Tally tally;
  std::vector<Running> running;
  long next = first;
  long reported = 0;
  const Clock::time_point start = Clock::now();
  const auto backstop = std::chrono::seconds(options.limit_seconds + kBackstopSeconds);
  auto log_of = [&](int run) { return findings / ("run-" + std::to_string(run) + ".log"); };
  auto scratch_of = [&](int run) { return scratch / ("run-" + std::to_string(run)); };

  while (!g_interrupted && (next < end || !running.empty())) {
    while (!g_interrupted && next < end && static_cast<int>(running.size()) < workers) {
      const int run = static_cast<int>(next++);
      const pid_t pid =
          StartSession(seed, run, log_of(run), scratch_of(run), options.limit_seconds);
      if (pid < 0) {
        std::perror("gsedit-soak: fork");
        g_interrupted = 1;
        break;
      }
      const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
      if (pidfd < 0) {
        std::perror("gsedit-soak: pidfd_open");
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        g_interrupted = 1;
        break;
      }
      running.push_back({pid, pidfd, run, Clock::now()});
    }
    if (running.empty()) break;

    std::vector<pollfd> fds;
    Clock::time_point earliest = Clock::time_point::max();
    for (const Running& r : running) {
      fds.push_back({r.pidfd, POLLIN, 0});
      earliest = std::min(earliest, r.start + backstop);
    }
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(earliest - Clock::now());
    const int ready = poll(fds.data(), fds.size(),
                           static_cast<int>(std::clamp<long long>(wait.count(), 0, 1000)));
    if (ready < 0 && errno != EINTR) {
      std::perror("gsedit-soak: poll");
      break;
    }
    const Clock::time_point now = Clock::now();
    for (std::size_t i = 0; i < running.size();) {
      Running& r = running[i];
      if (!(fds[i].revents & POLLIN)) {
        if (now - r.start > backstop && !r.killed) {
          kill(r.pid, SIGKILL);
          r.killed = true;
        }
        ++i;
        continue;
      }
      int status = 0;
      waitpid(r.pid, &status, 0);
      close(r.pidfd);
      const double seconds = std::chrono::duration<double>(now - r.start).count();
      fs::remove_all(scratch_of(r.run), error);
      const fs::path log = log_of(r.run);
      std::string text = ReadText(log);
      if (r.killed) {
        const std::string killed = "\nhang: killed after " + std::to_string(backstop.count()) +
                                   " s (no stack: its own alarm did not end it)\n";
        text += killed;
        std::ofstream(log, std::ios::app) << killed;
      }
      Count(tally, text);
      ++tally.sessions;
      ++tally.images[static_cast<std::size_t>(r.run % kImageKinds)];
      if (seconds > tally.slowest) tally.slowest = seconds, tally.slowest_run = r.run;
      const Finding finding = Classify(status, r.killed, text);
      if (finding == Finding::kNone) {
        fs::remove(log, error);
      } else {
        ++tally.findings[finding];
        const std::string line = std::string(FindingName(finding)) + ", run " +
                                 std::to_string(r.run) + ": " + Headline(finding, status, text) +
                                 "\n    " + Replay(seed, r.run) + "   (log: " + log.string() + ")";
        tally.lines.push_back(line);
        std::printf("%s\n", line.c_str());
      }
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const long done = tally.sessions;
    if (done - reported >= std::max(1L, options.sessions / 20)) {
      reported = done;
      std::printf("  %ld of %ld sessions, %zu findings, %.0f s\n", done, options.sessions,
                  tally.lines.size(), std::chrono::duration<double>(Clock::now() - start).count());
      std::fflush(stdout);
    }
  }
  if (g_interrupted) {
    for (Running& r : running) {
      kill(r.pid, SIGKILL);
      waitpid(r.pid, nullptr, 0);
      close(r.pidfd);
      fs::remove(log_of(r.run), error);
    }
  }
  fs::remove_all(scratch, error);

  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  std::ostringstream summary;
  summary << (g_interrupted ? "soak interrupted" : "soak done") << ": seed " << seed << ", "
          << tally.sessions << " sessions (from run " << first << "), " << workers << " workers, "
          << static_cast<long>(wall) << " s wall time, " << tally.keys << " keys; slowest session "
          << std::fixed;
  summary.precision(2);
  summary << tally.slowest << " s (" << Replay(seed, tally.slowest_run) << ")\n  images:";
  for (int k = 0; k < kImageKinds; ++k)
    summary << " " << ImageKindName(static_cast<ImageKind>(k)) << " " << tally.images[k] << ";";
  summary << "\n  editor visits (returned to the menu, wrote):";
  for (int e = 1; e <= 9; ++e)
    summary << " " << EditorKey(static_cast<Editor>(e)) << ": " << tally.visits[e] << " ("
            << tally.returned[e] << ", " << tally.wrote[e] << ");";
  summary << "\n  findings: " << tally.lines.size();
  for (const auto& [finding, count] : tally.findings)
    summary << "; " << FindingName(finding) << " " << count;
  summary << "\n";
  for (const std::string& line : tally.lines) summary << "  " << line << "\n";
  std::printf("%s", summary.str().c_str());
  std::ofstream(findings / "summary.txt") << summary.str();
  if (g_interrupted) return 130;
  return tally.lines.empty() ? 0 : 1;
}

}  // namespace
}  // namespace gsedit::testing

int main(int argc, char** argv) {
  using namespace gsedit::testing;
  const Options options = ParseOptions(argc, argv);
  if (options.replay) {
    // In this process and in the foreground: a sanitizer's report, or the
    // hang, shows where it happens (under a debugger too).
    const int status = RunSession(*options.seed, static_cast<int>(*options.replay), false);
    std::printf("%s\n", status == kSessionPassed ? "passed" : "failed");
    return status;
  }
  return Soak(options);
}
