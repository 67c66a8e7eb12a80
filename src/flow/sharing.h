#pragma once
// What --backup and --patch do around a run: the bytes as opened, the copy
// beside the file before its first write, the patch when the run ends.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "flow/program.h"
#include "rom/patch_format.h"
#include "rom/rom_file.h"

namespace gsedit {

// Copies the bytes beside the file as NAME.YYYYMMDD-HHMMSS.bak (local time;
// -1, -2 ... before .bak when that name is taken), never over a file, synced
// with its folder. Returns the copy's name. Throws RomError with the reason,
// leaving no partial copy.
std::string MakeBackup(const std::string& rom_name, const std::vector<std::uint8_t>& bytes,
                       std::time_t now);

// Writes the bytes as the file `path` through a temporary name in its folder
// and a rename, synced, so the file is whole or absent. Throws RomError.
void WriteFileWhole(const std::string& path, const std::vector<std::uint8_t>& bytes);

class RunSharing {
 public:
  // Checks the patch's folder before anything is opened (it must exist and
  // take files). Throws ProgramExit.
  explicit RunSharing(const ProgramOptions& options);

  // The file was opened: keeps its bytes for the backup and the patch.
  void Opened(const RomFile& rom);
  // The run is about to write for the first time: makes the backup, once.
  // Throws RomError when it cannot (nothing is written then).
  void BeforeFirstWrite(const RomFile& rom);
  // The run ended with `status`: writes the patch if a file was opened.
  // Returns the lines to print after the run (the backup's name, the patch
  // written, or why it could not be), and sets `status` to a failure when
  // the patch could not be written.
  std::string Finish(const RomFile& rom, int& status);

 private:
  bool backup_ = false;
  std::optional<std::string> patch_path_;  // absolute: the selector changes folders
  PatchFormat patch_format_ = PatchFormat::kBps;
  bool opened_ = false;
  std::vector<std::uint8_t> as_opened_;
  std::optional<std::string> backup_name_;
};

}  // namespace gsedit
