#pragma once
// A running game on a small harbour world for the agents' tests, with a
// test agent tree whose root stands for the king:
//
//   y0  AABBCCDD#      A (1) .. D (4) land of VEL; A's port opens on S,
//   y1  AABBCCDD#      D's on T
//   y2  SSSSTTTT#      S (5), T (6) sea
//   y3  SSSSTTTT#
//   y4  EE####FF#      E (7) below S, joined to A by a strait over S;
//                      F (8) below T, reached only over T
//
// What agents post goes to a recording session; every agent call of
// interest is written to one log, as "<agent> <call> <argument>".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/AIMilitaryPlan.h"
#include "ai/AIMinister.h"
#include "ai/AIPlan.h"
#include "commands/MoveOrder.h"
#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "country/CountryAccess.h"
#include "map/ProvinceTemplate.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

using AICallLog = std::vector<std::string>;

inline std::string AIUnitName(const CUnit& unit) { return unit.GetName(); }

// The calls every test agent writes to the log.
template <class Base>
class CAILoggingAgent : public Base {
public:
    // The log is kept by reference and must outlive the agent, as even the destructor writes to
    // it. The remaining arguments go on to the wrapped class's own constructor.
    template <class... Args>
    CAILoggingAgent(AICallLog& log, std::string name, Args&&... args)
        : Base(std::forward<Args>(args)...), m_log(log), m_label(std::move(name)) {}
    // This line is written before the base destructor runs, so anything the base logs while it is
    // torn down comes after it.
    ~CAILoggingAgent() override { m_log.push_back(m_label + " deleted"); }

    const std::string& Label() const { return m_label; }
    // The base version is not called, so a turn of thinking is counted and logged but decides
    // nothing.
    void Think() override {
        ++m_thoughts;
        m_log.push_back(m_label + " think");
    }
    int32_t GetThoughts() const { return m_thoughts; }
    // Unlike the other logged events, this one goes on to the base class, after the line is
    // written, so lines caused by the base's own clean-up follow "removed".
    void OnRemoved() override {
        ++m_removals;
        m_log.push_back(m_label + " removed");
        Base::OnRemoved();
    }
    int32_t GetRemovals() const { return m_removals; }

    // The event overrides from here to OnJoinedWar replace the base reaction and do not call it. A
    // test sees that the event arrived, not what the wrapped class would have done.
    void OnArmyMoved(CUnit& army) override { Log("army moved", AIUnitName(army)); }
    void OnNavyMoved(CUnit& navy) override { Log("navy moved", AIUnitName(navy)); }
    void OnArmyCreated(CUnit& army) override { Log("army created", AIUnitName(army)); }
    void OnNavyCreated(CUnit& navy) override { Log("navy created", AIUnitName(navy)); }
    void OnArmyDeleted(CUnit& army) override { Log("army deleted", AIUnitName(army)); }
    void OnNavyDeleted(CUnit& navy) override { Log("navy deleted", AIUnitName(navy)); }
    // With the label "king", VEL losing province 3 gives "king lost VEL 3".
    void OnProvinceLost(const CCountryTag& owner, CProvince& province) override {
        Log("lost", owner.GetText() + " " + std::to_string(province.GetId()));
    }
    void OnLeftWar(const CCountryTag& country, const CCountryTag& enemy) override {
        Log("left war", country.GetText() + " " + enemy.GetText());
    }
    void OnJoinedWar(const CCountryTag& country, const CCountryTag& enemy) override {
        Log("joined war", country.GetText() + " " + enemy.GetText());
    }

    // Units and provinces held, taken through TakeUnit while not ended.
    std::vector<CUnit*>* GetArmies() override { return &m_armies; }
    // The offer is logged even when it is refused. After SetTakesUnits(false) the answer is false
    // and the unit is left alone, which lets a test play an agent that turns units away.
    bool AddArmy(CUnit& army) override {
        Log("add army", AIUnitName(army));
        if (!m_takesUnits) return false;
        this->TakeUnit(army);
        return true;
    }
    // The suffix records whether the unit still names an agent at the moment of the call, so the
    // log shows if the link was cut before or after the removal. A unit that is not in the list is
    // still logged and changes nothing.
    void RemoveArmy(CUnit& army) override {
        Log("remove army", AIUnitName(army) + (army.GetAIAgent() ? " held" : " free"));
        Erase(m_armies, &army);
    }
    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    bool AddNavy(CUnit& navy) override {
        Log("add navy", AIUnitName(navy));
        if (!m_takesUnits) return false;
        this->TakeUnit(navy);
        return true;
    }
    void RemoveNavy(CUnit& navy) override {
        Log("remove navy", AIUnitName(navy) + (navy.GetAIAgent() ? " held" : " free"));
        Erase(m_navies, &navy);
    }
    std::vector<CProvince*>* GetBarrackProvinces() override { return &m_barracks; }
    // Duplicates are not checked: a province added twice must be released twice, as each release
    // erases one entry.
    void AddBarrackProvince(CProvince& province) override { m_barracks.push_back(&province); }
    // The result tells whether the province was in the list.
    bool ReleaseBarrackProvince(CProvince& province) override { return Erase(m_barracks, &province); }
    std::vector<CProvince*>* GetPortProvinces() override { return &m_ports; }
    void AddPortProvince(CProvince& province) override { m_ports.push_back(&province); }
    bool ReleasePortProvince(CProvince& province) override { return Erase(m_ports, &province); }

    void SetTakesUnits(bool takes) { m_takesUnits = takes; }
    void Log(const std::string& call, const std::string& argument) { m_log.push_back(m_label + " " + call + " " + argument); }

private:
    // Erases the first entry with this exact pointer and keeps the order of the rest; false means
    // it was not there.
    template <class T>
    static bool Erase(std::vector<T*>& list, T* item) {
        const auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }

    AICallLog& m_log;
    std::string m_label;
    int32_t m_thoughts = 0;
    int32_t m_removals = 0;
    bool m_takesUnits = true;
    std::vector<CUnit*> m_armies;
    std::vector<CUnit*> m_navies;
    std::vector<CProvince*> m_barracks;
    std::vector<CProvince*> m_ports;
};

// The root: it answers the king's services and keeps a manpower pool.
class CAITestKingBase : public CAIAgent {
public:
    explicit CAITestKingBase(const CCountryTag& tag) : CAIAgent(tag) {}
    // The root answers with itself, as it has no king above it.
    CAIAgent* GetKing() override { return this; }
    bool IsKing() const override { return true; }
    float GetManpower() const override { return m_manpower; }
    void AddManpower(float amount) override { m_manpower += amount; }
    // Nothing stops the pool at zero: using 5 from a new king leaves -5.
    void UseManpower(float amount) override { m_manpower -= amount; }
    // Only the pointer is noted, and the same agent may be noted twice. The agent stays alive
    // until DeleteAgents, so a test can still examine it.
    void QueueForDeletion(CAIAgent& agent) override { m_queued.push_back(&agent); }
    void AddResourceHolder(int32_t kind, CAIPlan& plan) override { m_holders.emplace_back(kind, &plan); }
    void CancelRequests(CAIPlan& plan) override { m_cancelled.push_back(&plan); }

    std::vector<CAIAgent*> m_queued;
    std::vector<std::pair<int32_t, CAIPlan*>> m_holders;
    std::vector<CAIPlan*> m_cancelled;

private:
    float m_manpower = 0.0f;
};
using CAITestKing = CAILoggingAgent<CAITestKingBase>;

// A plan of a given type.
class CAITestPlanBase : public CAIPlan {
public:
    CAITestPlanBase(CAIAgent& king, int32_t type) : CAIPlan(king), m_type(type) {}
    int32_t GetPlanType() const override { return m_type; }

private:
    int32_t m_type;
};
using CAITestPlan = CAILoggingAgent<CAITestPlanBase>;

class CAITestNavalPlanBase : public CAIMilitaryPlan {
public:
    explicit CAITestNavalPlanBase(CAIAgent& king) : CAIMilitaryPlan(king) {}
    int32_t GetPlanType() const override { return 15; }
};
using CAITestNavalPlan = CAILoggingAgent<CAITestNavalPlanBase>;
using CAITestMinister = CAILoggingAgent<CAIMinister>;

// Provinces get their ids from the order in "ABCDSTEF", so A is 1, S is 5 and F is 8. The port
// positions are in map cells: x 1, y 2 falls in row "SSSSTTTT#" on S, and x 7 on T. The adjacency
// row joins 1 to 7 through 5, and the row of -1 ends the table. Rows and terrain rows must keep
// the same size.
inline SMicroMap AIHarbourMap() {
    SMicroMap m;
    m.rows = {"AABBCCDD#", "AABBCCDD#", "SSSSTTTT#", "SSSSTTTT#", "EE####FF#"};
    m.terrainRows = {"111111111", "111111111", "222222222", "222222222", "111111111"};
    m.NameProvinces("ABCDSTEF");
    m.maxProvinces = 9;
    m.seaStarts = "5 6";
    m.positions = "1 = { port = { x = 1.0 y = 2.0 } }\r\n4 = { port = { x = 7.0 y = 2.0 } }\r\n";
    m.adjacencies = "From;To;Type;Through;Comment\r\n1;7;sea;5;strait\r\n-1;-1;;-1;end\r\n";
    return m;
}

// A derived fixture may replace Map, but SetUp still hands out ids 1 to 4, 7 and 8 to VEL.
class CAIWorld : public CCommandWorld {
protected:
    // These must follow the name order in AIHarbourMap.
    static constexpr int32_t A = 1, B = 2, C = 3, D = 4, S = 5, T = 6, E = 7, F = 8;

    SMicroMap Map() const override { return AIHarbourMap(); }

    void SetUp() override {
        CCommandWorld::SetUp();
        m_foot = AddUnitType("aifoot", 1, "type = infantry\r\n");
        m_warship = AddUnitType("aiwarship", 2, "type = big_ship hull_size = 30 base_cannons = 10\r\n");
        m_transport = AddUnitType("aicog", 3, "type = transport hull_size = 10 base_cannons = 2\r\n");
        Own("VEL", {A, B, C, D, E, F});
        Own("ORM", {});
        m_screen.SetSession(m_session.Get());
        m_game.ClearControllers();
    }
    // Agents go first, while the units they point to still exist. The units can then be taken
    // without telling any agent, and this happens before the base teardown.
    void TearDown() override {
        DeleteAgents();
        m_screen.SetSession(nullptr);
        m_game.ClearOpponents();
        for (const char* tag : {"VEL", "ORM"})
            while (!Country(tag).GetUnits().empty()) Country(tag).TakeUnit(Country(tag).GetUnits().back().get());
        CCommandWorld::TearDown();
    }

    static const CSubUnitDefinition* AddUnitType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }

    // A unit of the country's in the province (0: none), named, registered
    // under {43, number} unless the number is 0, with subunits of the type.
    template <class TUnit>
    TUnit& AddUnit(const char* tag, const char* name, int32_t at, int32_t number,
                   std::vector<const CSubUnitDefinition*> subUnits) {
        // The reference stays valid after the unique_ptr is moved into the country, because only
        // ownership moves, not the unit.
        auto owned = std::make_unique<TUnit>();
        TUnit& unit = *owned;
        unit.SetOwner(Tag(tag));
        unit.SetName(name);
        if (number) unit.SetId(CId(43, number));
        for (const CSubUnitDefinition* type : subUnits) {
            std::unique_ptr<CSubUnit> sub;
            if (unit.IsArmy())
                sub = std::make_unique<CRegiment>();
            else
                sub = std::make_unique<CShip>();
            sub->SetType(type);
            unit.AddSubUnit(std::move(sub));
        }
        Country(tag).AddUnit(std::move(owned));
        if (at > 0) unit.SetLocation(&P(at));
        return unit;
    }
    CArmy& Army(const char* tag, const char* name, int32_t at, int32_t number) {
        return AddUnit<CArmy>(tag, name, at, number, {m_foot});
    }
    CNavy& Navy(const char* tag, const char* name, int32_t at, int32_t number,
                std::vector<const CSubUnitDefinition*> ships) {
        return AddUnit<CNavy>(tag, name, at, number, std::move(ships));
    }

    // The root of a tree for the country, started.
    CAITestKing& King(const char* tag = "VEL") {
        // Each king is held by its own pointer, so a returned reference survives the vector
        // growing with a second king.
        m_kings.push_back(std::make_unique<CAITestKing>(m_log, "king", Tag(tag)));
        CAITestKing& king = *m_kings.back();
        king.Start();
        return king;
    }
    // A plan made, placed below the parent and started as the creators do.
    CAITestPlan& Plan(CAIAgent& king, CAIAgent& parent, const std::string& name, int32_t type = 11,
                      bool start = true) {
        auto* plan = new CAITestPlan(m_log, name, king, type);
        // Start runs with the parent already set but before the parent lists the plan as a child.
        plan->SetParent(&parent);
        if (start) plan->Start();
        parent.AddChild(*plan);
        return *plan;
    }

    // What the king queued is deleted (once), then the kings.
    void DeleteAgents() {
        for (const auto& king : m_kings) {
            // The loop works on a copy, so an agent that queues another while being deleted cannot
            // disturb it.
            std::vector<CAIAgent*> queued = king->m_queued;
            // unique drops only neighbouring duplicates, hence the sort: p, q, p becomes p, p, q
            // and then p, q. Deletion therefore follows addresses, not the order of queueing.
            std::sort(queued.begin(), queued.end());
            queued.erase(std::unique(queued.begin(), queued.end()), queued.end());
            for (CAIAgent* agent : queued)
                if (agent != king.get()) delete agent;
        }
        // Kings go last, so the queued agents are deleted while their king still exists.
        m_kings.clear();
    }

    // The commands posted: "move <province> <clear>", "cancel", "merge
    // <units>" or "other".
    std::vector<std::string> Posted() const {
        // Entries keep the order of posting. A merge shows only its number of units: three units
        // give "merge 3".
        std::vector<std::string> posted;
        for (const auto& command : m_session.GetPostedCommands()) {
            if (const auto* move = dynamic_cast<const CMoveOrderCommand*>(command.get()))
                posted.push_back("move " + std::to_string(move->GetProvince()) + (move->IsClear() ? " clear" : ""));
            else if (dynamic_cast<const CCancelMovementCommand*>(command.get()))
                posted.push_back("cancel");
            else if (const auto* merge = dynamic_cast<const CMergeCommand*>(command.get()))
                posted.push_back("merge " + std::to_string(merge->GetUnits().size()));
            else
                posted.push_back("other");
        }
        return posted;
    }

    CRecordingSession m_session;
    // Declared before m_kings, so it is destroyed after them and their last lines still have a log
    // to go to.
    AICallLog m_log;
    std::vector<std::unique_ptr<CAITestKing>> m_kings;
    const CSubUnitDefinition* m_foot = nullptr;
    const CSubUnitDefinition* m_warship = nullptr;
    const CSubUnitDefinition* m_transport = nullptr;
};
