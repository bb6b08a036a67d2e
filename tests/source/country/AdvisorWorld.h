#pragma once
// The province tests' small world with what advisors need on top: advisor
// types, the advisor message types with their texts, country define 0 at
// 30 years, the four regular countries in the western technology group (the
// eastern one has none) and an advisor management over the world's groups.
// Advisors made here are owned by the test (or by province history) and
// leave the pools before the provinces are reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "data/Random.h"
#include "rules/AdvisorType.h"
#include "rules/Defines.h"
#include "source/map/ProvinceWorld.h"

class CAdvisorWorld : public CProvinceWorld {
protected:
    // The advisor types file of the test.
    virtual std::string AdvisorTypes() const {
        return "coin_warden = { global_tax_modifier = 0.10 chance = { factor = 2 } }\r\n"
               "war_scholar = { land_morale = 0.5 chance = { factor = 1 } }\r\n";
    }

    void SetUp() override {
        CProvinceWorld::SetUp();
        Read(AdvisorTypes(), [](CReader& r) { LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), r); });
        Read("ADVISOR_DEATH = { }\r\nADVISOR_DEATH_OTHER = { }\r\nADVISOR_ARRIVED_PROV = { }\r\n"
             "ADVISOR_ARRIVED_TECH = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Read("country = { 30.000 30.000 0.100 0.200 10.000 30.000 0.100 50.000 25.000 0.125 100.000 0.030 "
             "100.000 30.000 2.000 60.000 }\r\n",
             [](CReader& r) { GetDefines()->Read(r); });
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).SetTechnologyGroup(Western(), false);
        SetNextAdvisorNumber(1);
        m_management = std::make_unique<CAdvisorManagement>();
        Seed(1);
    }

    void TearDown() override {
        m_management.reset();
        m_advisors.clear();
        DestroyAdvisorTypeDatabase();
        DestroyDefines();
        CProvinceWorld::TearDown();
    }

public:
    static const CTechnologyGroup* Western() { return GetTechnologyDatabase().FindGroup("western"); }
    static const CTechnologyGroup* Eastern() { return GetTechnologyDatabase().FindGroup("eastern"); }
    static const CAdvisorType* Type(const char* name) { return GetAdvisorTypeDatabase().Find(name); }

    // The game's stream from the seed, no draws counted yet.
    static void Seed(int32_t seed) {
        GameRandomSeed = seed;
        GameRandomDrawCount = 0;
        ResetGameRandom();
    }
    // The first seed from `from` on whose first draw, taken as 0 .. 2^31 - 1,
    // leaves the remainder by the divisor.
    static int32_t SeedWithFirstRemainder(int32_t divisor, int32_t remainder, int32_t from = 1) {
        for (int32_t seed = from;; ++seed) {
            CRandomGenerator generator;
            generator.Seed(seed);
            if ((generator.Next() & 0x7FFFFFFF) % divisor == remainder) return seed;
        }
    }

    // An advisor kept by the test: a skill, a home province and a date.
    CAdvisor& MakeAdvisor(int32_t location, const char* date = "1450.6.1", int32_t skill = 3) {
        auto advisor = std::make_unique<CAdvisor>();
        advisor->SetName("Advisor " + std::to_string(m_advisors.size() + 1));
        advisor->SetLocation(location);
        advisor->SetDate(CKT7Date(date));
        advisor->SetSkill(skill);
        advisor->SetType(Type("coin_warden"));
        advisor->CreateId();
        m_advisors.push_back(std::move(advisor));
        return *m_advisors.back();
    }

    // Log lines holding the text.
    static int32_t CountLines(const CLogCapture& capture, const std::string& part) {
        int32_t n = 0;
        for (const SCapturedLogLine& line : capture.Lines()) n += line.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // The country's save block read back with the advisor ids hired.
    static void Hire(const char* tag, std::initializer_list<const CAdvisor*> advisors) {
        std::string text;
        for (const CAdvisor* advisor : advisors)
            text += "advisor = { id = " + std::to_string(advisor->GetId().GetNumber()) + " type = 39 }\r\n";
        Read(text, [tag](CReader& r) { Country(tag).Read(r); });
    }

    std::unique_ptr<CAdvisorManagement> m_management;
    std::vector<std::unique_ptr<CAdvisor>> m_advisors;
};
