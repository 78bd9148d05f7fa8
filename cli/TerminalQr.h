#pragma once

#include "tarnwick/net/QrMatrix.h"

#include <string>
#include <vector>

// A QR code drawn in a terminal with Unicode half blocks: each character cell holds one module
// across and two down, which keeps the modules square in the usual cell shape.
namespace tarnwick::cli::TerminalQr {

// Light modules around the code, on every side.
constexpr int quietZone = 4;

// The code's lines, without line ends. With colours each line is drawn black on white from the
// fixed part of the 256-colour palette, which no terminal theme changes, and ends with a reset;
// without, the blocks are drawn in the terminal's own foreground colour.
std::vector<std::string> lines(const QrMatrix& matrix, bool colours);

} // namespace tarnwick::cli::TerminalQr
