#pragma once
// The papacy's college of cardinals, each coming from a province of a papal
// faith and voting for the country that controls it; the curia's controller
// the votes choose; the running crusade and the last excommunication. Every
// day cardinals die and successors are drawn from the papal provinces, and
// the curia passes to whoever holds most votes. The game state holds one and
// writes it under "papacy".
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "data/ReferenceObject.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CProvince;
class CReader;
class CWriter;

class CCardinal : public CReferenceObject {
public:
    static constexpr int32_t kIdType = 42;
    // The most changes a saved cardinal may count.
    static constexpr int32_t kMaxSavedChanges = 10000;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The province the cardinal comes from (not owned); null when none.
    CProvince* GetLocation() const { return m_location; }
    void SetLocation(CProvince* province) { m_location = province; }
    const CCountryTag& GetController() const { return m_controller; }
    // A cardinal that had a real controller counts one more change, even
    // when the new controller is the same; then the tag is stored.
    void SetController(const CCountryTag& tag);
    // The tag stored without counting a change (a country taking a new tag
    // keeps its cardinals).
    void RenameController(const CCountryTag& tag) { m_controller = tag; }
    int32_t GetChanges() const { return m_changes; }
    const CKT7Date& GetLastBribe() const { return m_lastBribe; }
    void SetLastBribe(const CKT7Date& date) { m_lastBribe = date; }
    // Today is after the last bribe moved on by diplomacy value 8 whole
    // months.
    bool IsBribeReady() const;
    // What the briber pays: diplomacy value 3, less value 4 when the briber
    // owns the cardinal's province, plus value 5 per change; scaled by the
    // briber's missionary_cost, and a twenty-fifth when the controller's
    // faith has no papacy.
    CFixedPoint GetBribeCost(const CCountryTag& briber) const;
    // The percent chance of a bribe, 1 .. 95: skills, standing, culture and
    // faith of briber and controller, each term a whole number of its own.
    int32_t GetBribeChance(const CCountryTag& briber) const;
    // The cardinal is another's and the briber's treasury covers the cost.
    bool CanBeBribedBy(const CCountryTag& briber) const;

    // name, location (province id), badboy (only when changed), controller,
    // last_bribe, then the id block.
    void WriteMembers(CWriter& writer) const override;
    // The keys above; any other goes to the id reader. The id is not
    // registered here: the papacy checks it first.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The province id a save gave, whether or not the map has it.
    int32_t GetSavedLocation() const { return m_savedLocation; }

private:
    std::string m_name;
    CProvince* m_location = nullptr;
    CCountryTag m_controller;
    int32_t m_changes = 0;
    CKT7Date m_lastBribe;
    int32_t m_savedLocation = 0;
};

class CPapacy : public CPersistent {
public:
    using CardinalList = std::list<std::unique_ptr<CCardinal>>;

    CPapacy();
    ~CPapacy() override;
    CPapacy(const CPapacy&) = delete;
    CPapacy& operator=(const CPapacy&) = delete;

    const CardinalList& GetCardinals() const { return m_cardinals; }
    int32_t CountCardinalsOf(const CCountryTag& tag) const;
    const CCountryTag& GetController() const { return m_controller; }
    // Stored as it is: no message, no modifier rebuilt (a set-up's or a
    // test's own choice).
    void SetController(const CCountryTag& tag) { m_controller = tag; }
    const CCountryTag& GetCrusadeTarget() const { return m_crusadeTarget; }
    const CKT7Date& GetCrusadeStart() const { return m_crusadeStart; }
    // The target from today.
    void StartCrusade(const CCountryTag& tag);
    const CKT7Date& GetLastExcommunication() const { return m_lastExcommunication; }
    void SetLastExcommunication(const CKT7Date& date) { m_lastExcommunication = date; }
    // Today is after the last excommunication moved on by diplomacy value 9
    // whole months.
    bool IsExcommunicationReady() const;

    // A cardinal of the country from no province, with the next cardinal
    // number (a set-up's or a test's).
    CCardinal& AddCardinal(const CCountryTag& controller);
    // Draws a papal province (caller 24) and seats a cardinal from it at the
    // end of the list; false when no province qualifies.
    bool CreateCardinal();
    // The current controller counts 0.250, each cardinal 1.000 for its
    // controller; the first strictly best country in table order that is not
    // excommunicated wins, else the controller stays.
    CCountryTag DetermineController() const;
    // A new controller is stored and announced, and the modifiers and
    // manpower of the old and then the new one are recomputed.
    void UpdateController();
    // The crusade's end; an empty college is filled; else cardinals die as
    // successors are found and the curia follows the votes.
    void DailyUpdate();

    // Every cardinal of the country passes to "PAP" (one change each); when
    // the country held the curia, the curia's controller is chosen anew.
    void GiveUpCardinals(const CCountryTag& tag);
    // The annexed country's cardinals pass to the heir when the heir's faith
    // has the papacy, else to "PAP"; the curia is chosen anew after each.
    void PassCardinals(const CCountryTag& annexed, const CCountryTag& heir);
    // Two countries swap tags: the cardinals, the curia and the crusade
    // follow their countries, no change counted.
    void FollowTagChange(const CCountryTag& from, const CCountryTag& to);

    // Both tags "---", both dates the default date, every cardinal deleted.
    void Reset();

    // controller, crusade_target, crusade_start, last_excom, one "cardinal"
    // block each.
    void WriteMembers(CWriter& writer) const override;
    // Reads the block; a cardinal numbered at or above nextCardinal is
    // dropped.
    void ReadSaved(CReader& reader, int32_t nextCardinal);
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    // A saved cardinal the game can take: its fault, or null.
    const char* CheckSavedCardinal(const CCardinal& cardinal) const;

    CardinalList m_cardinals;
    CCountryTag m_controller;
    CCountryTag m_crusadeTarget;
    CKT7Date m_crusadeStart;
    CKT7Date m_lastExcommunication;
    // While a save is read: the first number no saved cardinal may hold.
    int32_t m_readLimit = 0;
};

// The running game's papacy (the installed game state's; one made on first
// use while none is installed).
CPapacy& GetPapacy();
void DestroyPapacy();
