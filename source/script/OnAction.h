#pragma once
// On-actions: named hooks at which the data files may react to something
// that just happened (a new ruler, a won battle, a policy slider moved...).
// Each hook holds a weighted list of event ids; firing a hook draws one entry
// by weight from the game's synchronised stream.
//
// The database holds every list in the order added and finds a name's list
// added last. Two sources add lists: each policy slider adds its
// "on_<slider>_left" and "on_<slider>_right" lists when it is built, and the
// on-action file adds one list per top-level entry:
//   <hook name> = { <weight> = <event id> ... }
//
// A weight of 0 or below is never drawn and is left out with a log line; so
// is an entry that would carry the total past the largest 32-bit value.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/HashTable.h"

class CEvent;
class CEventScope;
class CReader;
class CCountryTag;

struct SOnActionEntry {
    int32_t eventId = 0;
    int32_t weight = 0;
};

class COnActionList {
public:
    explicit COnActionList(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    int32_t GetTotalWeight() const { return m_totalWeight; }
    const std::vector<SOnActionEntry>& GetEntries() const { return m_entries; }

    // Appends an entry and adds its weight to the total; false (nothing
    // added) for a weight of 0 or below or one that would carry the total
    // past 2^31-1.
    bool AddEntry(int32_t weight, int32_t eventId);

    // Reads `<weight> = <event id>` entries (leading integers of the texts)
    // up to and including the block's closing brace.
    void ReadEntries(CReader& reader);

    // One weighted draw: nothing (and no number drawn) when the total weight
    // is 0; otherwise a number from the game's stream (caller id 32) modulo
    // the total, walked down the entries until it turns negative.
    const SOnActionEntry* PickEntry() const;
    // The same walk for a given number, already reduced below the total.
    const SOnActionEntry* PickEntry(int32_t remainder) const;
    // The drawn entry's event (null when nothing is drawn or no event has
    // the entry's id).
    CEvent* PickEvent() const;

    // The tooltip of the list's chances: a heading (ON_ACTION_CHANCE), then
    // per entry "§Y<share>§W% - <event title>" (NOTHING_OA for an id no
    // event has), the share truncated to thousandths of a percent and shown
    // with two decimals; empty for a total weight of 0.
    std::string GetChanceText(const CCountryTag& tag) const;

private:
    int32_t m_totalWeight = 0;
    std::string m_name;
    std::vector<SOnActionEntry> m_entries;
};

class COnActionDatabase {
public:
    COnActionDatabase();
    ~COnActionDatabase();
    COnActionDatabase(const COnActionDatabase&) = delete;
    COnActionDatabase& operator=(const COnActionDatabase&) = delete;

    // Takes the list into the database's keeping; no check for an existing
    // name (the list added last is the one found).
    COnActionList* Add(std::unique_ptr<COnActionList> list);
    // The list of that exact name added last, or null.
    COnActionList* Find(std::string_view name) const;

    const std::vector<COnActionList*>& GetEntries() const { return m_entries; }
    size_t GetCount() const { return m_entries.size(); }

    // The hook: the list of that name draws an event, which fires in the
    // scope when its trigger holds there. Nothing is drawn for an unknown
    // hook or a list of total weight 0; no other entry is tried. Answers the
    // entry drawn, its event fired or not (null for none).
    const SOnActionEntry* Fire(std::string_view name, CEventScope& scope) const;

    // Reads a whole on-action file, one list per top-level entry, then logs
    // every list of the database (Setup channel):
    //   "ActionList #<i> tag = <name> entries = <count>"
    void Load(CReader& reader);

private:
    struct SIndexEntry {
        std::string name;
        COnActionList* list;
    };
    CHashTable<SIndexEntry> m_index;
    std::vector<COnActionList*> m_entries;
    std::vector<std::unique_ptr<COnActionList>> m_owned;
};

// Fires a hook up to its draw: the list of that name, then one weighted
// pick. Null, and no number drawn, for an unknown hook or a total weight of 0.
const SOnActionEntry* PickOnAction(std::string_view name);

// The database, created empty on first use.
COnActionDatabase& GetOnActionDatabase();
// Frees the database and every list in it (at shutdown; tests between cases).
void DestroyOnActionDatabase();
