#pragma once
// The country rules' test world: the province strip (VEL, ORM, TAM, KAL and
// the rebels) with the rules' message types, their sounds caught by a
// recording player, and the sample world's texts of the rules.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "source/map/ProvinceWorld.h"
#include "system/Sound.h"

// A ruler of skills 0, so that no skill adds to what is measured; the
// caller destroys the created rulers after the countries.
inline void InstallPlainRuler(CCountry& country) {
    CMonarch* ruler = CreateMonarch();
    ruler->SetADM(0);
    ruler->SetDIP(0);
    ruler->SetMIL(0);
    country.InstallRuler(ruler, false, true);
}

// Notes every sound played; nothing is ever playing already.
class CRulesSoundRecorder : public CSound {
public:
    explicit CRulesSoundRecorder(std::vector<int32_t>& played) : m_played(played) {}
    void PlaySound(int32_t id) override { m_played.push_back(id); }
    bool IsPlaying(int32_t) override { return false; }

private:
    std::vector<int32_t>& m_played;
};

inline std::string CountryRulesLocalisation() {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/localisation/countryrules.csv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class CCountryRulesWorld : public CProvinceWorld {
protected:
    static constexpr int32_t kStabilityUp = 31;
    static constexpr int32_t kStabilityDown = 32;

    void SetUp() override {
        CProvinceWorld::SetUp();
        Read("STABDROP = { }\r\nSTABINCREASE = { }\r\nBANKRUPT = { }\r\nBANKRUPT_OTHER = { }\r\nWARTAX = { }\r\n"
             "WARTAX_OTHER = { }\r\nBREAKCOUNTRY = { }\r\nBREAKCOUNTRYOTHER = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        m_rulesTexts = std::make_unique<CScopedTextDatabase>(
            "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
            "MESSAGE_HEAD_CHAN;The Chancellery;\r\n" +
                CountryRulesLocalisation(),
            GetSettings().GetLanguage());
        ClearSoundNames();
        RegisterSound("stabilityup", kStabilityUp);
        RegisterSound("stabilitydown", kStabilityDown);
        SetSound(std::make_unique<CRulesSoundRecorder>(played));
    }

    void TearDown() override {
        SetSound(nullptr);
        ClearSoundNames();
        ClearGameRelations();
        GetPapacy().Reset();
        m_rulesTexts.reset();
        CProvinceWorld::TearDown();
        DestroyCreatedMonarchs();
    }

    // The types of the messages presented, in order.
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> types;
        for (const CMessage& message : m_messages.GetMessages()) types.push_back(message.GetType()->GetName());
        return types;
    }
    void ForgetNotices() {
        m_messages.Clear();
        played.clear();
    }
    void PlayAs(const char* tag) { m_view.playerCountry = Tag(tag).GetIndex(); }
    // Stability moved to the value; whatever that announced is forgotten.
    void SetStability(const char* tag, int32_t raw) {
        Country(tag).ChangeStability(CFixedPoint(raw) - Country(tag).GetStability());
        ForgetNotices();
    }
    // The owner area and totals of every country recounted.
    static void Recount() {
        BuildOwnerAreas();
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).UpdateProvinceTotals();
    }
    template <class T>
    static CRelation* Relate(const char* first, const char* second) {
        auto relation = std::make_unique<T>();
        relation->Init(Tag(first), Tag(second), CKT7Date("1440.1.1"));
        return AddGameRelation(std::move(relation));
    }
    // A unit of the kind with one sub-unit per mark (true: a mercenary),
    // standing in the province.
    template <class TUnit, class TSubUnit>
    static TUnit& AddUnit(const char* tag, int32_t province, std::vector<bool> mercenaries,
                          const CSubUnitDefinition* type = nullptr) {
        auto owned = std::make_unique<TUnit>();
        TUnit* unit = owned.get();
        for (bool mercenary : mercenaries) {
            auto subUnit = std::make_unique<TSubUnit>();
            subUnit->SetMercenary(mercenary);
            if (type) subUnit->SetType(type);
            unit->AddSubUnit(std::move(subUnit));
        }
        Country(tag).AddUnit(std::move(owned));
        unit->SetLocation(&P(province));
        return *unit;
    }

    std::vector<int32_t> played;
    std::unique_ptr<CScopedTextDatabase> m_rulesTexts;
};
