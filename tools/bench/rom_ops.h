#pragma once
// The ROM operations that are timed, each run through the program's own
// code: the editors' screens driven by scripted keys, or their data
// functions. Every operation works on its own copy of the image.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gsedit::bench {

// Called once per timed iteration; false ends the run.
using KeepRunning = std::function<bool()>;

struct OpInput {
  std::string work_dir;  // a folder on the build folder's file system
  const std::vector<std::uint8_t>* image = nullptr;
  std::string folder;  // for the file selector
};

struct RomOp {
  std::string name;
  bool needs_image = true;  // else it runs on a folder
  bool has_budget = true;
  // The budget holds for the CPU time: the operation waits for the disk
  // by design (a whole run syncs the file at each of its menu entries).
  bool budget_on_cpu = false;
  // It syncs the file: the light check, run on machines whose disks nobody
  // chose, holds its budget on the CPU time.
  bool syncs = false;
  std::function<void(const OpInput&, const KeepRunning&)> run;
  // Seconds per operation on the 2 MiB image; 0: the ROM operations' own.
  double budget = 0;
};

const std::vector<RomOp>& RomOps();

// A folder holding `files` files; long names share one prefix when asked,
// as a folder of hacks of one game does.
std::string MakeFolder(const std::string& parent, int files, bool long_names);

// A fresh folder under `parent`; RemoveTree deletes it again.
std::string MakeTempDir(const std::string& parent, const std::string& stem);
void RemoveTree(const std::string& path);

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace gsedit::bench
