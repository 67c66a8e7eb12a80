#include "flow/opening.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "console/file_name_display.h"
#include "rom/identify.h"
#include "rom/layout.h"

namespace gsedit {
namespace {

// Shown for a host error that fits no row of the table.
constexpr int kOtherErrorCode = 99;

// A device, pipe or socket: refused before it is opened (opening a device can
// act on it).
constexpr int kNotAFileCode = 75;  // path or file access error

bool IsOtherThanFileOrFolder(mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int OpenErrorCode(int host_error) {
  switch (host_error) {
    case ENOENT:
      return 53;  // file not found
    case EACCES:
    case EPERM:
      return 70;  // permission denied
    case ENOTDIR:
      return 76;  // path not found
    case EISDIR:
      return 75;  // path or file access error
    case ENAMETOOLONG:
      return 64;  // bad file name
    case EMFILE:
    case ENFILE:
      return 67;  // too many files open
    case EIO:
      return 57;  // device input/output error
    case ENXIO:
    case ENODEV:
      return 68;  // device unavailable
    default:
      return kOtherErrorCode;
  }
}

TestOpenResult TestOpen(const std::string& name) {
  if (name.empty()) return {64, ENOENT};
  if (struct stat named{};
      ::stat(name.c_str(), &named) == 0 && IsOtherThanFileOrFolder(named.st_mode)) {
    return {kNotAFileCode, 0};
  }
  // O_NONBLOCK: a named pipe must not hang the program waiting for a writer.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    return {OpenErrorCode(error), error};
  }
  int error = 0;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;  // Linux opens a directory for reading
  } else if (IsOtherThanFileOrFolder(info.st_mode)) {
    ::close(fd);  // replaced by one since the look at the name
    return {kNotAFileCode, 0};
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return {error == 0 ? 0 : OpenErrorCode(error), error};
}

void ShowOpenError(Console& console, const std::string& name, int code) {
  console.ClearScreen();
  console.PrintLine("Warning!");
  console.PrintLine();
  console.PrintText("Error opening file: ");
  console.PrintLine(FileNameForDisplay(name));
  console.PrintLine("Program terminated");
  console.PrintText("The error code was");
  console.PrintNumber(code);
  console.PrintLine();
  console.PrintLine("If problems persist, sorry");
  console.PrintLine("Help: man gsedit (the error codes are listed there) or gsedit --help");
}

std::optional<GameVersion> IdentifyRom(Console& console, const RomFile& rom) {
  const GameVersion version =
      IdentifyImage(rom.ReadAt(kTitleOffset, kHeaderLength), rom.size()).version;
  if (version != GameVersion::kUnknown) return version;

  console.ClearScreen();
  console.PrintLine("That is not a valid Pokemon Gold or Silver rom.");
  console.PrintLine();
  console.PrintLine("Continue anyway? (Y/N)");
  char answer;
  do {
    answer = Upper(console.WaitKey());
  } while (answer != 'Y' && answer != 'N');
  if (answer == 'N') {
    console.ClearScreen();
    return std::nullopt;
  }
  console.SetColor(4);
  console.PrintText("WARNING: ");
  console.SetColor(7);
  console.PrintLine("this may corrupt your game file.");
  console.PrintLine();
  console.PrintLine("press any key");
  console.WaitKey();
  return GameVersion::kUnknown;
}

std::string VersionText(GameVersion version) {
  if (version == GameVersion::kUnknown) return "UNKNOWN";
  return "Pok\x82mon " + std::string(GameVersionName(version));
}

}  // namespace gsedit
