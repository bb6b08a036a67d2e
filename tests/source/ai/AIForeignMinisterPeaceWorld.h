#pragma once
// The minister world with wars for the foreign minister's wartime tests:
// VEL holds A B C (capital C), ORM D E F (capital F), KAL G H (capital H);
// C borders D. Each province is worth its base tax + 1 (no manpower), so
// that a country's worths sum to 100 and an occupied province moves the
// war score by its worth: A 10, B 9, C 81; D 9, E 41, F 50; G and H 50.
// VEL and ORM hold three diplomats; VEL's foreign minister stands under a
// king of VEL.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIForeignMinister.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "diplomacy/DiplomaticActions.h"
#include "military/War.h"
#include "rules/ModifierDefinitions.h"
#include "source/ai/AIMinisterWorld.h"

class CAIPeaceWorld : public CAIMinisterWorld {
protected:
    void SetUp() override {
        CAIMinisterWorld::SetUp();
        Hold("VEL", {A, B, C}, C);
        Hold("ORM", {D, E, F}, F);
        Hold("KAL", {G, H}, H);
        const int32_t worths[] = {0, 10, 9, 81, 9, 41, 50, 50, 50};
        for (int32_t id = A; id <= H; ++id) SetWorth(id, worths[id]);
        Liberate();
        for (const char* tag : {"VEL", "ORM"}) Country(tag).AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(3000));
        m_minister = &Minister<CAIForeignMinister>(King(0.0f));
    }
    void TearDown() override {
        ClearGameRelations();
        CAIMinisterWorld::TearDown();
    }

    // The province is worth that much (base tax worth - 1, no manpower).
    static void SetWorth(int32_t id, int32_t worth) {
        P(id).SetManpower(CFixedPoint(0), false);
        P(id).SetBaseTax(CFixedPoint((worth - 1) * 1000), false);
        Recount();
    }
    // A war with the sides in order (the first of each leads it), begun
    // and last fought the months before today.
    CWar& War(const std::vector<const char*>& attackers, const std::vector<const char*>& defenders,
              int32_t monthsAgo = 0) {
        const CKT7Date today = m_game.GetCurrentDate();
        CKT7Date begun = today;
        begun.AddMonths(-monthsAgo);
        m_game.SetCurrentDate(begun);
        CWar* war = AddGameWar(std::make_unique<CWar>());
        for (const char* tag : attackers) war->AddAttacker(Tag(tag), true);
        for (const char* tag : defenders) war->AddDefender(Tag(tag), true);
        war->SetActionDate(begun);
        m_game.SetCurrentDate(today);
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).UpdateProvinceTotals();
        return *war;
    }
    // Every province back under its owner's control.
    static void Liberate() {
        for (int32_t id = A; id <= H; ++id) P(id).SetController(P(id).GetOwnerTag(), CKT7Date("1450.1.1"), false);
    }
    static void Occupy(const char* tag, std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) P(id).SetController(Tag(tag), CKT7Date("1450.1.1"), false);
    }
    // A relation of the kind between the two, from 1440.
    template <class T>
    static void Relate(const char* first, const char* second) {
        auto relation = std::make_unique<T>();
        relation->Init(Tag(first), Tag(second), CKT7Date("1440.1.1"));
        AddGameRelation(std::move(relation));
    }
    // A human plays the country.
    void Human(const char* tag) { m_game.SetCountryController(Tag(tag), CONTROLLER_REMOTE_HUMAN); }
    // The country's war resolve less 6 per whole unit of revolt risk.
    static void RevoltRisk(const char* tag, int32_t raw) { SetModifier(tag, MODIFIER_GLOBAL_REVOLT_RISK, raw); }

    // The best candidate as a peace request (null when it is none).
    const CRequestPeaceAction* BestPeace() const {
        return dynamic_cast<const CRequestPeaceAction*>(m_minister->GetBestCandidate());
    }

    CAIForeignMinister* m_minister = nullptr;
};
