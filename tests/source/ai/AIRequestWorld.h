#pragma once
// A running game on a strip of land for the request book's tests, with a
// started king of VEL (it holds no province and has no ministers, so only
// the plans the test makes hold anything) and a minister below it under
// which the plans stand:
//
//   y1  #AABBCCDDEEFFGGHH#   A (1) B (2) C (3) VEL, D (4) ORM, E (5) VEL,
//   y2  #AABBCCDDEEFFGGHH#   F (6) G (7) TAM, H (8) VEL
//   y3  #SSSSSSSSSSSSSSSS#   S (9) sea
//
// VEL's owner areas: {A B C} next to ORM's {D}; {E} between ORM's and
// TAM's; {H} next to TAM's only. Neighbouring provinces lie 2 apart.
// What the agents post goes to a recording session.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIKing.h"
#include "ai/AIMilitaryPlan.h"
#include "ai/AIMinister.h"
#include "ai/AIPlan.h"
#include "ai/AIRequest.h"
#include "ai/AIRequestBook.h"
#include "commands/ConstructionCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "data/ObjectId.h"
#include "map/OwnerArea.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

// A king whose start only marks it started: no ministers, no provinces, no
// units handed out, so the tests see the request book alone.
class CAIRequestTestKing : public CAIKing {
public:
    using CAIKing::CAIKing;
    void Start() override { CAIAgent::Start(); }
};

// What a test plan stands for besides a plain plan.
enum class EAIRequestRole { Plan, Garrison, Front };

// A plan of a given type and role that takes every unit and province it is
// given and lists the armies in the order received.
template <class Base>
class CAIRequestHolder : public Base {
public:
    CAIRequestHolder(CAIAgent& king, int32_t type, EAIRequestRole role) : Base(king), m_type(type), m_role(role) {}
    int32_t GetPlanType() const override { return m_type; }
    bool IsGarrisonMinister() const override { return m_role == EAIRequestRole::Garrison; }
    bool IsFront() const override { return m_role == EAIRequestRole::Front; }

    std::vector<CUnit*>* GetArmies() override { return &m_armies; }
    bool AddArmy(CUnit& army) override {
        this->TakeUnit(army);
        return true;
    }
    void RemoveArmy(CUnit& army) override { Erase(m_armies, &army); }
    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    bool AddNavy(CUnit& navy) override {
        this->TakeUnit(navy);
        return true;
    }
    void RemoveNavy(CUnit& navy) override { Erase(m_navies, &navy); }
    std::vector<CProvince*>* GetBarrackProvinces() override { return &m_barracks; }
    void AddBarrackProvince(CProvince& province) override { m_barracks.push_back(&province); }
    bool ReleaseBarrackProvince(CProvince& province) override { return Erase(m_barracks, &province); }
    std::vector<CProvince*>* GetPortProvinces() override { return &m_ports; }
    void AddPortProvince(CProvince& province) override { m_ports.push_back(&province); }
    bool ReleasePortProvince(CProvince& province) override { return Erase(m_ports, &province); }

private:
    template <class T>
    static bool Erase(std::vector<T*>& list, T* item) {
        const auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }

    int32_t m_type;
    EAIRequestRole m_role;
    std::vector<CUnit*> m_armies;
    std::vector<CUnit*> m_navies;
    std::vector<CProvince*> m_barracks;
    std::vector<CProvince*> m_ports;
};
using CAIRequestTestPlan = CAIRequestHolder<CAIPlan>;
using CAIRequestTestNavalPlan = CAIRequestHolder<CAIMilitaryPlan>;

inline SMicroMap AIRequestStripMap() {
    SMicroMap m;
    // The black frame keeps the centres off row and column 0.
    m.rows = {"##################", "#AABBCCDDEEFFGGHH#", "#AABBCCDDEEFFGGHH#", "#SSSSSSSSSSSSSSSS#"};
    m.terrainRows = {"111111111111111111", "111111111111111111", "111111111111111111", "122222222222222222"};
    m.NameProvinces("ABCDEFGHS");
    m.maxProvinces = 10;
    m.seaStarts = "9";
    m.positions = "1 = { port = { x = 1.0 y = 3.0 } }\r\n";
    return m;
}

class CAIRequestWorld : public CCommandWorld {
protected:
    static constexpr int32_t A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, S = 9;

    SMicroMap Map() const override { return AIRequestStripMap(); }

    void SetUp() override {
        CCommandWorld::SetUp();
        m_foot = AddUnitType("rqfoot", 1, "type = infantry\r\n");
        m_warship = AddUnitType("rqwarship", 2, "type = big_ship hull_size = 30 base_cannons = 10\r\n");
        m_transport = AddUnitType("rqcog", 3, "type = transport hull_size = 10 base_cannons = 2\r\n");
        Own("VEL", {A, B, C, E, H});
        Own("ORM", {D});
        Own("TAM", {F, G});
        BuildOwnerAreas();
        m_screen.SetSession(m_session.Get());
        m_game.ClearControllers();
        NewKing();
    }
    void TearDown() override {
        m_king.reset();
        HeldCombats().clear();
        m_screen.SetSession(nullptr);
        for (const char* tag : {"VEL", "ORM", "TAM"})
            while (!Country(tag).GetUnits().empty()) Country(tag).TakeUnit(Country(tag).GetUnits().back().get());
        CCommandWorld::TearDown();
    }

    // A started king with its minister, no plans yet.
    void NewKing() {
        m_king = std::make_unique<CAIRequestTestKing>(Tag("VEL"));
        m_king->Start();
        m_minister = new CAIMinister(*m_king);
        m_minister->SetParent(m_king.get());
        m_minister->Start();
        m_king->AddChild(*m_minister);
    }

    // Between the cases of a table, as if a new day began for a new king:
    // the king goes with its plans and requests, so do VEL's units, no
    // province keeps a holder, sieges and battles end, nothing posted is
    // kept; then a new king.
    void EndCase() {
        m_king.reset();
        CCountry& country = Country("VEL");
        while (!country.GetUnits().empty()) {
            CUnit* unit = country.GetUnits().back().get();
            if (CNavy* navy = unit->AsNavy())
                while (navy->IsCarrying()) navy->UnloadArmy(*navy->GetCarriedArmies().front());
            country.TakeUnit(unit);
        }
        for (int32_t id = A; id <= S; ++id) P(id).SetHolderAgent(nullptr);
        HeldCombats().clear();
        m_session.ClearPostedCommands();
        NewKing();
    }

    static const CSubUnitDefinition* AddUnitType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }

    CAIRequestBook& Book() { return m_king->GetRequestBook(); }

    // A plan placed below the parent (the minister by default) and started
    // as the creators do, then given its priority.
    template <class TPlan = CAIRequestTestPlan>
    TPlan& MakePlan(float priority, int32_t type = 11, EAIRequestRole role = EAIRequestRole::Plan,
                    CAIAgent* parent = nullptr) {
        CAIAgent& above = parent ? *parent : *m_minister;
        auto* plan = new TPlan(*m_king, type, role);
        plan->SetParent(&above);
        plan->Start();
        above.AddChild(*plan);
        plan->SetPriority(priority);
        return *plan;
    }
    // A naval plan aiming at the province, of the given priority.
    CAIRequestTestNavalPlan& MakeNavalPlan(float priority, int32_t target) {
        auto& plan = MakePlan<CAIRequestTestNavalPlan>(1.0f, 15);
        plan.SetTarget(&P(target));
        plan.SetPriority(priority);
        return plan;
    }

    // A unit of the country in the province (0: none) with one sub-unit of
    // each given type at the given strength (thousandths), held by the agent
    // (null: none), registered under a new run-time id (the opponents know
    // units by id); the opponents' view of it is taken.
    template <class TUnit>
    TUnit& AddUnit(const char* tag, const std::string& name, int32_t at,
                   std::vector<const CSubUnitDefinition*> subUnits, CAIAgent* holder, int32_t strength = 1000) {
        auto owned = std::make_unique<TUnit>();
        TUnit& unit = *owned;
        unit.SetOwner(Tag(tag));
        unit.SetName(name);
        unit.SetId(CreateNewId());
        for (const CSubUnitDefinition* type : subUnits) {
            std::unique_ptr<CSubUnit> sub;
            if (unit.IsArmy())
                sub = std::make_unique<CRegiment>();
            else
                sub = std::make_unique<CShip>();
            sub->SetType(type);
            sub->SetStrength(CFixedPoint(strength));
            unit.AddSubUnit(std::move(sub));
        }
        Country(tag).AddUnit(std::move(owned));
        if (at > 0) unit.SetLocation(&P(at));
        if (holder) {
            if (unit.IsArmy())
                holder->AddArmy(unit);
            else
                holder->AddNavy(unit);
        }
        unit.SnapshotSubUnits();
        return unit;
    }
    CArmy& Army(const std::string& name, int32_t at, int32_t regiments, CAIAgent* holder, int32_t strength = 1000) {
        return AddUnit<CArmy>("VEL", name, at, std::vector<const CSubUnitDefinition*>(regiments, m_foot), holder,
                              strength);
    }
    CNavy& Navy(const std::string& name, int32_t at, std::vector<const CSubUnitDefinition*> ships, CAIAgent* holder) {
        return AddUnit<CNavy>("VEL", name, at, std::move(ships), holder);
    }

    // The names of the units in the list, in order.
    static std::vector<std::string> Names(const std::vector<CUnit*>* units) {
        std::vector<std::string> names;
        if (units)
            for (const CUnit* unit : *units) names.push_back(unit->GetName());
        return names;
    }

    // The commands posted: "create <province>", "transfer" or "other".
    std::vector<std::string> Posted() const {
        std::vector<std::string> posted;
        for (const auto& command : m_session.GetPostedCommands()) {
            if (const auto* create = dynamic_cast<const CCreateUnitCommand*>(command.get()))
                posted.push_back("create " + std::to_string(create->GetProvince()));
            else if (dynamic_cast<const CTransferSubUnitCommand*>(command.get()))
                posted.push_back("transfer");
            else
                posted.push_back("other");
        }
        return posted;
    }

    CRecordingSession m_session;
    std::unique_ptr<CAIRequestTestKing> m_king;
    CAIMinister* m_minister = nullptr;
    const CSubUnitDefinition* m_foot = nullptr;
    const CSubUnitDefinition* m_warship = nullptr;
    const CSubUnitDefinition* m_transport = nullptr;
};
