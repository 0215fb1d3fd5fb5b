#pragma once
#include <iosfwd>
#include <string>

#include "app/LaunchOptions.hpp"

// --export-progress, --import-progress CODE and --undo-import: the transfer
// code from the command line, over the installed preference store, without
// starting the game. The string table must be loaded (the refusals are Farsi
// sentences for the player). Returns the process's exit code.
int RunTransferCommand(const LaunchOptions& options, std::istream& in, std::ostream& out, std::ostream& err);
