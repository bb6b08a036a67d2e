#pragma once
// Combats: one fight in one province between two sides, a land battle, a
// naval battle or a siege. The combat manager owns every combat through a
// shared pointer; sides, units and provinces keep weak ones, so a combat
// that ended reads as none everywhere at once.
//
// Saved by the manager under the combat's type keyword: location, phase,
// day, duration, the attacker's and the defender's blocks and the terrain
// (when there is one); a siege adds morale, breach, total, result and
// assault. A side writes its dice, one unit id block per unit, its losses
// and its start numbers above 0 by category; a naval side its positioning,
// a land side its front and back rows (slot = id block), reserves and
// retreat.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "military/UnitList.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CCombat;
class CLeader;
class CProvince;
class CSubUnit;
class CTerrain;
class CUnit;

// One line of a side's daily modifiers ("dice", "fire", "shock",
// "terrain", "crossing").
struct SCombatModifier {
    std::string name;
    int32_t value = 0;
};

// Combat kinds (CCombat::GetKind).
enum ECombatKind : int32_t {
    COMBAT_NONE = 0,
    COMBAT_LAND = 1,
    COMBAT_NAVAL = 2,
    COMBAT_SIEGE = 3,
};

// One side of a combat.
class CCombatant : public CPersistent {
public:
    static constexpr int32_t kCategoryCount = 7;

    explicit CCombatant(bool attacker) : m_attacker(attacker) {}
    ~CCombatant() override = default;
    CCombatant(const CCombatant&) = delete;
    CCombatant& operator=(const CCombatant&) = delete;

    virtual bool IsNaval() const { return false; }
    // Every subunit of the unit forgets its target; the unit and its owner
    // are appended (the owner once). Start numbers grow by kind.
    virtual void AddUnit(CUnit& unit);
    // The unit leaves the side; the countries are rebuilt from the units
    // left.
    virtual void RemoveUnit(CUnit& unit, bool keep);
    // The subunit leaves the rows and lists that hold it (land sides).
    virtual void RemoveSubUnit(const CSubUnit& subUnit);
    // The side's fighting of the day.
    virtual void DailyPhase(CCombatant& enemy, int32_t phase);
    // End tests (LandBattle.cpp).
    virtual bool IsBeaten() const;
    virtual CFixedPoint GetMorale() const;
    virtual bool IsBroken() const;
    virtual bool IsShaken() const;
    virtual bool HasFrontLine() const { return true; }
    // The side has units and every one of them would fight the unit.
    virtual bool WouldFightUnit(const CUnit& unit) const;
    // A land side's row slots (null outside 0 .. 30 or empty).
    virtual CSubUnit* GetFrontSlot(int32_t) const { return nullptr; }
    virtual CSubUnit* GetBackSlot(int32_t) const { return nullptr; }

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override {}

    bool IsAttacker() const { return m_attacker; }
    // The combat, alive for the length of the caller's use; null once the
    // manager let it go.
    std::shared_ptr<CCombat> GetCombat() const { return m_combat.lock(); }
    void SetCombat(std::weak_ptr<CCombat> combat) { m_combat = std::move(combat); }

    CUnitList& GetUnits() { return m_units; }
    const CUnitList& GetUnits() const { return m_units; }
    // The owners of the side's units, each once, in order of arrival.
    const std::vector<CCountryTag>& GetCountries() const { return m_countries; }
    void AddCountry(const CCountryTag& tag);
    // Cleared, then each unit's owner appended once.
    void RebuildCountries();

    int32_t GetDice() const { return m_dice; }
    void SetDice(int32_t dice) { m_dice = dice; }
    // A draw (caller 5), remainder by 10.
    void RollDice();

    CFixedPoint GetStartNumber(int32_t category) const;
    void AddStartNumber(int32_t category, CFixedPoint amount);
    CFixedPoint GetLosses() const { return m_losses; }
    void SetLosses(CFixedPoint losses) { m_losses = losses; }
    CFixedPoint GetCategoryLosses(int32_t category) const;
    void AddCategoryLosses(int32_t category, CFixedPoint amount);
    bool IsAnnihilated() const { return m_annihilated; }

    // The daily modifiers (LandBattle.cpp).
    const std::vector<SCombatModifier>& GetModifiers() const { return m_modifiers; }
    void BuildModifiers(int32_t phase, const CCombatant& enemy);
    // The sum of every entry but the dice.
    int32_t GetModifierTotal() const;

    // The leader of the first unit with a real one; null when none.
    CLeader* GetLeader() const;
    // Every unit leaves: links to this combat cleared, battle models
    // restored; the list empties.
    void ReleaseUnits();

    // Fighting (LandBattle.cpp).
    CSubUnit* FindTarget(const CCombatant& enemy, int32_t slot, int32_t reach) const;
    void Attack(CCombatant& enemy, CSubUnit& attacker, int32_t slot, int32_t modifierTotal,
                CFixedPoint damage, int32_t phase);
    // The day's pending damage applied; gives the day's loss.
    CFixedPoint ApplyLosses();
    void ShowLossText(CFixedPoint loss) const;
    // The beaten side's fate.
    void Annihilate();
    void DestroyUnits();
    void Retreat();
    // The side's rewards at the end of a battle; each gives the first
    // country's share.
    CFixedPoint GainTradition(CFixedPoint amount, int32_t kind);
    CFixedPoint GainPrestige(CFixedPoint amount, int32_t kind);
    CFixedPoint GainWarExhaustion(int32_t kind);

protected:
    // The combat's kind, COMBAT_NONE without a combat.
    int32_t GetCombatKind() const;
    // The units as their ids are read back; unknown ids are skipped.
    CUnit* ReadUnitReference(CReader& reader) const;

    std::vector<SCombatModifier> m_modifiers;
    bool m_attacker;
    std::weak_ptr<CCombat> m_combat;
    CUnitList m_units;
    int32_t m_dice = 0;
    std::vector<CCountryTag> m_countries;
    std::array<CFixedPoint, kCategoryCount> m_startNumber{};
    CFixedPoint m_losses{0};
    std::array<CFixedPoint, kCategoryCount> m_categoryLosses{};
    bool m_annihilated = false;
};

class CNavalCombatant : public CCombatant {
public:
    using CCombatant::CCombatant;
    bool IsNaval() const override { return true; }
    void AddUnit(CUnit& unit) override;
    CFixedPoint GetPositioning() const { return m_positioning; }
    void SetPositioning(CFixedPoint positioning) { m_positioning = positioning; }
    // The side's opening position (NavalBattle.cpp): the admiral's
    // manuever, the fleets' sail speed and a draw.
    void InitPositioning(const CCombatant& enemy);
    // Each ship keeps, aims or loses its target and fires (NavalBattle.cpp).
    void DailyPhase(CCombatant& enemy, int32_t phase) override;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CFixedPoint m_positioning{0};
};

class CLandCombatant : public CCombatant {
public:
    // Slots 0 .. 31; the 30 usable positions run centre out from slot 16.
    static constexpr int32_t kSlotCount = 32;
    static constexpr int32_t kPositionCount = 30;
    static constexpr int32_t kCentreSlot = 16;
    // The slot of position k (0 .. 29): 16, 15, 17, 14, 18 ... 30, 1.
    static int32_t SlotOfPosition(int32_t position);

    using CCombatant::CCombatant;
    void AddUnit(CUnit& unit) override;
    void RemoveUnit(CUnit& unit, bool keep) override;
    void RemoveSubUnit(const CSubUnit& subUnit) override;
    void DailyPhase(CCombatant& enemy, int32_t phase) override;
    bool IsBroken() const override;
    CFixedPoint GetMorale() const override;
    bool HasFrontLine() const override;
    CSubUnit* GetFrontSlot(int32_t slot) const override;
    CSubUnit* GetBackSlot(int32_t slot) const override;
    void SetFrontSlot(int32_t slot, CSubUnit* subUnit);
    void SetBackSlot(int32_t slot, CSubUnit* subUnit);
    const std::vector<CSubUnit*>& GetReserves() const { return m_reserves; }
    const std::vector<CSubUnit*>& GetRetreat() const { return m_retreat; }
    bool IsDeployed() const { return m_deployed; }

    // The first placement (LandBattle.cpp); once.
    void Deploy(const CCombatant& enemy);
    // The daily rearrangement before the side attacks.
    void Reinforce(const CCombatant& enemy);

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // In a siege rather than a battle.
    bool IsInSiege() const;

    std::array<CSubUnit*, kSlotCount> m_front{};
    std::array<CSubUnit*, kSlotCount> m_back{};
    std::vector<CSubUnit*> m_reserves;
    std::vector<CSubUnit*> m_retreat;
    bool m_deployed = false;
};

// The defending side of a siege: the fort and its garrison.
class CFortressCombatant : public CLandCombatant {
public:
    CFortressCombatant() : CLandCombatant(false) {}
    // The province's controller is at war with the unit's owner.
    bool WouldFightUnit(const CUnit& unit) const override;
};

// What the end of a battle handed out (EndBattle.cpp), kept for the
// battle's message: totals and losses in men (ships at sea) as the
// attacker and defender opened the battle, before the record is turned to
// the war's point of view; the amounts each side's first country received.
struct SBattleEndFigures {
    bool attackerWon = false;
    int32_t attackerTotal = 0;
    int32_t defenderTotal = 0;
    int32_t attackerLosses = 0;
    int32_t defenderLosses = 0;
    CFixedPoint attackerGain{0};
    CFixedPoint defenderGain{0};
    CFixedPoint attackerTradition{0};
    CFixedPoint defenderTradition{0};
    CFixedPoint attackerExhaustion{0};
    CFixedPoint defenderExhaustion{0};
    CFixedPoint attackerPrestige{0};
    CFixedPoint defenderPrestige{0};
};

// Ships taken at sea, as the naval battle's message lists them.
class CShip;

class CCombat : public CPersistent, public std::enable_shared_from_this<CCombat> {
public:
    CCombat();
    ~CCombat() override;
    CCombat(const CCombat&) = delete;
    CCombat& operator=(const CCombat&) = delete;

    // Binds the sides to the shared combat the manager lists (none when it
    // is not listed).
    virtual void Setup();
    // The type keyword id: "land_combat", "naval_combat", "siege_combat".
    virtual int32_t GetType() const = 0;
    virtual int32_t GetKind() const = 0;
    // Deploys or positions the sides, then tells the players.
    virtual void SendStartMessages();
    // The sides let their units go; the province forgets the combat.
    virtual void End();
    // One day; true when the combat is over.
    virtual bool DailyUpdate();
    // The province and a point in it: its terrain under the combat.
    virtual void SetLocation(CProvince* province);
    // A unit standing in the province asks to take part; true when added.
    virtual bool JoinUnit(CUnit& unit);

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Every unit of both sides and the province point back here again.
    void OnReadDone() override;

    CCombatant& GetAttacker() { return *m_attackerSide; }
    const CCombatant& GetAttacker() const { return *m_attackerSide; }
    CCombatant& GetDefender() { return *m_defenderSide; }
    const CCombatant& GetDefender() const { return *m_defenderSide; }
    CProvince* GetLocation() const { return m_location; }
    int32_t GetDay() const { return m_day; }
    void SetDay(int32_t day) { m_day = day; }
    // Daily steps taken.
    int32_t GetDuration() const { return m_duration; }
    void SetDuration(int32_t days) { m_duration = days; }
    // 1 the shock phase, 0 the fire phase.
    int32_t GetPhase() const { return m_phase; }
    void SetPhase(int32_t phase) { m_phase = phase; }
    const CTerrain* GetTerrain() const { return m_terrain; }
    void SetTerrain(const CTerrain* terrain) { m_terrain = terrain; }
    // The terrain's defender value, 0 without a terrain.
    int32_t GetTerrainDefender() const;
    bool HasEnded() const { return m_ended; }
    bool IsBattle() const { return GetKind() != COMBAT_SIEGE; }

    void AddAttackerUnit(CUnit& unit);
    void AddDefenderUnit(CUnit* unit);
    // The unit leaves; a side losing its last unit loses the battle.
    void RemoveUnit(CUnit& unit, bool keep);

    // "BATTLE_OF" or "SIEGE_OF", a blank and the province's name.
    std::string GetName() const;
    std::string GetPhaseName() const;
    // text: +1.50%, coloured by the sign of value x factor.
    static std::string FormatModifier(const std::string& text, CFixedPoint value, int32_t factor);
    bool IsStillValid() const;
    // Every war between the two sides was acted in today.
    void UpdateWarDates();

    // The battle's shared day (LandBattle.cpp).
    bool DailyBattleStep();
    bool CheckOverrun(int32_t ratio, bool onlyShaken);
    // The end of a battle (EndBattle.cpp): attackerLost when the attacking
    // side is the beaten one. Runs once.
    void EndBattle(bool attackerLost);

protected:
    // The start message of the type, about the two countries, its answer
    // the province's.
    void PostStartMessage(const char* key, const CCountryTag& first, const CCountryTag& second,
                          const std::string& defender) const;
    void PostBattleStartMessage() const;
    // Hooks the end of a battle leaves to the naval and message work.
    virtual void OnBattleEndMessage(bool attackerLost);

    std::unique_ptr<CCombatant> m_attackerSide;
    std::unique_ptr<CCombatant> m_defenderSide;
    CProvince* m_location = nullptr;
    int32_t m_day = -1;
    int32_t m_duration = 0;
    int32_t m_phase = 1;
    const CTerrain* m_terrain = nullptr;
    bool m_ended = false;

    // --- the end of a battle (EndBattle.cpp) ---
public:
    // Zero until the battle's end was settled; only the message reads it.
    const SBattleEndFigures& GetEndFigures() const { return m_endFigures; }

protected:
    SBattleEndFigures m_endFigures;

    // --- the end-of-battle messages (CombatMessages.cpp) ---
public:
    // The land battle's outcome told to the local player when his country
    // fought on either side; nothing otherwise.
    void PostLandEndMessage(bool attackerLost) const;
    // The naval battle's outcome, with the ships the winner took in the
    // order taken.
    void PostNavalEndMessage(bool attackerLost, const std::vector<const CShip*>& captured) const;

    // --- ship capture at the end of a naval battle (NavalBattle.cpp) ---
public:
    // The ships the winner took, in the order taken; filled by the end of a
    // naval battle for its message, empty again once the message was built.
    const std::vector<const CShip*>& GetCapturedShips() const { return m_capturedShips; }

protected:
    // The winner's first unit takes some of the loser's ships; the loser's
    // fleets then shed the regiments they can no longer carry.
    void CaptureShips(bool attackerLost);

    std::vector<const CShip*> m_capturedShips;
};

class CLandCombat : public CCombat {
public:
    CLandCombat();
    int32_t GetType() const override;
    int32_t GetKind() const override { return COMBAT_LAND; }
    void SendStartMessages() override;
    bool DailyUpdate() override { return DailyBattleStep(); }
};

class CNavalCombat : public CCombat {
public:
    CNavalCombat();
    int32_t GetType() const override;
    int32_t GetKind() const override { return COMBAT_NAVAL; }
    void SendStartMessages() override;
    // The battle's shared day (NavalBattle.cpp).
    bool DailyUpdate() override;
};

class CSiegeCombat : public CCombat {
public:
    CSiegeCombat();
    int32_t GetType() const override;
    int32_t GetKind() const override { return COMBAT_SIEGE; }
    void SendStartMessages() override;
    void End() override;
    bool DailyUpdate() override;
    void SetLocation(CProvince* province) override;
    bool JoinUnit(CUnit& unit) override;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // The besieging countries (the attacker's), in the order they joined.
    const std::vector<CCountryTag>& GetBesiegers() const { return GetAttacker().GetCountries(); }
    void AddBesieger(const CCountryTag& tag) { GetAttacker().AddCountry(tag); }
    // How far the siege has come (0 .. 14).
    int32_t GetResult() const { return m_result; }
    // Adds to the result, kept within 0 .. 14.
    void ChangeResult(int32_t delta) {
        const int64_t result = int64_t{m_result} + delta;
        m_result = static_cast<int32_t>(result < 0 ? 0 : result > kMaxResult ? kMaxResult : result);
    }
    static constexpr int32_t kMaxResult = 14;

    // An assault is under way: the besiegers storm the walls instead of
    // waiting them out, and get no rest to recover morale.
    bool IsAssault() const { return m_assault; }
    void SetAssault(bool assault);
    int32_t GetBreach() const { return m_breach; }
    int32_t GetTotal() const { return m_total; }
    CFixedPoint GetGarrisonMorale() const { return m_morale; }
    const CCountryTag& GetStartController() const { return m_startController; }

private:
    CKT7Date m_diceDate;
    int32_t m_breach = 0;
    int32_t m_result = 0;
    CFixedPoint m_morale{0};
    bool m_assault = false;
    std::string m_status;
    CCountryTag m_startController;
    int32_t m_total = 0;

    // --- the siege's end message (CombatMessages.cpp) ---
public:
    // A won siege told to the local player when his country besieged or
    // held the province when the siege began: byAssault when the walls
    // were stormed rather than given up. Reads the province's controller,
    // so it follows the province's change of hands.
    void PostSiegeEndMessage(bool byAssault) const;

    // --- the siege's day and the assault (SiegeBattle.cpp) ---
public:
    // The garrison's whole men.
    int32_t GetGarrisonMen() const;
    bool IsBreached() const { return m_breach > 0; }
    // The key of the siege's last event; empty until one happened.
    const std::string& GetStatus() const { return m_status; }
    // The besiegers' infantry's attack over the garrison's defence; the
    // largest value when the garrison has no defence at all.
    CFixedPoint GetAssaultOdds() const;
    void SetGarrisonMorale(CFixedPoint morale) { m_morale = morale; }
    void SetBreach(int32_t breach) { m_breach = breach; }

protected:
    // The message of a won siege (by storm or by the roll): the end
    // message's post.
    virtual void OnSiegeEndMessage(bool byAssault);

private:
    // Each answers true when the siege was won today; status takes the
    // day's event key.
    bool SiegeNormalDay(std::string& status);
    bool SiegeAssaultDay();
    void SettleWonSiege(bool byAssault);
    // + land morale / 3, at most the land morale of the controller.
    void RecoverGarrisonMorale();
};

// The casualty factor of a roll (land and sea battles and assaults): 0.010 .. 0.600 by
// roll + 2, the index held within the table.
CFixedPoint CombatCasualtyFactor(int32_t roll);

// The owners of the units, each once, in order: rebels by their faction's
// name; joined with ", " and, before the last, " AND ".
std::string FormatCountryNames(const CUnitList& units);
