/*
 * Turns a QR matrix into text lines, taking two module rows at a time so that one character shows
 * an upper and a lower module.
 */
#include "TerminalQr.h"

namespace tarnwick::cli::TerminalQr {

namespace {

constexpr auto blackOnWhite = "\x1b[38;5;16;48;5;231m";
constexpr auto reset = "\x1b[0m";
constexpr auto upperHalf = "\u2580";
constexpr auto lowerHalf = "\u2584";
constexpr auto fullBlock = "\u2588";

} // namespace

std::vector<std::string> lines(const QrMatrix& matrix, bool colours) {
    std::vector<std::string> out;
    const int first = -quietZone;
    const int end = matrix.width + quietZone; // one past the last module, quiet zone included
    for (int y = first; y < end; y += 2) {
        std::string line = colours ? blackOnWhite : "";
        for (int x = first; x < end; ++x) {
            const bool top = matrix.isDark(x, y);
            // A width of 21 gives rows -4 to 24, 29 in all and so 15 lines; the last has no lower
            // row, and its bottom half counts as light.
            const bool bottom = y + 1 < end && matrix.isDark(x, y + 1);
            line += top ? (bottom ? fullBlock : upperHalf) : (bottom ? lowerHalf : " ");
        }
        if (colours) line += reset;
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace tarnwick::cli::TerminalQr
