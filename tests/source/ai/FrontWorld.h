#pragma once
// The garrison world's rows for a war front's tests: VEL's king (started
// without ministers) with one front, armies whose regiments stand at the
// country's land morale, border costs set per crossing, alliances and
// human players.
//
//   y0  #AABBCCDDEEFFGGHHIIJJKKLL#   A (1) .. L (12)
//   y2  #MMMMMMMMMMNNNNNNOOOOOOOO#   M (13) under A..E, N (14) under F..H,
//                                    O (15) under I..L; S (16) the sea
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/AIOrderBook.h"
#include "ai/Front.h"
#include "ai/FrontProvince.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "map/ProvincePaths.h"
#include "source/ai/GarrisonWorld.h"

class CFrontWorld : public CGarrisonWorld {
protected:
    void SetUp() override {
        CGarrisonWorld::SetUp();
        m_gun = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("frontgun", 3));
        Read("type = artillery\r\n", [this](CReader& r) { m_gun->Read(r); });
    }
    void TearDown() override {
        ClearWarsAndAccess();
        CGarrisonWorld::TearDown();
    }

    // VEL's king, started, and a front of it holding the provinces (made
    // and started as the king makes fronts).
    CFront& MakeFront(std::vector<int32_t> provinces) {
        if (!m_king) {
            m_king = std::make_unique<CAIGarrisonTestKing>(Tag("VEL"));
            m_king->Start();
        }
        CFront& front = m_king->CreateFront(P(provinces.front()).GetOwnerArea());
        for (int32_t id : provinces) front.AddFrontProvince(P(id));
        return front;
    }

    // An army of the country in the province; each regiment at the given
    // strength (thousandths) and at the country's land morale.
    CArmy& Troops(const char* tag, int32_t at, std::vector<const CSubUnitDefinition*> types,
                  std::vector<int32_t> strengths = {}) {
        CArmy& army = Army(tag, at, types, false);
        size_t i = 0;
        for (CSubUnit* regiment : army.GetSubUnits()) {
            regiment->SetMorale(Country(tag).GetLandMorale());
            if (i < strengths.size()) regiment->SetStrength(CFixedPoint(strengths[i]));
            ++i;
        }
        return army;
    }
    CArmy& Troops(const char* tag, int32_t at, int32_t regiments) {
        return Troops(tag, at, std::vector<const CSubUnitDefinition*>(static_cast<size_t>(regiments), m_foot));
    }

    // The border cost (thousandths of a day) of the crossing, one way.
    static void SetCost(int32_t from, int32_t to, int32_t raw) {
        CProvinceTemplate& t = *P(from).GetTemplate();
        std::vector<SNeighborPath> paths;
        for (int32_t i = 0; i < t.GetNumNeighbors(); ++i) paths.push_back(t.GetNeighborPath(i));
        paths[static_cast<size_t>(t.GetNeighborIndex(to))].cost = CFixedPoint(raw);
        t.SetNeighbourPaths(std::move(paths));
    }

    static void Ally(const char* first, const char* second) {
        auto relation = std::make_unique<CAlliance>();
        relation->Init(Tag(first), Tag(second), CKT7Date("1440.1.1"));
        AddGameRelation(std::move(relation));
    }
    void Human(const char* tag) { m_game.SetCountryController(Tag(tag), CONTROLLER_REMOTE_HUMAN); }
    // The game moves on by that many days.
    void Later(int32_t days) {
        CKT7Date date = m_game.GetCurrentDate();
        date.AddDays(days);
        m_game.SetCurrentDate(date);
    }
    static CKT7Date InDays(int32_t days) {
        CKT7Date date = GetCurrentGameDate();
        date.AddDays(days);
        return date;
    }
    // The army's order in the front's book, or null.
    static const CAITimedEntry* OrderOf(const CFront& front, const CUnit& army) {
        return front.GetOrderBook().Find(army.GetId());
    }
    // The targets of the move orders posted for the army, in order.
    std::vector<int32_t> MovesOf(const CUnit& army) const {
        std::vector<int32_t> targets;
        for (const CMoveOrderCommand* move : PostedOf<CMoveOrderCommand>())
            if (move->GetUnitId() == army.GetId()) targets.push_back(move->GetProvince());
        return targets;
    }
    size_t CancelsOf(const CUnit& army) const {
        size_t count = 0;
        for (const CCancelMovementCommand* cancel : PostedOf<CCancelMovementCommand>())
            if (cancel->GetUnit().GetId() == army.GetId()) ++count;
        return count;
    }

    CSubUnitDefinition* m_gun = nullptr;
};
