#pragma once
// kt7sim's start from the world's history and the dump of what history
// sets. A new game is set up from the history files as the game sets one
// up (the database emptied, loaded and executed to the defines' start);
// --start DATE then moves it to another date as the set-up screen's date
// choice does, through the set-history-date command, and --via DATE first
// goes to that date and back, so the two ways can be compared.
#include <functional>
#include <memory>
#include <ostream>
#include <string>

class CCommand;

// Reads a --start or --via value into `date`; false, with the reason in
// `error`, for a text that is not year.month.day.
bool ReadSimulationHistoryDate(const std::string& value, std::string& date, std::string& error);

// The history applied to the new game at the defines' start date (the game
// date set to it, the game not yet entered), then, posted through `post`,
// the set-history-date commands to the via date and to the start date
// (empty: none, and the defines' start), then the history up to the date
// handed to the game.
void SetUpSimulationHistory(const std::string& start, const std::string& via,
                            const std::function<void(std::unique_ptr<CCommand>)>& post);

// The game's date, then what history sets (DumpWorldHistoryState): per land
// province its owner, controller, cores, culture, religion, goods, tax,
// manpower, city size, buildings and whether it is a centre of trade (the
// history's and the start's own); per country from index 1 its
// government, cultures, religion, capital, ruler and leaders; the relations,
// the wars and the empire.
void DumpSimulationHistory(std::ostream& out);
