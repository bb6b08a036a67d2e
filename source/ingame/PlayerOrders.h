#pragma once
// A player's orders file (kt7game --headless and kt7sim, --orders FILE):
// commands in their text form, each with the game day to post it on, posted
// through the game's session as a player's screen would post them.
//
// The file is a data file (code page 1252): each top-level entry is a date
// (year.month.day) whose block holds commands as a save's command list holds
// them, in order:
//
//     # the first day of the run
//     1444.11.11 = {
//         increase_game_speed = { }
//     }
//     1445.3.1 = {
//         pausegame = { name = "MrHuman" pause = yes forced = yes }
//         daily_tick = { machine = 1 }
//     }
//
// A day's commands are posted once that day has been settled (its tick and
// its opponents done), so they execute before the next day's tick; those of
// the start date or earlier are posted as the game starts. An entry whose key
// is not a date, a date without a block and a command type the registry does
// not know are logged and passed over whole; the entries after them still
// count.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "rules/KT7Date.h"

class CCommand;
class CReader;

// year.month.day, each a whole number (the year may carry a sign).
bool IsOrderDateText(const std::string& text);

struct SPlayerOrder {
    CKT7Date date;
    std::unique_ptr<CCommand> command;
};

// The orders in file order (the registry must hold the game's commands).
// False, with the reason in `error`, when the file cannot be opened; what
// was passed over is counted in `skipped` (may be null).
bool ReadPlayerOrders(const std::string& file, std::vector<SPlayerOrder>& orders, std::string& error,
                          size_t* skipped = nullptr);
// The same from a reader (the tests read from memory); the count of entries
// or commands passed over.
size_t ReadPlayerOrderEntries(CReader& reader, std::vector<SPlayerOrder>& orders);

// The orders still to post, by date: Take hands out, in file order, every
// order due on or before the date that has not been handed out yet.
class CPlayerOrderQueue {
public:
    CPlayerOrderQueue() = default;
    explicit CPlayerOrderQueue(std::vector<SPlayerOrder> orders);
    std::vector<std::unique_ptr<CCommand>> Take(const CKT7Date& today);
    size_t GetPendingCount() const { return m_orders.size() - m_taken; }

private:
    std::vector<SPlayerOrder> m_orders;
    std::vector<bool> m_given;
    size_t m_taken = 0;
};
