#pragma once
// The developer console's words: the line's first word names one, the rest
// are its arguments, compared exactly and in this order:
//   window open NAME | close, reload FILE.gui, reloadinterface,
//   reloadfx map | EFFECT, event ID [TARGET], tag TAG, die TAG,
//   kill_advisor TAG, view_ai, view TAG, tech TAG, native ID, pirate ID,
//   cash, stability, prestige, spy, diplomat, missionary, merchant,
//   colonist, fow ID, discover ID, undiscover ID, revolt [TYPE] ID,
//   invest TABLE [AMOUNT], morehumans N, crash, fullscreen.
// The words that change the game post a console_cheat command for the
// player's country (tag posts set_controller, morehumans addplayer) and
// reply as they post it; the rest act on this machine alone (the fog of a
// province, the opponents' display, the reports, the interface and effect
// reloads, the window mode).
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"

class CConsole;

// Runs the first word of the table that equals words[0] exactly; an
// unknown word does nothing.
void RunConsoleWords(CConsole& console, const std::vector<std::string>& words);

// The console words in the order they are compared.
const std::vector<std::string>& GetConsoleWords();

// The most players one morehumans adds.
constexpr int32_t kMaxConsoleHumans = 100;

// --- the research report (tech) ------------------------------------------------------------------------------
// The years since the game's start year, in thousandths: the whole years
// plus (month - 1) / 12 for the zero-based month (January gives -0.083).
CFixedPoint GetConsoleTechElapsed(int32_t year, int32_t startYear, int32_t month);

// One technology table as a country stands in it.
struct SConsoleTechTable {
    std::string name;
    // The average year of each level.
    std::vector<int32_t> years;
    int32_t level = 0;
    CFixedPoint investment;
    // The cost of the country's next level (0 at the last).
    CFixedPoint nextCost;
};

// The report's line of the table for a group of the start level and
// modifier: "NAME (EXPECTED) > ACTUAL = COLOUR PERCENT§Y%", the percent
// green above 99.000, red below 75.000, else yellow. Empty for a table
// without levels.
std::string FormatConsoleTechLine(const SConsoleTechTable& table, int32_t startLevel, CFixedPoint modifier,
                                  CFixedPoint elapsed);
