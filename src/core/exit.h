#pragma once
// How the program ends: its exit statuses, and the exception that carries one
// (with the message to print) from anywhere up to main.

#include <string>

namespace gsedit {

// Ends the run from anywhere: unwinds to main, which closes the ROM and
// restores the terminal.
struct ProgramExit {
  int status = 0;
  std::string message;  // shown after the terminal is restored; may be empty
};

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;   // the error screen or a file failure
inline constexpr int kExitUsage = 2;     // bad command line
inline constexpr int kExitInternal = 3;  // a programming error
inline constexpr int kExitSignal = 128;  // plus the signal number

}  // namespace gsedit
