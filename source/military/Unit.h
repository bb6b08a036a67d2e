#pragma once
// Armies and navies: a list of subunits (regiments or ships) with an owner,
// a name, a leader, the province it stands in and the path it walks.
// Countries own their units; provinces list the units standing in them
// (SetLocation keeps both sides in step); a unit and its leader point at
// each other (SetLeader keeps both sides in step); a fleet lists the armies
// it carries, which stay their country's.
//
// Saved under the country's army / navy keys: the id block, name, sponsor
// (only a privateer's), leader (its id block, only for a real one),
// previous (when set), movement_progress, arrow_state (when not 0), path
// (when moving), location, retreat and patrol (when set), one regiment /
// ship block per subunit, friend (when set); an army adds invasion, target
// and staging_province, a navy its carried armies as army blocks and at_sea.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "core/List.h"
#include "data/ReferenceObject.h"
#include "map/MapTypes.h"
#include "map/Selectable.h"
#include "rules/CountryTag.h"

class CAIAgent;
class CArmy;
class CCombat;
class CGraphicalMap;
class CKT7Date;
class CLeader;
class CMapObjectHandle;
class CMoveArrow;
class CNavy;
class CProvince;
class CSiegeCombat;
class CReader;
class CSubUnit;
class CUnitModel;
class CWriter;
struct STooltipData;

class CUnit : public CReferenceObject, public CSelectable {
public:
    CUnit();
    // Leaves its province and its leader; deletes its subunits.
    ~CUnit() override;
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    virtual bool IsArmy() const = 0;
    bool IsNavy() const { return !IsArmy(); }
    virtual CArmy* AsArmy() { return nullptr; }
    virtual CNavy* AsNavy() { return nullptr; }
    // An army carried by a navy is saved with that navy.
    virtual bool IsEmbarked() const { return false; }
    const CCountryTag& GetOwner() const { return m_owner; }
    // The subunits follow; a new country (not only a new tag at the same
    // index) gets the unit a model in its colours.
    void SetOwner(const CCountryTag& owner);
    std::string GetName() const override { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The name cut to at most n characters, "..." marking the cut; names
    // that fit, and any n of 2 or less, are given whole.
    std::string GetDisplayName(int32_t maxLength) const;

    // Leaves the old province's lists and enters the new one's (null: none),
    // at the end of them; the same province again changes nothing. With a
    // graphical map the model and shield follow. A fleet takes the armies
    // aboard along; stopping in a land province it puts them ashore there.
    void SetLocation(CProvince* province);
    CProvince* GetLocation() const { return m_location; }
    // The province empties its lists (reset, destroyed): the unit stands
    // nowhere, without calling back.
    void ForgetLocation(const CProvince* province) {
        if (m_location == province) m_location = nullptr;
        if (m_previous == province) m_previous = nullptr;
    }
    // The province it came from (null: none).
    CProvince* GetPreviousProvince() const { return m_previous; }
    void SetPreviousProvince(CProvince* province) { m_previous = province; }

    // The provinces still to enter, next first, by id.
    const std::vector<int32_t>& GetPath() const { return m_path; }
    void SetPath(std::vector<int32_t> path) { m_path = std::move(path); }
    // Forgets the path and the progress towards its next province; the
    // model idles where it stands, and a unit left idle in a province held
    // by its enemy is handed to the combat manager (UnitMovement.cpp).
    void StopMoving();
    bool IsMoving() const { return !m_path.empty(); }
    // The path's first and last provinces; null when not moving.
    CProvince* GetNextPathProvince() const;
    CProvince* GetPathDestination() const;
    CFixedPoint GetMovementProgress() const { return m_movementProgress; }
    void SetMovementProgress(CFixedPoint progress) { m_movementProgress = progress; }
    // The path arrow's animation state, kept while the arrow is hidden.
    int32_t GetArrowState() const { return m_arrowState; }
    void SetArrowState(int32_t state) { m_arrowState = state; }

    bool IsRetreating() const { return m_retreating; }
    // A retreat ends any patrol.
    void SetRetreating(bool retreating);
    bool IsPatrolling() const { return m_patrolling; }
    void SetPatrolling(bool patrolling) { m_patrolling = patrolling; }

    // The country the unit stands with: its units, and the provinces it
    // controls, are never hostile to this one. The empty tag for none.
    const CCountryTag& GetFriendTag() const { return m_friend; }
    void SetFriendTag(const CCountryTag& tag) { m_friend = tag; }

    // The leader in command: the null leader when none (never null).
    CLeader* GetLeader() const;
    // A real leader commands the unit.
    bool HasLeader() const { return m_leader != nullptr; }
    // The leader's kind fits (land leaders for armies, naval leaders for
    // fleets) and it commands no other unit.
    bool CanTakeLeader(const CLeader& leader) const;
    // The present leader is released (it commands no unit any more); a real
    // new one leaves the unit it commanded, which keeps the null leader, and
    // is bound to this one. Null or the null leader takes the leader away.
    void SetLeader(CLeader* leader);

    // Takes the subunit: it gets the unit's owner and a link to the unit.
    void AddSubUnit(std::unique_ptr<CSubUnit> subUnit);
    const CList<CSubUnit*>& GetSubUnits() const { return m_subUnits; }
    // Takes the subunit out of the unit and hands it over, without a link
    // to the unit (dropping it deletes it); null when it is not the unit's.
    std::unique_ptr<CSubUnit> RemoveSubUnit(CSubUnit* subUnit);
    int32_t GetSubUnitCount() const { return m_subUnits.GetCount(); }

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Registers under the id read (unless null) and stands at its location
    // again.
    void OnReadDone() override;

    // Totals over the subunits.
    // The strength of its subunits together (1.000 a full one).
    CFixedPoint GetTotalStrength() const;
    CFixedPoint GetCategoryStrength(int32_t category) const;
    int32_t CountSubUnitsOfCategory(int32_t category) const;
    // Ships of a navy (0 for an army).
    int32_t GetShipCount() const { return IsArmy() ? 0 : m_subUnits.GetCount(); }
    // The mean morale of its subunits (0 without subunits).
    CFixedPoint GetAverageMorale() const;
    // The share of its subunits that are mercenaries (0 without subunits).
    CFixedPoint GetMercenaryShare() const;
    // The mean sail speed of its subunits' types (0 without subunits).
    CFixedPoint GetAverageSailSpeed() const;
    // Strength its regiments lack (1.000 a whole regiment); 0 for a navy.
    virtual CFixedPoint GetMissingStrength() const { return CFixedPoint(0); }
    virtual CFixedPoint GetMissingStrengthWithoutMercenaries() const { return CFixedPoint(0); }
    // The sum of its subunits' combat values, those in the excluded list
    // left out (null or empty: none); 0 without subunits.
    CFixedPoint GetCombatValue(bool lowMoraleCurve, bool reduced,
                               const std::vector<CSubUnit*>* excluded = nullptr) const;
    // Every subunit (or every one of the category) takes its pending losses;
    // gives the men lost together.
    CFixedPoint ApplyPendingLosses();
    CFixedPoint ApplyPendingLossesOfCategory(int32_t category);
    // Subunits at strength 0 or less are deleted; regiments stay when told
    // to (a battle day keeps them, a sunk ship always goes).
    void RemoveDestroyedSubUnits(bool keepRegiments);

    // Standing where its owner lost access: it has to leave. Rebels,
    // natives and pirates are never stranded.
    bool IsStranded() const { return m_stranded; }
    void SetStranded(bool stranded);

    // Engagement tests (only read state).
    // The unit may besiege its location: standing still, not retreating,
    // more than 0.001 strength.
    bool CanSiege() const;
    // The two units, in one province, fight each other.
    bool WouldFight(const CUnit& other) const;
    // The owners are enemies, unless either stands with the other's owner.
    bool IsHostileTo(const CUnit& other) const;
    // The owner is an enemy of the province's controller, unless the unit
    // stands with it or the rebels holding it stand with the owner.
    bool IsHostileToController(const CProvince& province) const;
    // The unit blockades the province's port.
    bool CanBlockade(const CProvince& province) const;
    // The owner may operate in the province.
    bool MayOperateIn(const CProvince& province) const;

    // The battle and the siege it takes part in. The combat manager holds
    // them; the unit only keeps weak references, so one that ended reads as
    // none.
    std::shared_ptr<CCombat> GetBattle() const { return m_battle.lock(); }
    void SetBattle(const std::shared_ptr<CCombat>& battle) { m_battle = battle; }
    void ClearBattle() { m_battle.reset(); }
    bool IsInBattle() const { return !m_battle.expired(); }
    std::shared_ptr<CSiegeCombat> GetSiege() const { return m_siege.lock(); }
    void SetSiege(const std::shared_ptr<CSiegeCombat>& siege) { m_siege = siege; }
    void ClearSiege() { m_siege.reset(); }
    bool IsSieging() const { return !m_siege.expired(); }
    // In a battle whose other side still has countries taking part; a unit
    // its battle does not list counts as in one.
    bool IsInActiveBattle() const;
    // Takes orders: retreating, or in a battle of five days or more, or with
    // a subunit when in none.
    bool CanMove() const;

    // The country backing a privateer fleet; the empty tag for every other
    // unit.
    const CCountryTag& GetSponsor() const { return m_sponsor; }
    void SetSponsor(const CCountryTag& sponsor) { m_sponsor = sponsor; }

    // Subunits the computer opponents have earmarked for this unit (not
    // owned), in the order assigned.
    const std::vector<CSubUnit*>& GetAssignedSubUnits() const { return m_assigned; }
    void AssignSubUnit(CSubUnit& subUnit);
    void UnassignSubUnit(CSubUnit& subUnit);
    void AssignOwnSubUnits();
    // Empties the list; the subunits keep their links back.
    void ClearAssignments() { m_assigned.clear(); }
    CFixedPoint GetAssignedStrength() const;
    // The assigned subunit most in need of men and morale, the earlier one
    // on a tie; null when none (or all are skipped).
    CSubUnit* GetNeediestAssigned() const;
    CSubUnit* GetNeediestAssignedExcept(const std::vector<CSubUnit*>& skipped) const;
    // The same need over the unit's own subunits, the excluded left out.
    CSubUnit* GetNeediestSubUnit(const std::vector<CSubUnit*>& excluded) const;

    // The computer opponents' hold on the unit, on the authority only and
    // neither saved nor hashed: the agent holding it (null: none; an agent
    // clears it when it goes) and the copy of its subunit list the opponents
    // count from during their day.
    CAIAgent* GetAIAgent() const { return m_aiAgent; }
    void SetAIAgent(CAIAgent* agent) { m_aiAgent = agent; }
    // The copy is made at its first reading in the turn: nothing the
    // opponents order runs during their turns, so it is the list the turn
    // found, and a unit nobody reads costs no copy.
    const std::vector<CSubUnit*>& GetSubUnitSnapshot() const {
        if (m_subUnitSnapshotDue) CopySubUnitSnapshot();
        return m_subUnitSnapshot;
    }
    void SnapshotSubUnits();
    void ClearSubUnitSnapshot() {
        m_subUnitSnapshot.clear();
        m_hasSubUnitSnapshot = false;
        m_subUnitSnapshotDue = false;
    }
    // The day's copy was taken (an empty unit's copy is empty but taken).
    bool HasSubUnitSnapshot() const { return m_hasSubUnitSnapshot; }
    // The subunit best given away to another unit: the fittest (strength
    // plus morale), the first on a tie; null when there is none. The second
    // form picks among the given subunits (the opponents' view of the unit).
    CSubUnit* PickRegimentToHandOver() const;
    static CSubUnit* PickRegimentToHandOver(const std::vector<CSubUnit*>& subUnits);

    // Texts and travel figures (UnitTexts.cpp, UnitSpeed.cpp).
    // The map tooltip: the units of the stack the unit stands in (its port's
    // for a fleet in a land province), each with owner, name, leader, ships
    // or men and regiments, and the arrival in the next province when moving.
    STooltipData GetTooltip() const override;
    // The ships by category (big, light, galleys, transports) and the
    // regiments aboard after " - #", or the men and regiments of an army
    // (cavalry, infantry, artillery), each line in parentheses.
    std::string GetStrengthText() const;
    // The strength as the map shows it: an army's men, a fleet's ships.
    virtual std::string GetSizeText() const = 0;
    // Movement progress per day: a define by the unit's make-up, an army's
    // quickened by its leader's manuever.
    CFixedPoint GetMovementSpeed() const;
    // The cost of the border to the next path province (1.000 without a
    // border record), three times as much into a province the owner has not
    // discovered (rebels, natives and pirates excepted). Only while moving.
    CFixedPoint GetMoveCost() const;
    // Today plus the whole days, counted up, that the rest of the border
    // takes at the unit's speed; today when nothing is left.
    CKT7Date GetArrivalDate() const;

    // --- on the map (UnitMap.cpp) ---
    // Only drawing: nothing here draws random numbers, changes saved state
    // or the order of any list, so machines with and without a map agree.
    bool IsPlayerOwned() const override;
    // Selecting, deselecting and right-click orders come with the unit
    // selection; until then they do nothing and answer false.
    bool Select(CSelection& selection) override;
    void Deselect() override;
    int32_t OnRightClick(int32_t first, int32_t second) override;
    // The map that draws the unit (null: none); a fleet hands it on to the
    // armies aboard.
    virtual void SetGraphicalMap(CGraphicalMap* map);
    CGraphicalMap* GetGraphicalMap() const { return m_graphicalMap; }
    // Puts the unit on the drawn map: its model, and where it stands its
    // shield and the model's place. For units made before the map existed
    // (the start's history, a save loaded first) and units made later,
    // which their country takes in. A unit that has the map and a model
    // already is left as it is. Drawing only: nothing saved changes.
    void AttachToGraphicalMap(CGraphicalMap& map);
    CUnitModel* GetModel() const { return m_model.get(); }
    // The model type the present model was made of ("" before the first).
    const std::string& GetDrawnModelName() const { return m_drawnModelName; }
    // Where the unit stands in the province, in map pixels: its unit point,
    // for a fleet in a land province (in port) the port point.
    SFloatPoint GetMapPosition(const CProvince& province) const;
    // Facing of the model in radians; a fleet turns to the target heading
    // bit by bit (UpdateModel), an army at once.
    float GetHeading() const { return m_heading; }
    float GetTargetHeading() const { return m_targetHeading; }
    void SetHeading(float radians);
    // Faces the next province of the path (the shorter way round the map).
    void FaceNextProvince();
    // The walk to the next province: the model walks at the moving point.
    void StartWalking();
    void PlayIdle();
    void PlayFire();
    // The model fires from its side's battle point; a fleet's guns too.
    void PlayBattleFire(bool firstSide);
    // The model's frame; a fleet also turns and rocks unless frozen.
    virtual void UpdateModel(float seconds, bool frozen);
    // Makes the model afresh from the unit's make-up and owner (nothing
    // without a graphical map); it stands nowhere until placed.
    void CreateModel();
    // Places the model (and the marker of a selected unit) in the location
    // as SetLocation does, without touching any list.
    void PlaceModel();
    // The look after a battle: idle at the standing point, or walking on.
    void RestoreIdlePresentation();

    // The month's upkeep of a unit: refill, repair, morale (UnitMonthly.cpp).
    // The country's monthly pass, once per unit in list order: attrition,
    // the transport check and the refill while the game is played, morale
    // always, the months at sea; lost gets the strength lost to attrition
    // that counts for the country (none in peace on the owner's own land).
    void MonthlyUpdate(int32_t& lost);
    // Attrition applied once; lost gets the strength the regiments lost.
    void ApplyAttrition(int32_t& lost);
    // An army refills its regiments, a fleet repairs its ships; out gets the
    // strength taken from the owner's manpower. Without apply an army only
    // counts (a fleet repairs either way).
    virtual void Reinforce(CFixedPoint& out, bool apply) = 0;
    // The strength an army would take from manpower this month; 0 for a
    // fleet.
    virtual CFixedPoint GetReinforcementNeed() const { return CFixedPoint(0); }
    // Every subunit below its maximum morale gains 0.3 x the maximum, at
    // most up to it; one above its maximum keeps its morale.
    void RecoverMorale();

    // Routes, entry rules and move checks (UnitSpeed.cpp, UnitEntry.cpp).
    // The whole border costs (fraction dropped) of the plain route between
    // the two provinces; 0 without a route.
    int32_t GetPathCost(int32_t from, int32_t to) const;
    // The days the unit walks from one province to the other: the border
    // costs of its route (fraction dropped); 0 without a route.
    int32_t GetTravelTime(const CProvince& from, const CProvince& to) const;
    // A fleet holds anywhere; an army unless the hostile armies there are,
    // in whole regiments, more than five times its own.
    bool CanHoldIn(const CProvince& province) const;
    // The unit may fall back into the province out of a battle: the same
    // rule as holding there.
    bool CanWithdrawTo(const CProvince& province) const { return CanHoldIn(province); }
    // The unit may be ordered into the province.
    bool CanMoveTo(const CProvince& province) const;
    // The unit may enter the province: undiscovered land (discovery on) only
    // under an explorer or a conquistador; else where its owner has access.
    virtual bool CanEnter(const CProvince& province) const;
    // Where a beaten unit would fall back to: the best scoring neighbour of
    // its location (randomize adds a draw of 0 .. 3 to each land neighbour's
    // score); 0 for none.
    int32_t FindRetreatProvince(bool randomize) const;
    // The owner has access to the province's owner, or is at war with that
    // owner and has access to the province itself.
    bool OwnerMayEnter(const CProvince& province) const;

    // --- attrition, supply, looting and the day (UnitAttrition.cpp, UnitDaily.cpp) ---
    // The attrition the unit suffers where it stands, in percentage points
    // (5.000: 5 %), never negative: an army's from the troops standing there
    // over the supply limit, a fleet's from its time at sea.
    virtual CFixedPoint GetAttrition() const;
    // The tooltip that explains the attrition.
    virtual std::string GetAttritionText() const;
    // The location feeds the unit: not stranded, an owned province whose
    // controller is at peace with the owner or that borders one the owner
    // may enter.
    bool HasSupply() const;
    // An army on land (not aboard) in an enemy's province not looted yet.
    bool CanLoot() const;
    // The owner takes the province's base tax; the province counts as looted.
    void Loot();
    // The unit's day, run by its country in list order: movement, the
    // stranded mark, the model, idle units shown to the combat manager,
    // retreats, lost ports, spent rebels, idle natives, the transport
    // check and empty fleets. Deletions only through the game's queue.
    void DailyUpdate();
    // One day of movement along the path; nothing in a battle, without
    // subunits or without a path.
    void UpdateMovement();
    // A fleet lying in a port it may no longer enter puts to sea (by the
    // authority's order), or goes when it has no ships left.
    void LeaveLostPort();
    // The model is to be made afresh (the owner's look changed); the day
    // does it once the unit stands still.
    bool NeedsModelRefresh() const { return m_modelRefresh; }
    void SetModelRefresh(bool refresh) { m_modelRefresh = refresh; }
    // A new path (the start left out). Ignored in a battle younger than five
    // days; the unit leaves a siege (ending it when no besieger is left) and
    // a battle (retreating from one still fought). With replace the old path
    // goes, the progress kept only when both begin with the same province;
    // without, the new one is appended.
    void SetPath(const std::vector<int32_t>& path, bool replace);
    // The share of the border to the next province paid (0 .. 100), and the
    // day-by-day sum the path arrow shows; neither is saved.
    int32_t GetLegPercentage() const { return m_legPercentage; }
    int32_t GetArrowPercentage() const { return m_arrowPercentage; }
    // The decal a right click flashes at the province it names
    // ("legal_selection_projection" or "illegal_selection_projection").
    void ShowOrderDecal(const CProvince& province, const std::string& decal);
    // The path arrow of a selected unit built afresh along its path; a step
    // without border points keeps the arrow it had.
    void UpdateMoveArrow();
    CMoveArrow* GetMoveArrow() const { return m_moveArrow.get(); }
    CMapObjectHandle* GetOrderDecal() const { return m_orderDecal.get(); }

protected:
    // The subunit of a saved block: regiments for armies, ships for navies.
    virtual int32_t GetSubUnitKey() const = 0;
    virtual std::unique_ptr<CSubUnit> MakeSubUnit() const = 0;
    // The fleet's turn towards its target heading.
    void SetCurrentHeading(float radians) { m_heading = radians; }

private:
    // Out of the province's lists and its shield, asking nothing of the
    // unit (it is being destroyed).
    void LeaveLocationQuietly();
    // The country whose look an army's model takes: a rebel army the
    // nation its faction stands for, else the owner.
    CCountryTag ChooseModelCountry() const;
    // A fleet whose ships now call for another model gets it (with a
    // graphical map).
    void RefreshFleetModel();
    // The day's arrival in the next path province (UnitMovement.cpp).
    void ArriveInNextProvince(CFixedPoint cost);
    // The destination reached: the message, the idle model, no arrow.
    void FinishPath();
    void CopySubUnitSnapshot() const;

    CList<CSubUnit*> m_subUnits;
    std::vector<CSubUnit*> m_assigned;
    CAIAgent* m_aiAgent = nullptr;
    mutable std::vector<CSubUnit*> m_subUnitSnapshot;
    bool m_hasSubUnitSnapshot = false;
    mutable bool m_subUnitSnapshotDue = false;
    bool m_patrolling = false;
    std::weak_ptr<CCombat> m_battle;
    std::weak_ptr<CSiegeCombat> m_siege;
    CCountryTag m_owner;
    // Null for the null leader.
    CLeader* m_leader = nullptr;
    CCountryTag m_friend;
    CProvince* m_location = nullptr;
    CProvince* m_previous = nullptr;
    std::vector<int32_t> m_path;
    CFixedPoint m_movementProgress{0};
    bool m_retreating = false;
    std::string m_name = "NoNameDefined";
    int32_t m_arrowState = 0;
    bool m_stranded = false;
    CCountryTag m_sponsor;
    // Not saved: set when the model must be made afresh.
    bool m_modelRefresh = false;
    // Movement shown on the map (not saved); the arrow and the order decal
    // exist only with a graphical map, the arrow only while selected.
    int32_t m_legPercentage = 0;
    int32_t m_arrowPercentage = 0;
    std::unique_ptr<CMoveArrow> m_moveArrow;
    std::unique_ptr<CMapObjectHandle> m_orderDecal;

    // On the map: not saved, none without a graphical map.
    CGraphicalMap* m_graphicalMap = nullptr;
    std::unique_ptr<CUnitModel> m_model;
    std::unique_ptr<CMapObjectHandle> m_selectionMarker;
    std::string m_drawnModelName;
    float m_heading = 0.0f;
    float m_targetHeading = 0.0f;
    // The battle point the model stands at (EUnitPlacement); -1 for none.
    int32_t m_battlePoint = -1;
};

class CArmy : public CUnit {
public:
    // Leaves the navy carrying it.
    ~CArmy() override;
    bool IsArmy() const override { return true; }
    CArmy* AsArmy() override { return this; }
    int32_t GetSelectionType() const override { return SELECTION_ARMY; }
    // Aboard a navy (CNavy::LoadArmy puts it there).
    bool IsEmbarked() const override { return m_carrier != nullptr; }
    CNavy* GetCarrier() const { return m_carrier; }
    CFixedPoint GetMissingStrength() const override;
    CFixedPoint GetMissingStrengthWithoutMercenaries() const override;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Texts (UnitTexts.cpp): the men of its regiments, "12,050".
    std::string GetSizeText() const override;
    // Entry (UnitEntry.cpp): into the sea only onto a fleet there that can
    // carry it; a stranded army into land of its location's owner.
    bool CanEnter(const CProvince& province) const override;

    // Orders of the computer opponents.
    int32_t GetStagingProvince() const { return m_stagingProvince; }
    int32_t GetTarget() const { return m_target; }
    bool IsInvasion() const { return m_invasion; }
    void SetStagingProvince(int32_t province) { m_stagingProvince = province; }
    void SetTarget(int32_t province) { m_target = province; }
    void SetInvasion(bool invasion) { m_invasion = invasion; }
    // Where the opponents ship the army (a province id, 0: nowhere) and
    // how; the authority's alone, neither saved nor hashed.
    int32_t GetTransportDestination() const { return m_transportDestination; }
    void SetTransportDestination(int32_t province) { m_transportDestination = province; }
    uint8_t GetTransportFlag() const { return m_transportFlag; }
    void SetTransportFlag(uint8_t flag) { m_transportFlag = flag; }

    // Refill from manpower (UnitMonthly.cpp).
    void Reinforce(CFixedPoint& out, bool apply) override;
    CFixedPoint GetReinforcementNeed() const override;
    // The same as if the owner's manpower pool held that much (an estimate
    // that leaves the country as it is).
    CFixedPoint GetReinforcementNeed(CFixedPoint pool) const;
    // How well the location feeds a refill: 2.000 on the owner's own land,
    // 1.000 in friendly land, less in enemy-held land, 0 where there is
    // none to be had.
    CFixedPoint GetReinforceLocationFactor() const;
    // The strength each regiment may gain this month.
    CFixedPoint GetReinforceRate() const;

protected:
    int32_t GetSubUnitKey() const override;
    std::unique_ptr<CSubUnit> MakeSubUnit() const override;

private:
    friend class CNavy;

    int32_t m_stagingProvince = 0;
    int32_t m_target = 0;
    bool m_invasion = false;
    CNavy* m_carrier = nullptr;
    int32_t m_transportDestination = 0;
    uint8_t m_transportFlag = 0;
};

class CNavy : public CUnit {
public:
    // The armies aboard go ashore (they stay their country's).
    ~CNavy() override;
    bool IsArmy() const override { return false; }
    CNavy* AsNavy() override { return this; }
    int32_t GetSelectionType() const override { return SELECTION_NAVY; }

    // The armies it carries, in the order they were loaded; the navy only
    // points to them (their country holds them).
    const std::vector<CArmy*>& GetCarriedArmies() const { return m_carried; }
    bool IsCarrying() const { return !m_carried.empty(); }
    // The army leaves any other navy and comes aboard this one.
    void LoadArmy(CArmy& army);
    void UnloadArmy(CArmy& army);
    // The army is its owner's, the fleet lies still outside any battle and
    // its transports hold the regiments aboard and the army's (one
    // regiment each).
    bool CanCarry(const CArmy& army) const;
    // The subunits of the armies aboard.
    int32_t GetCarriedRegimentCount() const;
    int32_t GetCarriedRegiments() const { return GetCarriedRegimentCount(); }
    int32_t CountTransports() const;
    // Big and light ships.
    int32_t CountWarships() const;
    // While the armies aboard hold more regiments than the fleet has
    // transports, the first regiment of the first army aboard that has one
    // is lost; an army left without regiments is queued for deletion.
    void CheckTransportCapacity();
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Texts (UnitTexts.cpp): the number of ships.
    std::string GetSizeText() const override;
    // Entry (UnitEntry.cpp): land only at an owned port whose controller is
    // at peace with the owner and opens its land to it.
    bool CanEnter(const CProvince& province) const override;

    // Attrition at sea (UnitAttrition.cpp): none for a computer-run owner,
    // in port, in home waters or in a coastal sea within the safe range.
    CFixedPoint GetAttrition() const override;
    std::string GetAttritionText() const override;

    int32_t GetMonthsAtSea() const { return m_monthsAtSea; }
    void SetMonthsAtSea(int32_t months) { m_monthsAtSea = months; }

    // Repair (UnitMonthly.cpp): in an owned port, in a coastal sea with the
    // owner's sea-repair idea, or anywhere as pirates; out stays 0.
    void Reinforce(CFixedPoint& out, bool apply) override;

    // The armies its save block carried, aboard and still to be handed to
    // their country (which lists them before the fleet).
    std::vector<std::unique_ptr<CArmy>> TakeReadArmies() { return std::move(m_readArmies); }

    // On the map (UnitMap.cpp).
    void SetGraphicalMap(CGraphicalMap* map) override;
    void UpdateModel(float seconds, bool frozen) override;
    // The model type: the unit type of the first ship of the largest hull,
    // "cog" when no ship has a hull (ships of no known type have none).
    std::string GetModelName() const;

protected:
    int32_t GetSubUnitKey() const override;
    std::unique_ptr<CSubUnit> MakeSubUnit() const override;

private:
    // Seconds of rocking shown so far.
    float m_animationTime = 0.0f;
    int32_t m_monthsAtSea = 0;
    std::vector<CArmy*> m_carried;
    std::vector<std::unique_ptr<CArmy>> m_readArmies;
};

// Takes the unit out of the game at once: the running game's DeleteUnit;
// without a game, it leaves its province and its country deletes it. Code
// that walks units queues them with the game state instead.
void DeleteUnit(CUnit& unit);
// Takes the unit out of the game once the day's work is over (the running
// game's queue), or at once without a game: for code that may run inside
// the unit's own day or its country's walk over its units.
void DeleteUnitAfterTheDay(CUnit& unit);

// A province id a save may name: 1 <= id < the map's province count.
bool IsUnitProvinceId(int32_t id);

// Every unit of every country onto the drawn map (AttachToGraphicalMap), as
// a game starts or is loaded with a map on screen.
void AttachUnitsToGraphicalMap(CGraphicalMap& map);
