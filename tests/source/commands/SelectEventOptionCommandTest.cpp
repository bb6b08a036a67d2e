/*
 * Checks the command that carries a player's choice of event option between machines: when it is
 * valid, who may send it, how it survives writing and reading, and which message it leaves. The
 * fixture registers a test effect that logs random draws in a static list, builds events from
 * script text and seats three players, VEL being the local human's country. A typical test makes
 * an event, wraps it with a scope and an option in a command, stamps or runs that, then looks at
 * IsValid, the logged draws or m_messages. Both logs pile up across runs, so tests clear them
 * between cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/SelectEventOptionCommand.h"
#include "country/Country.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "map/Province.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "script/Effect.h"
#include "script/Event.h"
#include "script/EventScope.h"
#include "source/commands/CommandWorld.h"
#include "support/BlobString.h"

namespace {

// The draws the options' actions made, in order.
std::vector<int32_t>& SelectOptionDraws() {
    // Static because the effects are created through the registry and have no way back to the
    // test. The list therefore outlives a single test, and SetUp has to empty it.
    static std::vector<int32_t> draws;
    return draws;
}

// "stability = N": N draws of the scope's generator, noted.
class CSelectOptionDrawEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t option) override {
        // GetValue holds thousandths: "stability = 3" reads as 3000, which gives three draws. The
        // option number goes in above the draw, so a draw of 20451 is noted as 20451 for option 0
        // and as 120451 for option 1. One list thus shows both which option ran and what its
        // generator gave.
        for (int32_t i = 0; i < GetValue() / 1000; ++i) SelectOptionDraws().push_back(option * 100000 + scope.Draw(100000) % 100000);
    }
};

class SelectEventOptionWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // Must come before any MakeEvent, because the options' "stability" lines are turned into
        // effects while the event's text is read.
        RegisterEffectClass(KW_STABILITY, [] { return std::make_unique<CSelectOptionDrawEffect>(); });
        // These are the message types the command chooses between. Their names come back through
        // GetType()->GetName() in MessageTypes, so they must match the expected strings letter for
        // letter.
        Read("EVENTHAPPENUS = { }\r\nEVENTHAPPENOTHER = { }\r\nEVENTHAPPENOTHEROPTION = { }\r\n"
             "MAJOREVENTHAPPENOTHER = { }\r\nMAJOREVENTHAPPENOTHEROPTION = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        // The capitals matter for discovery: whether VEL hears of ORM's event depends on whether
        // it knows province 4.
        Country("VEL").SetCapital(1, false);
        Country("ORM").SetCapital(4, false);
        AddThreePlayers();
        // Makes VEL "us" when messages are chosen. An event of ORM or TAM is then another
        // country's.
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        // Clears what earlier tests and the set-up itself may have left, so that tests can compare
        // both logs whole.
        SelectOptionDraws().clear();
        m_messages.Clear();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: events with their effects first, then the registry, then the
        // base world they were made in.
        m_events.clear();
        ClearEffectRegistry();
        CCommandWorld::TearDown();
    }

    // Builds an event with the given number of options, each drawing three times when it runs. The
    // events are held by pointer, so a returned reference stays good when a later call makes
    // m_events grow; tests keep up to four at once. With options = 0 the event has a title and a
    // description but nothing to choose.
    CEvent& MakeEvent(int32_t number, int32_t options, bool major = false) {
        m_events.push_back(std::make_unique<CEvent>(number));
        CEvent& event = *m_events.back();
        std::string text = "title = \"T\" desc = \"D\"";
        if (major) text += " major = yes";
        for (int32_t i = 0; i < options; ++i) text += " option = { name = \"O\" stability = 3 }";
        // ReadFromText gives back the errors it met, so an empty result means the script was
        // understood. A mistake in the text shows up here and not later as a puzzling validity
        // failure.
        EXPECT_TRUE(ReadFromText(event, text).empty());
        return event;
    }
    static CEventScope CountryScope(const char* tag, int32_t seed) {
        CEventScope scope(seed);
        scope.SetCountry(Tag(tag));
        return scope;
    }
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> types;
        for (const CMessage& message : m_messages.GetMessages()) types.push_back(message.GetType()->GetName());
        return types;
    }

    std::vector<std::unique_ptr<CEvent>> m_events;
};

}  // namespace

// Each refused row breaks one condition and leaves the others in order. Machine 1, the authority,
// sends them all, so the sender's rule does not decide. With two options the valid numbers are 0
// and 1: 2 is one past the end, and -1 is what a command without an option key holds.
TEST_F(SelectEventOptionWorld, ValidOnlyForAnEventAnOptionItHasAndAProvinceOnTheMap) {
    CEvent& two = MakeEvent(4711, 2);
    CEvent& none = MakeEvent(4712, 0);
    // An object of the event id type that is no event.
    struct CNotAnEvent : CReferenceObject {
        CNotAnEvent() : CReferenceObject(CId(kEventIdType, 4713)) {}
    } other;
    CEvent unregistered;
    CEventScope province(9);
    province.SetProvince(4);
    CEventScope offMap(9);
    offMap.SetProvince(999);
    CEventScope negative(9);
    negative.SetProvince(-3);
    // The country is valid on purpose: a good country must not make up for a province number below
    // zero.
    negative.SetCountry(Tag("ORM"));
    struct SCase {
        const char* name;
        const CEvent* event;
        const CReferenceObject* object;
        CEventScope scope;
        int32_t option;
        bool valid;
    } cases[] = {
        {"option 0", &two, nullptr, CountryScope("ORM", 1), 0, true},
        {"option 1", &two, nullptr, CountryScope("ORM", 1), 1, true},
        {"province scope", &two, nullptr, province, 1, true},
        {"option past the options", &two, nullptr, CountryScope("ORM", 1), 2, false},
        {"no option read", &two, nullptr, CountryScope("ORM", 1), -1, false},
        {"event without options", &none, nullptr, CountryScope("ORM", 1), 0, false},
        {"not an event", nullptr, &other, CountryScope("ORM", 1), 0, false},
        {"unregistered event", &unregistered, nullptr, CountryScope("ORM", 1), 0, false},
        {"province off the map", &two, nullptr, offMap, 0, false},
        {"negative province", &two, nullptr, negative, 0, false},
    };
    for (SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CSelectEventOptionCommand> command;
        if (c.event) {
            // The normal way in. The branch below cannot use it, since the constructor takes an
            // event and the case needs an id that leads to some other kind of object.
            command = std::make_unique<CSelectEventOptionCommand>(*c.event, c.scope, c.option);
        } else {
            // The id block of another object, as a damaged command carries it.
            command = std::make_unique<CSelectEventOptionCommand>();
            CInput input = CInput::Text("event = { id = 4713 type = 41 } option = 0 scope = { country = \"ORM\" seed = 1 }",
                                        "cmd");
            command->Read(*input);
        }
        command->SetMachineId(1);
        EXPECT_EQ(command->IsValid(), c.valid);
    }
}

TEST_F(SelectEventOptionWorld, WithoutAnOptionKeyTheCommandReadsMinusOne) {
    // The event exists and has options, so the missing option key is the one thing left that can
    // make the command invalid.
    MakeEvent(4711, 2);
    CSelectEventOptionCommand command;
    CInput input = CInput::Text("event = { id = 4711 type = 41 } scope = { country = \"ORM\" seed = 1 }", "cmd");
    command.Read(*input);
    EXPECT_EQ(command.GetOption(), -1);
    command.SetMachineId(1);
    EXPECT_FALSE(command.IsValid());
}

// Machines stay in step only if a command sent over the network draws the same numbers as the one
// it was written from. The first run gives the expected draws, and the text and binary copies must
// repeat them exactly.
TEST_F(SelectEventOptionWorld, WrittenAndReadBackItDrawsAlike) {
    CEvent& event = MakeEvent(4711, 2);
    CEventScope scope = CountryScope("ORM", 20451);
    // The scope's generator has moved on since its seeding: the command
    // reseeds before the option runs.
    scope.Draw(10);
    CSelectEventOptionCommand original(event, scope, 1);
    ASSERT_TRUE(Run(original, 1));
    const std::vector<int32_t> expected = SelectOptionDraws();
    ASSERT_EQ(expected.size(), 3u);
    // Option 0 could note at most 99999, so a value from 100000 up proves that the second option
    // ran.
    EXPECT_GE(expected[0], 100000);  // option 1 ran
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CSelectEventOptionCommand read;
        CInput input = CInput::Of(WriteToBlob(original, binary), binary);
        read.Read(*input);
        EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
        EXPECT_EQ(read.GetOption(), 1);
        // The seed itself is carried, not the place the generator had reached, even though the
        // original has already run by the time it is written.
        EXPECT_EQ(read.GetScope().GetSeed(), 20451);
        // Without this the copy's three draws would be added to the earlier ones and the
        // comparison would see six.
        SelectOptionDraws().clear();
        ASSERT_TRUE(Run(read, 1));
        EXPECT_EQ(SelectOptionDraws(), expected);
        // A clone points its scope at itself and draws alike too.
        std::unique_ptr<CCommand> clone = read.CloneCommand("");
        // Compares addresses, because a pointer still aimed at the source's scope would give equal
        // values and go unnoticed until the source was gone.
        EXPECT_EQ(&static_cast<CSelectEventOptionCommand&>(*clone).GetScope().GetThisScope(),
                  &static_cast<CSelectEventOptionCommand&>(*clone).GetScope());
    }
}

// Option 0 of a one-option event is always in range here, so the sender alone decides. TAM is
// played on machine 3. For a province scope the owner counts as the acting country: province 4
// belongs to ORM, so machine 2 may send and machine 3 may not.
TEST_F(SelectEventOptionWorld, OnlyTheAuthorityOrTheActingCountrysMachineMaySendIt) {
    CEvent& event = MakeEvent(4711, 1);
    CEventScope province(3);
    province.SetProvince(4);  // ORM's, machine 2's
    const struct {
        const char* name;
        CEventScope scope;
        int32_t machine;
        bool valid;
    } cases[] = {
        {"holder", CountryScope("TAM", 3), 3, true},
        {"authority for another", CountryScope("TAM", 3), 1, true},
        {"another machine", CountryScope("TAM", 3), 2, false},
        {"province owner's machine", province, 2, true},
        {"not the province owner's machine", province, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSelectEventOptionCommand command(event, c.scope, 0);
        command.SetMachineId(c.machine);
        EXPECT_EQ(command.IsValid(), c.valid);
    }
}

// For another country's event the type is put together from two facts: a major event adds the
// MAJOR prefix, and more than one option adds the OPTION ending. A major event of ORM with two
// options therefore gives MAJOREVENTHAPPENOTHEROPTION. The whole list is compared, so a second
// message would fail the case as well.
TEST_F(SelectEventOptionWorld, TheMessageFollowsTheScopesOwnCountry) {
    CEvent& single = MakeEvent(4711, 1);
    CEvent& pair = MakeEvent(4712, 2);
    CEvent& majorSingle = MakeEvent(4713, 1, true);
    CEvent& majorPair = MakeEvent(4714, 2, true);
    CEventScope ownProvince(3);
    ownProvince.SetProvince(2);  // the player's own province
    const struct {
        const char* name;
        const CEvent* event;
        CEventScope scope;
        const char* type;
    } cases[] = {
        {"own country", &pair, CountryScope("VEL", 3), "EVENTHAPPENUS"},
        {"other, one option", &single, CountryScope("ORM", 3), "EVENTHAPPENOTHER"},
        {"other, two options", &pair, CountryScope("ORM", 3), "EVENTHAPPENOTHEROPTION"},
        {"other, major", &majorSingle, CountryScope("ORM", 3), "MAJOREVENTHAPPENOTHER"},
        {"other, major, two options", &majorPair, CountryScope("ORM", 3), "MAJOREVENTHAPPENOTHEROPTION"},
        // A province scope has no country of its own: not "us".
        {"own province", &pair, ownProvince, "EVENTHAPPENOTHEROPTION"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        CSelectEventOptionCommand command(*c.event, c.scope, 0);
        ASSERT_TRUE(Run(command, 1));
        EXPECT_EQ(MessageTypes(), std::vector<std::string>{c.type});
    }
}

TEST_F(SelectEventOptionWorld, AnUndiscoveredCapitalGivesNoMessageButTheOptionRuns) {
    CEvent& event = MakeEvent(4711, 1);
    m_view.discoveryOn = true;
    // Discovery is judged through the view, so the one with discovery switched on has to be in
    // place before the command runs.
    SetGameStateView(&m_view);
    CSelectEventOptionCommand unknown(event, CountryScope("ORM", 3), 0);
    ASSERT_TRUE(Run(unknown, 1));
    EXPECT_TRUE(m_messages.GetMessages().empty());
    // The three draws show that just the message was held back. Skipping the option too would put
    // machines with different knowledge out of step.
    EXPECT_EQ(SelectOptionDraws().size(), 3u);
    // Once VEL knows ORM's capital, the message comes.
    P(4).Discover(Tag("VEL"), CKT7Date("1450.6.1"), false, false);
    CSelectEventOptionCommand known(event, CountryScope("ORM", 3), 0);
    ASSERT_TRUE(Run(known, 1));
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"EVENTHAPPENOTHER"});
    // Undoes the swap above before teardown.
    SetGameStateView(&m_game);
}

// The message names the acting country (a province's owner, else the
// province itself; province 0 names none) and carries the event's title,
// description and the chosen option, each localised in the event's scope.
TEST_F(SelectEventOptionWorld, TheMessageCarriesTheCountryTheTextsAndTheChosenOption) {
    const CScopedTextDatabase database("CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\n"
                                       "OMEN_TITLE;Omens of $YEAR$;\r\nOMEN_DESC;Birds circle;\r\n"
                                       "OMEN_WAIT;Wait and see;\r\nOMEN_PRAY;Pray;\r\n",
                                       GetSettings().GetLanguage());
    // Built by hand because MakeEvent gives every option the same name, which could not show whose
    // text was used.
    m_events.push_back(std::make_unique<CEvent>(4711));
    CEvent& event = *m_events.back();
    ASSERT_TRUE(ReadFromText(event, "title = \"OMEN_TITLE\" desc = \"OMEN_DESC\" "
                                    "option = { name = \"OMEN_WAIT\" } option = { name = \"OMEN_PRAY\" }")
                    .empty());
    const auto provinceScope = [](int32_t id) {
        CEventScope scope(3);
        scope.SetProvince(id);
        return scope;
    };
    // The game stands in 1450, so $YEAR$ in the title becomes 1450. "Pray" belongs to option 1;
    // "Wait and see" here would mean the first option was taken instead of the chosen one.
    const std::vector<std::string> texts = {"EVENT=Omens of 1450", "EVENTDESC=Birds circle", "OPTION=Pray"};
    // Puts COUNTRY in front of the shared texts, since the comparison below also checks the order.
    // Province 0 uses the bare texts: the parameter must be absent, not empty.
    const auto with = [&texts](const std::string& country) {
        std::vector<std::string> parameters = {"COUNTRY=" + country};
        parameters.insert(parameters.end(), texts.begin(), texts.end());
        return parameters;
    };
    const struct {
        const char* name;
        CEventScope scope;
        std::vector<std::string> parameters;
    } cases[] = {
        {"country", CountryScope("ORM", 3), with("Ormand")},
        {"owned province", provinceScope(4), with("Ormand")},
        {"unowned province", provinceScope(6), with(P(6).GetName())},
        {"province 0", provinceScope(0), texts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        CSelectEventOptionCommand command(event, c.scope, 1);
        ASSERT_TRUE(Run(command, 1));
        // Stops the case if there is no message, because the next step reads the first one.
        ASSERT_EQ(m_messages.GetMessages().size(), 1u);
        std::vector<std::string> parameters;
        for (const SMessageParameter& p : m_messages.GetMessages()[0].GetParameters().GetParameters())
            parameters.push_back(p.key + "=" + p.value);
        EXPECT_EQ(parameters, c.parameters);
    }
}
