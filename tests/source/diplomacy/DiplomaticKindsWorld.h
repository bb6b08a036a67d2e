#pragma once
// The world of the first four kinds' tests: VEL holds A to C (capital B,
// 2), ORM G and H (capital H, 8), KAL E (5); TAM holds nothing. All four
// have rulers of skill 0, one religion (aurelic) and cultures of one group
// (ORM's may change), VEL and ORM two diplomats each, and every relation
// value starts at 0. Each text key reads as itself, with its fields after
// it; each message key has a type.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/EnvoyPool.h"
#include "diplomacy/DiplomaticActions.h"
#include "military/War.h"
#include "rules/Government.h"
#include "source/country/CountryRulesWorld.h"

inline const std::vector<std::string>& DiplomaticKindMessageKeys() {
    static const std::vector<std::string> keys = {
        "ROYMARACCEPT", "ROYMARWEACCEPT", "ROYMARACCEPTOTHER", "ROYMARREJECT", "ROYMARWEREJECT", "ROYMARREJECTOTHER",
        "ROYMARWEBREAK", "ROYMAROTHERBREAKUS", "ROYMAROTHERBREAK", "MILALLACCEPT", "MILALLWEACCEPT",
        "MILLALLINVACCEPTOTHER", "MILALLREJECT", "MILALLWEREJECT", "MILLALLJOINREJECTOTHER", "MILALLWEBAN",
        "MILALLBAN", "MILALLBANOTHER", "OWNTRADEREFUSAL", "TRADEREFUSAL", "TRADEREFUSALOTHER", "OWNTRADEALLOW",
        "TRADEALLOW", "TRADEALLOWOTHER", "ACTRAWITHUS", "WETRADEAG", "OTHERTRADEAG", "DETRAWITHUS", "WEDETRA",
        "DETRAWITHOTHER", "WEBRKTRADE", "BRKTRADEUS", "BRKTRADEOTH", "ANNEXACCEPT", "WEANNEXACCEPT",
        "ANNEXACCEPTOTHER", "ANNEXREJECT", "ANNEXREJECTWE", "ANNEXREJECTOTHER", "VASALLACCEPT", "VASALLWEACCEPT",
        "VASALLACCEPTOTHER", "VASALLREJECT", "VASALLWEREJECT", "VASALLREJECTOTHER", "WEVASALLBREAK", "VASALLBREAK",
        "VASALLBREAKOTHER", "WEGUARAT", "GUARATOUS", "GUARATOOTHER", "WEWARN", "WARNTOUS", "WARNTOOTHER", "ACCMILUS",
        "WEACCMIL", "ACCMILOTHER", "DECMILUS", "WEDECMIL", "DECMILOTHER", "WECANTHEIRMIL", "CANCMILUS", "CANMILOTHE",
        "OFFACCMILUS", "WEOFFACCMIL", "OFFACCMILOTHER", "OFFDECMILUS", "WEDECOFFMIL", "DECOFFMILOTHER", "WECANMIL"};
    return keys;
}

class CDiplomaticKindsWorld : public CCountryRulesWorld {
protected:
    void SetUp() override {
        CCountryRulesWorld::SetUp();
        std::string table = "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
                            "MESSAGE_HEAD_CHAN;The Chancellery;\r\nENROUTE;ENROUTE $DATE$;\r\n"
                            "MAR_THEY_SUBJ;MAR_THEY_SUBJ $LORD$;\r\nVASSAL_TIMER;VASSAL_TIMER $DATE$;\r\n";
        for (const char* key : {"BREAKRMDESCR", "MARNEWDESC", "BREAKMARNEWDESC", "ALLIANCENEWDESC",
                                "BREAKALLIANCENEWDESC", "EMBARGONEWDESC", "REVOKEEMBARGONEWDESC", "TRADENEWDESC",
                                "CANCELTRADENEWDESC", "ANNEXNEWDESC", "VASSALNEWDESC", "VASSALCANCELDESC",
                                "VASSALBREAKDESC", "GUARANTNEWDESC", "WARNNEWDESC", "MILACCNEWDESC",
                                "CANCELMILACCNEWDESC", "OFFERMILACCNEWDESC", "REVOKEMILACCNEWDESC"})
            table += std::string(key) + ";" + key + " $COUNTRY$;\r\n";
        for (const char* key : {"NODIPLOMATS", "SUBJECT", "MARWAR", "THEY_CANT_GOV_RM", "WE_CANT_GOV_RM", "RMDESCR",
                                "WEWAR", "THEY_SUBJECT", "OFFERALLIANCEDESC", "THEYATWAR", "UNION_NO_CANCEL",
                                "CANCELALLIANCEDESC", "EMBARGOSUBJECT", "ISSUEEMBARGODESC", "CANCELEMBARGO",
                                "TRADEDESC", "CANCELTRADEDESC", "MARREQTITLE", "BREAKRMTITLE", "ALLIANCETITLE",
                                "CANCELALIANCETITLE", "EMBARGOTITLE", "REVOKEEMBARGOTITLE", "TRADETITLE",
                                "CANCELTRADETITLE", "NOT_SAME_REL_GROUP", "ANNEXDESC", "ANNEXINVALID", "VASSALDESC",
                                "VASALINVALID", "CANT_CANCEL_WITH_TRUCE", "CANCELVASSALNOPOSSPRES", "CANCELVASSALDESC",
                                "BREAKVASSALDESC", "HASGUARANT", "THEYGUARANT", "GUARANTDESC", "HASWARN", "THEYWARN",
                                "WARNDESC", "ISATWAR", "MILACCDESC", "CANCELMILACCDESC", "CANCELMILACCDESC_NOPES_TROOPS",
                                "OFFERMILACCDESC", "REVOKEMILACCTITLE"})
            table += std::string(key) + ";" + key + ";\r\n";
        m_rulesTexts.reset();
        m_rulesTexts = std::make_unique<CScopedTextDatabase>(table, GetSettings().GetLanguage());
        std::string types;
        for (const std::string& key : DiplomaticKindMessageKeys()) types += key + " = { log = yes }\r\n";
        Read(types, [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Read("free_crown = { }\r\nlonely_crown = { royal_marriage = no }\r\n",
             [this](CReader& r) { LoadGovernmentDatabase(m_governments, r); });

        Own("VEL", {1, 2, 3});
        Own("ORM", {7, 8});
        Own("KAL", {5});
        Country("VEL").SetCapitalId(2);
        Country("ORM").SetCapitalId(8);
        Country("KAL").SetCapitalId(5);
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
            InstallPlainRuler(Country(tag));
            Country(tag).SetReligion(Religion("aurelic"));
            Country(tag).SetPrimaryCulture(Culture(std::string(tag) == "ORM" ? "dravesh" : "ostran"));
            Country(tag).SetGovernment(m_governments.Find("free_crown"), false);
            for (const char* other : {"VEL", "ORM", "TAM", "KAL"})
                if (std::string(tag) != other) Status(tag, other).SetValue(CFixedPoint(0));
        }
        for (const char* tag : {"VEL", "ORM"}) Country(tag).AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(2000));
        Recount();
        m_messages.Clear();
    }

    void TearDown() override {
        ClearWarsAndAccess();
        CCountryRulesWorld::TearDown();
    }

public:
    using CCountryRulesWorld::AddUnit;
    using CCountryRulesWorld::Recount;
    static CDiplomacyStatus& Status(const char* owner, const char* other) {
        return *Country(owner).GetDiplomacyStatus(Tag(other).GetIndex());
    }
    // The action of the kind from VEL to ORM, dated today.
    static std::unique_ptr<CDiplomaticAction> Action(int32_t keyword, bool establish, int32_t answer = 0,
                                                      const char* actor = "VEL", const char* recipient = "ORM") {
        std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(keyword);
        action->SetActor(Tag(actor));
        action->SetRecipient(Tag(recipient));
        action->SetDate(CKT7Date("1450.6.1"));
        action->SetEstablish(establish);
        action->SetType(answer);
        return action;
    }
    static void War(const char* attacker, const char* defender) {
        CWar* war = AddGameWar(std::make_unique<CWar>());
        war->AddAttacker(Tag(attacker));
        war->AddDefender(Tag(defender));
    }
    // The envoy to the other comes back on the day.
    static void EnvoyAway(const char* owner, const char* other, const char* back) {
        Status(owner, other).SetLastSendDiplomat(CKT7Date(back));
    }
    static void NoDiplomats(const char* tag) {
        Country(tag).AddEnvoys(ENVOY_DIPLOMATS, -Country(tag).GetEnvoys(ENVOY_DIPLOMATS));
    }
    // A relation of the kind between the two, from 1440.
    template <class T>
    static CRelation* Tie(const char* first, const char* second) {
        return Relate<T>(first, second);
    }
    void Govern(const char* tag, const char* government) {
        Country(tag).SetGovernment(m_governments.Find(government), false);
    }

    CGovernmentDatabase m_governments;
};
