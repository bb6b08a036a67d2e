/*
 * Checks how LocaliseWithScope fills the placeholders of a localised line from an event scope. The
 * fixture loads a small text table and gives two countries land, one of them the player's. Each
 * test then builds a scope, localises one line and compares the whole result. Where a placeholder
 * may go unfilled, ScopeTextShown first shortens the marker left in its place to a dash.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "country/Country.h"
#include "game/GameState.h"
#include "game/ScopeText.h"
#include "map/Province.h"
#include "rules/Settings.h"
#include "script/EventScope.h"
#include "source/commands/CommandWorld.h"
#include "support/BlobString.h"
#include "text/Localisation.h"

namespace {

// Each placeholder between bars, so a missing value shows as its field.
constexpr const char* kScopeTextLine =
    "SCOPE_LINE;$THISCOUNTRY$|$FROMCOUNTRY$|$COUNTRY$|$OWNERNAME$|$MONARCH$|$YEAR$|$CONTINENTNAME$;\r\n";

class ScopeTextWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        CreateTextDatabase(BlobOf(std::string("CODE;ENGLISH;\r\n"
                                              "VEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
                                              "OUR_RULER;our ruler;\r\nTHEIR_RULER;their ruler;\r\n"
                                              "PLACE_LINE;[$PROVINCENAME$];\r\n") +
                                  kScopeTextLine),
                           GetSettings().GetLanguage());
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        // Province 3 is held by Ormand's army.
        P(3).SetController(Tag("ORM"), CKT7Date(), false);
        // Velmar as the player is what separates "our ruler" from "their ruler" in the expected
        // lines.
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    }
};

// The text with each placeholder left without a value shown as "-".
std::string ScopeTextShown(std::string text) {
    // The marker is followed by the key that had no text. Both go, so "NO_TEXT_FOR_KEY ABC|"
    // becomes "-|".
    const std::string marker = "NO_TEXT_FOR_KEY ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        // The key ends at the first character that is neither a capital nor an underscore, so the
        // bar or bracket after a placeholder survives.
        size_t end = at + marker.size();
        while (end < text.size() && (std::isupper(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        text.replace(at, end - at, "-");
    }
    return text;
}

// In a row, "---" means no country and 0 no province.
struct SScopeTextCase {
    const char* name;
    const char* country;
    int32_t province;
    const char* fromCountry;
    const char* ownerArgument;
    const char* expected;
};

}  // namespace

// With the owner argument TAM, OWNERNAME turns from Velmar to Tamsel although TAM owns nothing
// here. In the province rows nothing follows the last bar: the continent was filled, but with
// empty text, unlike the "-" of the country rows.
TEST_F(ScopeTextWorld, PlaceholdersFollowTheScope) {
    const SScopeTextCase cases[] = {
        // A province scope names its controller as the country, its owner as
        // OWNERNAME, and a ruler-less controller that is not the player's
        // by THEIR_RULER.
        {"province", "---", 3, "---", "---", "-|-|Ormand|Velmar|their ruler|1450|"},
        {"province owner argument", "---", 3, "---", "TAM", "-|-|Ormand|Tamsel|their ruler|1450|"},
        // A country scope: the player's own country is "our ruler"; no
        // province, so no province placeholders.
        {"player country", "VEL", 0, "ORM", "---", "Velmar|Ormand|Velmar|-|our ruler|1450|-"},
        {"other country", "ORM", 0, "---", "---", "Ormand|-|Ormand|-|their ruler|1450|-"},
    };
    for (const SScopeTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEventScope scope(5);
        scope.SetCountry(Tag(c.country));
        scope.SetProvince(c.province);
        scope.SetFromCountry(Tag(c.fromCountry));
        EXPECT_EQ(ScopeTextShown(LocaliseWithScope(scope, "SCOPE_LINE", Tag(c.ownerArgument))), c.expected);
    }
}

// Without a this-scope, THISCOUNTRY is the scope's own country, as the "player country" row above
// shows. Here it comes from root (Ormand), while COUNTRY and the ruler follow nested (Velmar).
TEST_F(ScopeTextWorld, ThisCountryNamesWhereTheEvaluationBegan) {
    CEventScope root(5);
    root.SetCountry(Tag("ORM"));
    CEventScope nested(root);
    nested.SetCountry(Tag("VEL"));
    nested.SetThisScope(&root);
    EXPECT_EQ(ScopeTextShown(LocaliseWithScope(nested, "SCOPE_LINE")), "Ormand|-|Velmar|-|our ruler|1450|-");
}

TEST_F(ScopeTextWorld, ProvincePlaceholdersOnlyWithAProvince) {
    CEventScope country(5);
    country.SetCountry(Tag("VEL"));
    CEventScope province(5);
    province.SetProvince(4);
    EXPECT_EQ(ScopeTextShown(LocaliseWithScope(country, "PLACE_LINE")), "[-]");
    EXPECT_EQ(LocaliseWithScope(province, "PLACE_LINE"), "[" + P(4).GetName() + "]");
    // An empty name would let the check above pass on "[]".
    EXPECT_NE(P(4).GetName(), "");
}

TEST_F(ScopeTextWorld, AMissingKeyShowsTheKey) {
    CEventScope scope(5);
    // Compared without ScopeTextShown, so a marker in place of the bare key would fail.
    EXPECT_EQ(LocaliseWithScope(scope, "NO_SUCH_EVENT_TITLE"), "NO_SUCH_EVENT_TITLE");
}
