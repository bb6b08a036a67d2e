#pragma once
// The base of every agent of a computer-played country's tree: the king at
// the root, ministers, fronts and plans below it. An agent plays for one
// country, has a parent and children (it owns the children it lists), a
// started / succeeded / failed life cycle, a think countdown, the game
// events it subscribed to, and a uniform set of operations through which
// resources pass between agents: the pools (manpower, colonists, diplomats,
// merchants), armies and navies, barrack and port provinces. The base holds
// none of them; the agents that hold them answer those operations.
//
// Agents act on the game only by posting commands through the game state's
// outbox (CGameState::PostOpponentCommand); they draw only from the game
// state's own generator for the opponents. They are never saved: a unit and
// a province know their holder by a pointer of the running game only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/AISubscriber.h"
#include "rules/CountryTag.h"

class CAIKing;
class CAIMinister;
class CCommand;
class CAIPlan;
class CId;
class CProvince;
class CUnit;

// What MoveUnit answers.
enum EAIMoveResult : int32_t {
    AI_MOVE_ORDERED = 0,
    AI_MOVE_NOTHING_TO_DO = 1,
    AI_MOVE_NO_WAY = 2,
    AI_MOVE_CANNOT_MOVE = 3,
};

// The resource kinds of the king's requests and holder lists.
enum EAIResourceKind : int32_t {
    AI_RESOURCE_MANPOWER = 0,
    AI_RESOURCE_COLONIST = 1,
    AI_RESOURCE_DIPLOMAT = 2,
    AI_RESOURCE_MERCHANT = 3,
    AI_RESOURCE_ARMY = 4,
    AI_RESOURCE_FLEET = 5,
    AI_RESOURCE_BARRACK = 6,
    AI_RESOURCE_PORT = 7,
    AI_RESOURCE_KIND_COUNT = 8,
};

class CAIAgent : public CAISubscriber {
public:
    explicit CAIAgent(const CCountryTag& tag);
    // Deletes the children still listed; every unit of the country and every
    // province of the map that still names this agent as holder forgets it;
    // leaves every event list it is still in.
    ~CAIAgent() override;

    const CCountryTag& GetTag() const { return m_tag; }
    bool IsStarted() const override { return m_started; }
    bool HasFailed() const { return m_failed; }
    bool HasSucceeded() const { return m_succeeded; }
    CAIAgent* GetParent() const { return m_parent; }
    const std::vector<CAIAgent*>& GetChildren() const { return m_children; }
    // The number the king gave the agent when it was placed (0 before): the
    // opponent's own count, never an id of the game's registries.
    int32_t GetNumber() const { return m_number; }

    // The countdown step, then every child's day in child order (a child
    // that leaves the list during the walk is passed over).
    void DailyUpdate() override;

    // --- life cycle ---
    // Stores the parent and takes the king's next agent number.
    virtual void SetParent(CAIAgent* parent);
    // Not started any more; then each child in turn, from the first, fails
    // when started and is detached when not.
    virtual void AbortChildren();
    // While the king runs, everything the agent holds goes back to the king
    // (pools, armies, navies, barracks, ports in that order, then every unit
    // of the country still naming this agent); then it is queued for
    // deletion with the king, once.
    virtual void OnRemoved();
    virtual void Cancel() { Fail(); }
    virtual void Start() { m_started = true; }
    // Marked, the children aborted, then the parent hears of it.
    virtual void Succeed();
    // Marked, the children aborted, then the parent hears of it; without a
    // parent the agent's own OnRemoved.
    virtual void Fail();

    // --- what the agent is ---
    // The king of the agent's country: the root of the tree.
    virtual CAIAgent* GetKing() = 0;
    virtual bool IsKing() const { return false; }
    virtual bool IsPlan() const { return false; }
    virtual CAIPlan* AsPlan() { return nullptr; }
    // The agent as the king of its tree (null for every other agent): the
    // cast the agents below the king make many times a think.
    virtual CAIKing* AsKing() { return nullptr; }
    virtual std::string GetName() const { return "Agent"; }
    virtual CAIMinister* AsMinister() { return nullptr; }
    virtual bool IsMinister() const { return false; }
    virtual bool IsAdmiral() const { return false; }
    virtual bool IsFront() const { return false; }
    virtual bool IsGarrisonMinister() const { return false; }
    virtual bool IsTransportMinister() const { return false; }

    // --- children ---
    virtual void AddChild(CAIAgent& child);
    // Unlinks the first entry holding the child.
    virtual void RemoveChild(CAIAgent& child);
    // Unlinks the child; when this agent is its parent, the child's OnRemoved.
    virtual void DetachChild(CAIAgent& child);
    virtual void OnChildSucceeded(CAIAgent& child) { DetachChild(child); }
    virtual void OnChildFailed(CAIAgent& child) { DetachChild(child); }

    // --- the pools (only the king keeps them) ---
    virtual float GetManpower() const { return 0.0f; }
    virtual void AddManpower(float /*amount*/) {}
    virtual void UseManpower(float /*amount*/) {}
    virtual float GetColonists() const { return 0.0f; }
    virtual void AddColonists(float /*amount*/) {}
    virtual void UseColonists(float /*amount*/) {}
    virtual float GetDiplomats() const { return 0.0f; }
    virtual void AddDiplomats(float /*amount*/) {}
    virtual void UseDiplomats(float /*amount*/) {}
    virtual float GetMerchants() const { return 0.0f; }
    virtual void AddMerchants(float /*amount*/) {}
    virtual void UseMerchants(float /*amount*/) {}

    // --- units and provinces held (null lists: the agent holds none) ---
    virtual std::vector<CUnit*>* GetArmies() { return nullptr; }
    // True when the agent took the army.
    virtual bool AddArmy(CUnit& /*army*/) { return false; }
    virtual void RemoveArmy(CUnit& /*army*/) {}
    virtual std::vector<CUnit*>* GetNavies() { return nullptr; }
    virtual bool AddNavy(CUnit& /*navy*/) { return false; }
    virtual void RemoveNavy(CUnit& /*navy*/) {}
    virtual std::vector<CProvince*>* GetBarrackProvinces() { return nullptr; }
    virtual void AddBarrackProvince(CProvince& /*province*/) {}
    // True when the agent held the province and let it go.
    virtual bool ReleaseBarrackProvince(CProvince& /*province*/) { return false; }
    virtual std::vector<CProvince*>* GetPortProvinces() { return nullptr; }
    virtual void AddPortProvince(CProvince& /*province*/) {}
    virtual bool ReleasePortProvince(CProvince& /*province*/) { return false; }

    // The navies' strength: over every navy of the list (enemies only:
    // owned by a country at war with the agent's; own only: owned by the
    // agent's country) and every ship (own navies: the ship snapshot taken
    // for the opponents; others: the live ships) strength x (hull size +
    // base cannons), transports half; weighed by morale, each ship also x
    // its morale over the country's naval morale.
    virtual float GetNavalStrength(const std::vector<CUnit*>& navies, bool weighByMorale, bool enemiesOnly,
                                   bool ownOnly) const;

    // --- the king's services (the king answers them; the others do nothing) ---
    // The agent is deleted by the king later (OnRemoved asks once).
    virtual void QueueForDeletion(CAIAgent& /*agent*/) {}
    // The plan holds a resource of the kind taken from the king.
    virtual void AddResourceHolder(int32_t /*kind*/, CAIPlan& /*plan*/) {}
    // The plan is gone: its requests and holder entries go with it.
    virtual void CancelRequests(CAIPlan& /*plan*/) {}
    // The next number of the agents placed under this king.
    int32_t TakeAgentNumber() { return ++m_agentNumbers; }

    // --- events ---
    // The agent enters the event's list (at the front or the back), or
    // leaves it (the first node holding it is emptied).
    void SubscribeToEvent(int32_t event, bool atFront);
    void UnsubscribeEvent(int32_t event);

    // --- units ---
    // The unit leaves its holder's list (when another agent holds it); an
    // agent that has not failed or succeeded becomes its holder and lists it.
    void TakeUnit(CUnit& unit);
    // Offers the units in order while the receiver runs and has taken every
    // one so far; true when every unit was taken.
    bool HandUnitsTo(CAIAgent& receiver, std::vector<CUnit*> units);
    // The list keeps only the units of the country that still name this
    // agent as holder (pointers are compared, never followed), so a unit
    // gone without the agent hearing of it is never touched.
    void KeepHeldUnits(std::vector<CUnit*>& units) const;
    // The units of the list standing with the unit leave the list and merge
    // into it (one merge order, the unit first); a front's army leaves this
    // agent first unless front armies are kept. False without a list, for a
    // unit standing nowhere, in a province with a combat or retreating, or
    // when no unit joined.
    bool MergeUnits(CUnit& unit, std::vector<CUnit*>* units, bool keepFrontArmies);
    // A moving unit that takes orders is stopped by a cancel order; it leaves
    // this agent's lists for the order and comes back to their ends while it
    // still exists and nobody else took it.
    void StopUnit(CUnit& unit);
    // Sends the unit along the safe route to the province, the last steps
    // dropped: one move order per step, the first replacing its orders, the
    // later ones appended, while the unit still exists (EAIMoveResult).
    int32_t MoveUnit(CUnit& unit, CProvince& province, int32_t stepsToDrop);
    // Own over enemy naval strength in and around a sea province: 1000.0
    // without an enemy of any strength.
    float GetNavalBalance(const CProvince& sea, bool includePorts) const;
    // Both places lie on (or, as owned ports, open onto) sea provinces that
    // are not inland seas; no route is searched.
    static bool CanReachBySea(const CProvince& a, const CProvince& b);

    // --- resources ---
    void GiveManpower(CAIAgent& receiver, float amount);
    void GiveColonists(CAIAgent& receiver, float amount);
    void GiveDiplomats(CAIAgent& receiver, float amount);
    void GiveMerchants(CAIAgent& receiver, float amount);
    void GiveBarrackProvince(CAIAgent& receiver, CProvince& province);
    void GivePortProvince(CAIAgent& receiver, CProvince& province);
    // The agent becomes the province's holder and keeps it; a plan still
    // holding it is filed with the king as a holder of that kind.
    void TakeBarrackProvince(CProvince& province);
    void TakePortProvince(CProvince& province);
    // The agent becomes the province's holder. Every holder is made here, so
    // an agent that never held a province leaves the map alone when it goes.
    void HoldProvince(CProvince& province);
    void HandBarracksTo(CAIAgent& receiver, std::vector<CProvince*> provinces);
    void HandPortsTo(CAIAgent& receiver, std::vector<CProvince*> provinces);

    // The opponents' generator (0 .. 2^31 - 1); 0 without a game.
    static int32_t AIRandom();
    // The unit registered under the id, or null.
    static CUnit* FindUnitById(const CId& id);
    // Hands an agent's command to the game state's outbox, counted as the
    // opponents' (dropped without a game).
    static void PostCommand(std::unique_ptr<CCommand> command);

private:
    // Posts a command of the agent through the game state's outbox.
    template <class TCommand, class... Args>
    static void Post(Args&&... args);

    CCountryTag m_tag;
    bool m_started = false;
    bool m_failed = false;
    bool m_succeeded = false;
    bool m_queuedForDeletion = false;
    CAIAgent* m_parent = nullptr;
    std::vector<CAIAgent*> m_children;
    // The day's copy of the children walked by DailyUpdate, kept so that
    // its memory serves every day.
    std::vector<CAIAgent*> m_dailyChildren;
    // The events joined, one entry per subscription (an event joined twice
    // is listed twice).
    std::vector<int32_t> m_events;
    int32_t m_number = 0;
    // HoldProvince was called: the map may name this agent as a holder.
    bool m_heldProvince = false;
    // Used on the king: the numbers handed out so far.
    int32_t m_agentNumbers = 0;
};
