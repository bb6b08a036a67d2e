#pragma once
// A war's history: its name, the countries that joined or left either side
// and the battles fought, date by date. It is read from a war's history file
// and from the "history" key of the war's save block, applied forwards and
// undone between two dates (the war's sides and name follow), and written
// back:
//
//   name="The War of the Kallor Succession"
//   add_attacker="VEL"
//   add_defender="KAL"
//   1500.5.1={
//       rem_defender="KAL"
//       battle={ name="Velmar Fields" location=3 result=yes attacker={ ... } defender={ ... } }
//   }
//
// Every entry read into a war's history, from a file or a save, also joins
// the combined war history (when one is installed), which lists the entries
// of all wars in date order so that one walk applies them all. The combined
// history only lists them: a war that goes takes its entries out of it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "history/DatedEntry.h"
#include "military/War.h"
#include "rules/CountryTag.h"

class CBattleResult;
class CReader;
class CWar;
class CWriter;

// A dated block of a war's history, and the base of every change.
class CWarHistoryEntry : public TDatedEntry<CWarHistoryEntry> {
public:
    explicit CWarHistoryEntry(CWar* war) : m_war(war) {}
    ~CWarHistoryEntry() override;

    // The war the entry belongs to; null for the combined war history.
    CWar* GetWar() const { return m_war; }
    // The keyword of the entry kind ("active_war") or of a change's key.
    virtual int32_t GetType() const;

    // The change reader: a change key makes a change for this entry. A key
    // no change has, and a side naming no country, are logged and their
    // whole value passed over; nothing is made for them.
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // Reads one change and adds it to this entry; the change, or null when
    // none was made.
    std::shared_ptr<CWarHistoryEntry> ReadChange(CReader& reader, int32_t keyId);

private:
    CWar* m_war;
};

// The history of one war (or, without a war, the combined war history).
class CWarHistory : public CWarHistoryEntry {
public:
    explicit CWarHistory(CWar* war) : CWarHistoryEntry(war) {}

    bool IsHistory() const override { return true; }

    void WriteMembers(CWriter& writer) const override { WriteHistoryMembers(writer); }
    // A date key opens a dated block; any other key is an undated change.
    // Either also joins the combined war history.
    void ReadToken(CReader& reader, int32_t keyId) override;
};

// A change: one key = value line; it never has children.
class CWarChange : public CWarHistoryEntry {
public:
    using CWarHistoryEntry::CWarHistoryEntry;
    bool IsChange() const override { return true; }
};

// "name": the war's name from this date on; undone, the name it had.
class CWarNameChange : public CWarChange {
public:
    CWarNameChange(CWar* war, std::string name) : CWarChange(war), m_name(std::move(name)) {}
    int32_t GetType() const override;
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
    std::string m_replaced;
};

// "add_attacker", "rem_attacker", "add_defender", "rem_defender": a country
// joins or leaves a side; undone, the opposite.
class CWarSideChange : public CWarChange {
public:
    CWarSideChange(CWar* war, int32_t key, const CCountryTag& tag) : CWarChange(war), m_key(key), m_tag(tag) {}
    int32_t GetType() const override { return m_key; }
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;
    const CCountryTag& GetTag() const { return m_tag; }

private:
    int32_t m_key;
    CCountryTag m_tag;
    // The last-war days before the change applied forwards, put back when it
    // is undone.
    std::vector<CWar::SLastWarDay> m_daysBefore;
};

// "battle": a battle of the war. The change owns the result; the war's
// battle list points at it. Applied forwards it changes nothing (the list is
// gathered from the history when a game starts or loads); undone it takes
// the result out of the war's list.
class CBattleResultChange : public CWarChange {
public:
    CBattleResultChange(CWar* war, std::unique_ptr<CBattleResult> result);
    ~CBattleResultChange() override;
    int32_t GetType() const override;
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;
    CBattleResult* GetResult() const { return m_result.get(); }

private:
    std::unique_ptr<CBattleResult> m_result;
};

// The combined war history the readers add every entry to; null: none (the
// entries are then only the wars' own). The history database installs its
// own; it is only watched from here, so it is none once its owner lets go.
void SetCombinedWarHistory(const std::shared_ptr<CWarHistory>& history);
CWarHistory* GetCombinedWarHistory();
// The combined history itself, for whoever installs another for a while and
// puts this one back after.
std::shared_ptr<CWarHistory> ShareCombinedWarHistory();
