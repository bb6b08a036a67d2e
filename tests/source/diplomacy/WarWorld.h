#pragma once
// The world of the war tests, on the first kinds' world: VEL holds A to C
// (capital B), ESK D, KAL E, LUN F, ORM G and H (capital H); TAM and DOR hold
// nothing. Table indices run REB 1 .. DOR 10. Everyone follows aurelic (of
// the solarite group) unless a test says otherwise; umbral, of the nightly
// group, may be annexed. Each text key reads as itself, a key with a field
// as the key, a blank and the field. Every diplomatic action executed is
// written down as "keyword ACTOR>RECIPIENT".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/CountryDayLog.h"
#include "country/Empire.h"
#include "data/Token.h"
#include "rules/Defines.h"
#include "source/diplomacy/DiplomaticKindsWorld.h"

class CWarActionLog : public CCountryDayLog {
public:
    void DiplomaticActionExecuted(const CDiplomaticAction& action) override {
        lines.push_back(GetTokenText(action.GetActionType()) + " " + action.GetActor().GetText() + ">" +
                        action.GetRecipient().GetText());
    }
    std::vector<std::string> lines;
};

class CWarWorld : public CDiplomaticKindsWorld {
protected:
    std::vector<std::string> CountryTags() const override {
        return {"REB", "NAT", "PIR", "VEL", "ORM", "TAM", "KAL", "ESK", "LUN", "DOR"};
    }
    std::string ReligionText() const override {
        return "solarite = { aurelic = { } vespine = { } }\r\nnightly = { umbral = { annex = yes } }\r\n";
    }

    void SetUp() override {
        CDiplomaticKindsWorld::SetUp();
        std::string table = "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
                            "ESK;Eskar;\r\nLUN;Lunor;\r\nDOR;Dorrin;\r\nAND;and;\r\n"
                            "MESSAGE_HEAD_MARS;The Marshal;\r\nENROUTE;ENROUTE $DATE$;\r\n";
        for (const char* key : {"DECWARREQDESC2", "CW_WARNALLIES", "CW_WARNGUARANTEED", "CW_WARNEMPEROR",
                                "CW_WARNWARN", "CW_WARNOVERLORD"})
            table += std::string(key) + ";" + key + " $COUNTRY$;\r\n";
        for (const char* key :
             {"NODIPLOMATS", "NO_WAR_WHEN_REGENCY", "NO_WAR_ALLIED", "NO_WAR_UNION", "NO_WAR_CHAOS", "NO_REBELS",
              "NO_WAR_ON_OTHERS_AS_VASSAL", "WARDESC", "MESS_BADWORDS1", "MESS_BADWORDS2", "MESS_BADWORDS3",
              "STABHIT_FROM_TRUCE", "STABHIT_FROM_GREAT_RELATION", "STABHIT_FROM_GOOD_RELATION",
              "STABHIT_FROM_MIL_ACCESS", "STABHIT_FROM_NO_CB", "STABHIT_FROM_SAME_RELIGION_GROUP",
              "STABHIT_FROM_ROYAL_MARRIAGE", "STABHIT_FROM_OUR_VASSAL", "STABHIT_FROM_SUBJECT"})
            table += std::string(key) + ";" + key + ";\r\n";
        m_rulesTexts.reset();
        m_rulesTexts = std::make_unique<CScopedTextDatabase>(table, GetSettings().GetLanguage());
        Read("WEDECLWAR = { log = yes }\r\nDECLWAR = { log = yes }\r\nDECLWAROTHER = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        RegisterSound("declarewar", 701);
        RegisterSound("declarewar_onus", 702);

        Own("ESK", {4});
        Own("LUN", {6});
        Country("ESK").SetCapitalId(4);
        Country("LUN").SetCapitalId(6);
        const std::vector<const char*> all = {"VEL", "ORM", "TAM", "KAL", "ESK", "LUN", "DOR"};
        for (const char* tag : {"ESK", "LUN", "DOR"}) {
            InstallPlainRuler(Country(tag));
            Country(tag).SetReligion(Religion("aurelic"));
            Country(tag).SetPrimaryCulture(Culture("ostran"));
            Country(tag).SetGovernment(m_governments.Find("free_crown"), false);
        }
        for (const char* tag : all)
            for (const char* other : all)
                if (std::string(tag) != other) Status(tag, other).SetValue(CFixedPoint(0));
        for (const char* tag : {"ESK", "LUN", "DOR"}) Country(tag).UpdateProvinceTotals();
        SetCountryDayLog(&m_actions);
        m_messages.Clear();
    }

    void TearDown() override {
        SetCountryDayLog(nullptr);
        DestroyDefines();
        CDiplomaticKindsWorld::TearDown();
    }

public:
    // Ties the pair and brings both countries' subject marks up to date.
    template <class T>
    static void Bind(const char* first, const char* second) {
        Tie<T>(first, second);
        Country(first).UpdateDependencyFlags();
        Country(second).UpdateDependencyFlags();
    }
    static void Believe(const char* tag, const char* religion) { Country(tag).SetReligion(Religion(religion)); }
    // Both records of the pair at the value.
    static void Regard(const char* first, const char* second, int32_t raw) {
        Status(first, second).SetValue(CFixedPoint(raw));
        Status(second, first).SetValue(CFixedPoint(raw));
    }
    // A war's truce lasts the years (diplomacy value 14).
    static void TruceYears(int32_t years) {
        Read("diplomacy = { 1 -0.01 0.01 50 10 5 3 7 3 12 30 1500 0 0 " + std::to_string(years) + " }\r\n",
             [](CReader& r) { GetDefines()->Read(r); });
    }
    // The country wears the crown of the empire; its own capital stays out.
    static void Crown(const char* tag) { GetEmpire().SetEmperor(Tag(tag), false); }
    // The countries' capitals join the empire (VEL's is B, ORM's H, KAL's E,
    // ESK's D, LUN's F).
    static void Members(const std::vector<const char*>& tags) {
        for (const char* tag : tags) Country(tag).GetCapitalProvince()->JoinEmpire(false);
    }
    // The calls to arms executed, in order.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const std::string& line : m_actions.lines)
            if (line.rfind("callaction ", 0) == 0) calls.push_back(line.substr(11));
        return calls;
    }

    CWarActionLog m_actions;
};
