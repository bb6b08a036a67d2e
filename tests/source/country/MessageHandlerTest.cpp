/*
 * Checks the message type table, the messages built on its types, and how they are shown. The
 * first tests read small tables from strings into the one global handler and look at parsing, name
 * precedence, writing back, popup indexes and lookup. The later ones load the sample world's type
 * and localisation files from the source tree and render log texts language by language, so they
 * fail on bad data as well as on bad code. For those, the types are read first, then a text
 * database, a settings language and a fake game date must be in scope while a message is rendered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "country/MessageHandler.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/Settings.h"
#include "support/FakeGameView.h"
#include "support/LogCapture.h"
#include "support/SampleLocalisationTables.h"
#include "support/TempDir.h"

namespace {

// The handler behind GetMessageHandler() is shared by the whole process: types, popup counter,
// enabled flag and presenter would all carry over between tests. Destroying it on both sides gives
// each test a new one, created by the next GetMessageHandler() call, whatever ran before.
class MessageHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { DestroyMessageHandler(); }
    void TearDown() override { DestroyMessageHandler(); }

    // Adds to the types already held instead of replacing them, so calling it twice in a test
    // plays the part of reading two files in turn. The file name is only a label for the input;
    // nothing is opened.
    static void Read(const std::string& text) {
        CInput input = CInput::Text(text, "messagetypes.txt");
        GetMessageHandler()->ReadMessageTypes(*input);
    }


    // "name:log onmap popup idle option pausepopup" of every type in order.
    static std::vector<std::string> Describe() {
        std::vector<std::string> out;
        for (const CMessageType* t : GetMessageHandler()->GetMessageTypes()) {
            std::string flags;
            // The order of this list fixes the digit positions the expected strings rely on:
            // 101000 is a type with log and popup on and the other four off.
            for (bool b : {t->IsLog(), t->IsOnMap(), t->IsPopup(), t->IsIdle(), t->HasOption(), t->IsPausePopup()})
                flags += b ? '1' : '0';
            out.push_back(t->GetName() + ":" + flags);
        }
        return out;
    }
};

TEST_F(MessageHandlerTest, AnEmptyBlockLogsAndNothingElse) {
    // WAR sets each flag to the opposite of its default, so 011111 shows that all six keys are
    // read, while TECH's 100000 shows the defaults. The keys are deliberately out of digit order,
    // as they are matched by name.
    Read("TECH = { }\nWAR = { log = no popup = yes pausepopup = yes onmap = yes idle = yes option = yes }\n");
    EXPECT_EQ(Describe(), (std::vector<std::string>{"TECH:100000", "WAR:011111"}));
    EXPECT_EQ(GetMessageHandler()->Find("TECH")->GetPopupKind(), CMessageType::POPUP_DEFAULT);
    // Find is case sensitive and gives null on a miss, without the null type that FindMessageType
    // falls back to.
    EXPECT_EQ(GetMessageHandler()->Find("tech"), nullptr);
}

TEST_F(MessageHandlerTest, TheFirstTypeOfANameWinsSoTheCustomFileOverrides) {
    // A repeated name is dropped whole, not merged: the second TECH does not turn onmap on, and
    // log = no in the next read does not turn log off, which leaves 101000. This is why the custom
    // file has to be read before the interface file.
    Read("TECH = { popup = yes }\nTECH = { onmap = yes }\n");  // the custom file
    Read("TECH = { log = no }\nPEACE = { }\n");                // the interface file
    EXPECT_EQ(Describe(), (std::vector<std::string>{"TECH:101000", "PEACE:100000"}));
}

TEST_F(MessageHandlerTest, ABrokenBlockEndsItsFileButKeepsTheTypesBefore) {
    CLogCapture capture;
    // BAD has a number where a block is expected. Reading stops there, so LATER is never seen, but
    // TECH was already added and stays. The following Read starts normally, so a failure does not
    // block later files.
    Read("TECH = { }\nBAD = 5\nLATER = { }\n");
    Read("OTHER = { }\n");
    EXPECT_EQ(Describe(), (std::vector<std::string>{"TECH:100000", "OTHER:100000"}));
    std::vector<std::string> errors;
    // Only error lines are compared, so lines on other channels cannot upset the count; one broken
    // file gives exactly one error.
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    EXPECT_EQ(errors, (std::vector<std::string>{"Failed to read message types\n"}));
}

TEST_F(MessageHandlerTest, TheCustomFileWrittenReadsBackTheSameTypes) {
    TempDir dir;
    // WriteCustomMessageTypes takes no path, so the temporary directory has to be entered first
    // for the file to land there.
    dir.Enter();
    Read("TECH = { popup = yes }\nPEACE = { log = no option = yes }\n");
    GetMessageHandler()->WriteCustomMessageTypes();
    const std::string written = dir.ReadFile("messagetypes_custom.txt");
    // All six flags are written out, defaults included, with CRLF line ends and the types in the
    // order they were read. PEACE, for example, names only log and option in the source but gets
    // six lines here.
    EXPECT_EQ(written,
              "TECH={\r\n    log=yes\r\n    onmap=no\r\n    popup=yes\r\n    idle=no\r\n    option=no\r\n    pausepopup=no\r\n}\r\n"
              "PEACE={\r\n    log=no\r\n    onmap=no\r\n    popup=no\r\n    idle=no\r\n    option=yes\r\n    pausepopup=no\r\n}\r\n");
    const std::vector<std::string> before = Describe();
    // Without this the old types would still be held and win by name, and the comparison below
    // would pass whatever the file contained.
    DestroyMessageHandler();
    Read(written);
    EXPECT_EQ(Describe(), before);
    // Both names are already known, so their default blocks are ignored; if they were taken, PEACE
    // would change from 000010 to 100000.
    Read("TECH = { } PEACE = { }");  // the interface file then adds nothing
    EXPECT_EQ(Describe(), before);
}

TEST_F(MessageHandlerTest, PopupsCascadeUpToTenAndStartOver) {
    std::vector<int32_t> indexes;
    // A new handler starts at 1, and the cycle has eleven values, 1 to 10 and then 0. Twelve calls
    // are the fewest that show both the wrap to 0 and the step back to 1.
    for (int i = 0; i < 12; ++i) indexes.push_back(GetMessageHandler()->NextPopupIndex());
    EXPECT_EQ(indexes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
}

TEST_F(MessageHandlerTest, AnUnknownTypeIsLoggedEachTimeAndGivesTheOneNullType) {
    Read("TECH = { }");
    // Starts after the read, so the lines captured come from the lookups alone.
    CLogCapture capture;
    const CMessageType* first = FindMessageType("SIEGE");
    const CMessageType* second = FindMessageType("SIEGE");
    // Both misses give the same shared object, so callers can compare against GetNullMessageType()
    // and need not test for a null pointer.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, GetNullMessageType());
    EXPECT_EQ(first->GetName(), "NULL_MESSAGE");
    EXPECT_TRUE(first->IsLog());
    EXPECT_EQ(FindMessageType("TECH"), GetMessageHandler()->Find("TECH"));
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.file + ":" + line.text);
    // One line for each failed lookup, with no suppression of repeats; the successful lookup of
    // TECH adds none.
    EXPECT_EQ(errors, (std::vector<std::string>{"messagehandler:Failed to find message type: SIEGE\n",
                                                "messagehandler:Failed to find message type: SIEGE\n"}));
}

TEST_F(MessageHandlerTest, AMessageKeepsItsFieldsAndItsCopiesCarryThemAll) {
    MessageParameterList parameters;
    // Append returns the index of the new entry. The second LEVEL does not replace the first: it
    // becomes entry 2, and both are kept.
    EXPECT_EQ(parameters.Append({"LEVEL", "3"}), 0);
    EXPECT_EQ(parameters.Append({"TYPE", "land_tech"}), 1);
    EXPECT_EQ(parameters.Append({"LEVEL", "4"}), 2);
    CMessage message(GetNullMessageType(), parameters, CCountryTag("XXX", 0), nullptr, CCountryTag(), "text",
                     CId(38, 7), 5);
    // Emptying the caller's list shows that the message holds its own copy of the parameters; the
    // three entries must still be there.
    parameters.Clear();
    ASSERT_EQ(message.GetParameters().GetCount(), 3);
    EXPECT_EQ(message.GetParameters().GetParameters()[2].value, "4");
    // Neither tag names a country: no province.
    EXPECT_EQ(message.GetProvince(), nullptr);
    // Set after construction, so a Clone that merely repeated the constructor's arguments would
    // lose it.
    message.SetOptionChosen(true);
    const std::unique_ptr<CMessage> copy = message.Clone();
    EXPECT_TRUE(copy->IsOptionChosen());
    EXPECT_EQ(copy->GetText(), "text");
    EXPECT_EQ(copy->GetObjectId(), CId(38, 7));
    EXPECT_EQ(copy->GetExtra(), 5);
    EXPECT_EQ(copy->GetFirstTag().GetText(), "XXX");
    EXPECT_EQ(copy->GetParameters().GetCount(), 3);
}

TEST_F(MessageHandlerTest, TheLogTextIsTheDateAndTheTypesLogTextWithItsParameters) {
    // The template is found under the type's name plus _LOG, here TECH_LOG. A parameter value that
    // is itself a text key is translated, so land_tech becomes Land, while 4 has no entry and goes
    // in as it stands.
    CScopedTextDatabase texts("CODE;ENGLISH;\r\nTECH_LOG;$WHO$ reached $LEVEL$;\r\nland_tech;Land;\r\n",
                              GetSettings().GetLanguage());
    Read("TECH = { }");
    // Never named again, but it supplies the current date that the log text begins with, so it
    // must live until GetLogText has run.
    CFakeGameStateView game(CKT7Date("1450.3.9"));
    MessageParameterList parameters;
    parameters.Append({"WHO", "land_tech"});
    parameters.Append({"LEVEL", "4"});
    const CMessage message(FindMessageType("TECH"), parameters, CCountryTag(), nullptr, CCountryTag());
    EXPECT_EQ(message.GetLogText(), CKT7Date("1450.3.9").ToDisplayString() + " Land reached 4");
}

// A text rendered with a field its substitutions lack shows this in its
// place; a stray "$" is a field left open.
bool LeavesAFieldUnfilled(const std::string& text) {
    // Looks for either marker anywhere in the text, so a sample text with a literal dollar sign
    // would fail as well.
    return text.find("NO_TEXT_FOR_KEY") != std::string::npos || text.find('$') != std::string::npos;
}

// The sample world's messages of an alliance the monthly sweep broke off:
// each type is there, and its log text names the messenger, the country
// whose sweep broke it off and the other one from the parameters the sweep
// gives, with no parameter left unfilled.
TEST_F(MessageHandlerTest, TheSampleWorldsBrokenAllianceMessagesNameBothCountries) {
    const std::string root = KT7_SOURCE_DIR;
    // Opened as binary so that the CRLF line ends reach the text database as they are in the file.
    std::ifstream csv(root + "/data/localisation/countryrules.csv", std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    // The added rows give names to the two country keys and the messenger used below. They are
    // joined straight onto the file's text, so its last row has to end with a line break or DRV
    // would run into it.
    CScopedTextDatabase texts(table + "DRV;Dravesh;\r\nVEL;Velmar;\r\nMESSAGE_HEAD_CHAN;The Chancellery;\r\n",
                              GetSettings().GetLanguage());
    std::ifstream typesFile(root + "/data/interface/messagetypes.txt", std::ios::binary);
    // A file that cannot be opened reads as empty text, which shows up below as a type that is not
    // found.
    Read(std::string((std::istreambuf_iterator<char>(typesFile)), std::istreambuf_iterator<char>()));
    CFakeGameStateView game(CKT7Date("1411.12.1"));
    for (const char* name : {"MILALLWEBAN", "MILALLBAN", "MILALLBANOTHER"}) {
        SCOPED_TRACE(name);
        // Has to be a fatal check: FindMessageType would hide a missing type behind the null type,
        // and the title check further down dereferences the result of Find.
        ASSERT_NE(GetMessageHandler()->Find(name), nullptr);
        MessageParameterList parameters;
        // Countries and messenger are passed as text keys here; the log text must show them
        // translated, DRV as Dravesh and VEL as Velmar.
        parameters.Append({"ACTOR", "DRV"});
        parameters.Append({"RECIPIENT", "VEL"});
        parameters.Append({"MESSENGER", "MESSAGE_HEAD_CHAN"});
        const CMessage message(FindMessageType(name), parameters, CCountryTag(), nullptr, CCountryTag());
        const std::string text = message.GetLogText();
        for (const char* part : {"The Chancellery", "Dravesh", "Velmar"}) {
            EXPECT_NE(text.find(part), std::string::npos) << text;
        }
        EXPECT_FALSE(LeavesAFieldUnfilled(text)) << text;
        EXPECT_FALSE(GetMessageHandler()->GetSettingTitle(*FindMessageType(name)).empty());
    }
}


// The language of the user settings for one scope.
class CScopedSettingsLanguage {
public:
    // The old language is saved in the initialiser list, before the body overwrites it. The
    // destructor restores it however the scope is left, so nested scopes unwind in the right
    // order.
    explicit CScopedSettingsLanguage(int32_t language) : m_old(GetSettings().GetLanguage()) {
        GetSettings().SetLanguage(language);
    }
    ~CScopedSettingsLanguage() { GetSettings().SetLanguage(m_old); }
    // A copy would restore the old language at the end of its own life, while the original scope
    // was still running.
    CScopedSettingsLanguage(const CScopedSettingsLanguage&) = delete;
    CScopedSettingsLanguage& operator=(const CScopedSettingsLanguage&) = delete;

private:
    int32_t m_old;
};

// The sample world's message types read, then `check` run once for every
// language of its localisation tables, that language's texts in use.
template <class TCheck>
void ForEachSampleLanguage(TCheck check) {
    const std::string tables = SampleWorldLocalisationTables();
    std::ifstream typesFile(std::string(KT7_SOURCE_DIR) + "/data/interface/messagetypes.txt", std::ios::binary);
    CInput input = CInput::Text(std::string((std::istreambuf_iterator<char>(typesFile)), std::istreambuf_iterator<char>()),
                                "messagetypes.txt");
    // Read once, before the loop: the types do not depend on the language, and a second read would
    // only repeat names already held.
    GetMessageHandler()->ReadMessageTypes(*input);
    CFakeGameStateView game(CKT7Date("1411.12.1"));
    // Languages count from 1, and the first number without a name ends the loop, so a new language
    // column is covered once it has a name.
    for (int32_t language = 1; !GetLanguageName(language).empty(); ++language) {
        SCOPED_TRACE(GetLanguageName(language));
        // Text database and settings language have to agree, because GetLogText and
        // GetSettingTitle take no language argument of their own. Both are undone at the end of
        // each turn.
        CScopedTextDatabase texts(tables, language);
        CScopedSettingsLanguage shown(language);
        // A failing ASSERT inside the check returns from the check alone, so the remaining
        // languages still run.
        check();
    }
}

// The sample world's messages of the diplomatic actions, each as the player it
// goes to sees it, in every language column: the type is there, pops up only
// for an answer to the player's own offer or a thing done to the player, has a
// setting title, and its log text, given what the actions give (the player's
// country's text parameters, the two countries, the messenger and, for a trade
// agreement, the actor once more), names the messenger and both countries and
// leaves no parameter unfilled.
TEST_F(MessageHandlerTest, TheSampleWorldsDiplomaticActionMessagesNameBothCountriesInEveryLanguage) {
    enum EViewer { BY_ACTOR, BY_RECIPIENT, BY_OTHER };
    // What is expected of one type: viewer chooses the country passed as COUNTRY, popup is the
    // flag the type must have, and trade adds the extra ACTORS parameter. ROYMARACCEPT, for
    // instance, answers the actor's own offer and so pops up for BY_ACTOR, while
    // ROYMAROTHERBREAKUS is done to the recipient and pops up there.
    struct SCase {
        const char* name;
        EViewer viewer;
        bool popup;
        bool trade;
    };
    // The triples: the actor's player, the recipient's, a third country's.
    const SCase cases[] = {
        {"ROYMARACCEPT", BY_ACTOR, true, false}, {"ROYMARWEACCEPT", BY_RECIPIENT, false, false},
        {"ROYMARACCEPTOTHER", BY_OTHER, false, false},
        {"ROYMARREJECT", BY_ACTOR, true, false}, {"ROYMARWEREJECT", BY_RECIPIENT, false, false},
        {"ROYMARREJECTOTHER", BY_OTHER, false, false},
        {"ROYMARWEBREAK", BY_ACTOR, false, false}, {"ROYMAROTHERBREAKUS", BY_RECIPIENT, true, false},
        {"ROYMAROTHERBREAK", BY_OTHER, false, false},
        {"MILALLACCEPT", BY_ACTOR, true, false}, {"MILALLWEACCEPT", BY_RECIPIENT, false, false},
        {"MILLALLINVACCEPTOTHER", BY_OTHER, false, false},
        {"MILALLREJECT", BY_ACTOR, true, false}, {"MILALLWEREJECT", BY_RECIPIENT, false, false},
        {"MILLALLJOINREJECTOTHER", BY_OTHER, false, false},
        {"MILALLWEBAN", BY_ACTOR, false, false}, {"MILALLBAN", BY_RECIPIENT, true, false},
        {"MILALLBANOTHER", BY_OTHER, false, false},
        {"OWNTRADEREFUSAL", BY_ACTOR, false, false}, {"TRADEREFUSAL", BY_RECIPIENT, true, false},
        {"TRADEREFUSALOTHER", BY_OTHER, false, false},
        {"OWNTRADEALLOW", BY_ACTOR, false, false}, {"TRADEALLOW", BY_RECIPIENT, true, false},
        {"TRADEALLOWOTHER", BY_OTHER, false, false},
        {"ACTRAWITHUS", BY_ACTOR, true, true}, {"WETRADEAG", BY_RECIPIENT, false, true},
        {"OTHERTRADEAG", BY_OTHER, false, true},
        {"DETRAWITHUS", BY_ACTOR, true, true}, {"WEDETRA", BY_RECIPIENT, false, true},
        {"DETRAWITHOTHER", BY_OTHER, false, true},
        {"WEBRKTRADE", BY_ACTOR, false, true}, {"BRKTRADEUS", BY_RECIPIENT, true, true},
        {"BRKTRADEOTH", BY_OTHER, false, true},
        {"WECRUSADE", BY_ACTOR, false, false}, {"CRUSADEONUS", BY_RECIPIENT, true, false},
        {"CRUSADEONOTHER", BY_OTHER, false, false},
        {"WEEXCOM", BY_ACTOR, false, false}, {"EXCOMONUS", BY_RECIPIENT, true, false},
        {"EXCOMONOTHER", BY_OTHER, false, false},
        {"WEREVEXCOM", BY_ACTOR, false, false}, {"EXCOMREVONUS", BY_RECIPIENT, true, false},
        {"EXCOMREVONOTHER", BY_OTHER, false, false},
    };
    ForEachSampleLanguage([&] {
        // Translated anew for each language, since the log text holds the messenger's name in that
        // language and not its key.
        const std::string messenger = LocaliseMessageKey("MESSAGE_HEAD_CHAN");
        // An unknown key comes back unchanged, so equality means the language has no text for the
        // messenger.
        ASSERT_NE(messenger, "MESSAGE_HEAD_CHAN");
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.name);
            const CMessageType* type = GetMessageHandler()->Find(c.name);
            ASSERT_NE(type, nullptr);
            EXPECT_TRUE(type->IsLog());
            EXPECT_EQ(type->IsPopup(), c.popup);
            // A type without a title text shows its bare key, such as WEEXCOM_SETUP; any other
            // result means that a text was found.
            EXPECT_NE(GetMessageHandler()->GetSettingTitle(*type), std::string(c.name) + "_SETUP");
            MessageParameterList parameters;
            parameters.Append({"MONARCHNAME", "Aldren III"});
            // The player is Dravesh for the actor's view, Velmar for the recipient's, and Ostra,
            // which is neither party, for a third country's.
            const char* player = c.viewer == BY_ACTOR ? "Dravesh" : c.viewer == BY_RECIPIENT ? "Velmar" : "Ostra";
            parameters.Append({"COUNTRY", player});
            parameters.Append({"MONARCHTITLE", "My Lord King"});
            parameters.Append({"ACTUALMONARCHTITLE", "King"});
            // These are finished names, not keys, so they can be searched for in the same form in
            // all languages.
            parameters.Append({"ACTOR", "Dravesh"});
            parameters.Append({"RECIPIENT", "Velmar"});
            parameters.Append({"MESSENGER", "MESSAGE_HEAD_CHAN"});
            if (c.trade) parameters.Append({"ACTORS", "Dravesh"});
            const std::string text = CMessage(type, parameters, CCountryTag(), nullptr, CCountryTag()).GetLogText();
            for (const std::string& part : {messenger, std::string("Dravesh"), std::string("Velmar")})
                EXPECT_NE(text.find(part), std::string::npos) << text;
            // Catches a template that asks for a parameter the action does not pass, such as
            // ACTORS in a type whose trade flag is false.
            EXPECT_FALSE(LeavesAFieldUnfilled(text)) << text;
        }
    });
}

// The messages of insults, gifts, claims, loans, subsidies, sales and open
// markets in every language of the sample world: each type is there and
// logged, has its own setting title, and its text, given the parameters its
// action passes, names the countries and leaves no field unfilled.
TEST_F(MessageHandlerTest, TheSampleWorldsMoneyDiplomacyMessagesAreWholeInEveryLanguage) {
    const char* const names[] = {
        "WEINSU", "INSUTOUS", "INSUOTHER", "WEGIFT", "GIFTTOUS", "GIFTTOOTHER", "WECLAIM", "CLAIMTOUS",
        "CLAIMTOOTH", "ACCEPTLOAN", "ACCEPTLOANOTHER", "DECLINELOAN", "DECLINELOANOTHER", "WARSUBSIDIES",
        "SELLPROV", "WESELLPROV", "OTHERSELLPROV", "THEYDECLINESELLPROV", "MARKETOPENEDACCEPT",
        "MARKETOPENEDREJECT",
    };
    ForEachSampleLanguage([&] {
        for (const char* name : names) {
            SCOPED_TRACE(name);
            const CMessageType* type = GetMessageHandler()->Find(name);
            ASSERT_NE(type, nullptr);
            EXPECT_TRUE(type->IsLog());
            EXPECT_NE(GetMessageHandler()->GetSettingTitle(*type), std::string(name) + "_SETUP");
            MessageParameterList parameters;
            // One list serves all the names, so it holds more than a single template needs.
            // Dravesh stands under ACTOR and COUNTRY, and Velmar under RECIPIENT and OTHER, so
            // either way of naming the two sides gives the same words to search for.
            for (const auto& [key, value] :
                 std::vector<std::pair<const char*, const char*>>{{"MESSENGER", "MESSAGE_HEAD_CHAN"},
                                                                  {"ACTOR", "Dravesh"},
                                                                  {"RECIPIENT", "Velmar"},
                                                                  {"COUNTRY", "Dravesh"},
                                                                  {"OTHER", "Velmar"},
                                                                  {"PROV", "Kamirtor"},
                                                                  {"PROVINCE", "Kamirtor"},
                                                                  {"VALUE", "12.50"},
                                                                  {"CHANGE", "20"},
                                                                  {"INCDEC", "increased"},
                                                                  {"COST", "99"},
                                                                  {"DURATION", "12"},
                                                                  {"MONARCHTITLE", "My Lord King"},
                                                                  {"ACTUALMONARCHTITLE", "King"},
                                                                  {"MONARCHNAME", "Aldren III"}})
                parameters.Append({key, value});
            const std::string text = CMessage(type, parameters, CCountryTag(), nullptr, CCountryTag()).GetLogText();
            // One of the two countries is enough here, unlike in the diplomatic action test, which
            // demands both.
            EXPECT_TRUE(text.find("Dravesh") != std::string::npos || text.find("Velmar") != std::string::npos)
                << text;
            EXPECT_FALSE(LeavesAFieldUnfilled(text)) << text;
        }
    });
}

// Every type the sample world logs by default has its log text in every
// language: a missing one shows the player its bare key in the message log.
TEST_F(MessageHandlerTest, EveryTypeTheSampleWorldLogsHasItsLogText) {
    ForEachSampleLanguage([&] {
        size_t logged = 0;
        for (const CMessageType* type : GetMessageHandler()->GetMessageTypes()) {
            if (!type->IsLog()) continue;
            ++logged;
            // No parameters are given because only the presence of the template matters: a missing
            // one leaves the bare key, such as TECH_LOG, in the text. Unfilled fields are not
            // checked here.
            const std::string text =
                CMessage(type, MessageParameterList(), CCountryTag(), nullptr, CCountryTag()).GetLogText();
            EXPECT_EQ(text.find(type->GetName() + "_LOG"), std::string::npos) << text;
        }
        // Keeps the test from passing on nothing: with an unreadable types file the loop would
        // have no types to check.
        EXPECT_GT(logged, 100u);
    });
}

// Every type of the sample world, walked in every language: a logged type
// has its log text and its setting title, a type that pops up its header,
// its six lines (an unused one "*") and its three buttons, a type shown on
// the map its map text. A missing one shows the player its bare key.
TEST_F(MessageHandlerTest, EveryTypeTheSampleWorldShowsHasAllItsTexts) {
    ForEachSampleLanguage([&] {
        // Fetched inside the check, as each language has its own database that is gone when its
        // turn ends.
        const CTextDatabase* texts = GetTextDatabase();
        for (const CMessageType* type : GetMessageHandler()->GetMessageTypes()) {
            // Collects the suffixes that the type's flags call for. A type that is logged and
            // shown on the map but never pops up needs three texts: _LOG, _SETUP and _MAP.
            std::vector<const char*> suffixes;
            if (type->IsLog()) suffixes.insert(suffixes.end(), {"_LOG", "_SETUP"});
            // Either kind of popup needs the same ten texts, and a type with both flags gets them
            // listed once.
            if (type->IsPopup() || type->IsPausePopup())
                suffixes.insert(suffixes.end(),
                                {"_HEADER", "_1", "_2", "_3", "_4", "_5", "_6", "_BTN1", "_BTN2", "_BTN3"});
            if (type->IsOnMap()) suffixes.push_back("_MAP");
            for (const char* suffix : suffixes)
                EXPECT_TRUE(texts->HasKey(type->GetName() + suffix)) << type->GetName() + suffix;
        }
    });
    // What the sample world asks of a few: two buttons, a pause, the map.
    const struct {
        const char* name;
        bool option, pausePopup, onMap;
    } shown[] = {{"NEWMON", true, false, false},
                 {"LANDBATTLEOVER", true, false, false},
                 {"BANKLOAN", false, true, false},
                 {"EMPEROR", false, false, true}};
    for (const auto& s : shown) {
        SCOPED_TRACE(s.name);
        const CMessageType* type = GetMessageHandler()->Find(s.name);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->HasOption(), s.option);
        EXPECT_EQ(type->IsPausePopup(), s.pausePopup);
        EXPECT_EQ(type->IsOnMap(), s.onMap);
    }
}

// The diplomatic actions' plain texts in every language column of the sample
// world: each is there and shows the one substitution its caller gives.
TEST_F(MessageHandlerTest, TheSampleWorldGivesTheDiplomaticActionsTextsInEveryLanguage) {
    // The default for second lets most rows stop after two values; only the texts that also name a
    // monarch give a third.
    struct SKey {
        const char* key;
        const char* substitution;  // null for none
        const char* second = nullptr;  // a second one, null for none
    };
    const SKey keys[] = {
        {"MARREQTITLE", nullptr}, {"BREAKRMTITLE", nullptr}, {"ALLIANCETITLE", nullptr},
        {"CANCELALIANCETITLE", nullptr}, {"EMBARGOTITLE", nullptr}, {"REVOKEEMBARGOTITLE", nullptr},
        {"TRADETITLE", nullptr}, {"CANCELTRADETITLE", nullptr},
        {"RMDESCR", nullptr}, {"BREAKRMDESCR", "COUNTRY"}, {"OFFERALLIANCEDESC", nullptr},
        {"CANCELALLIANCEDESC", nullptr}, {"ISSUEEMBARGODESC", nullptr}, {"CANCELEMBARGO", nullptr},
        {"TRADEDESC", nullptr}, {"CANCELTRADEDESC", nullptr},
        {"MARNEWDESC", "COUNTRY"}, {"BREAKMARNEWDESC", "COUNTRY"}, {"ALLIANCENEWDESC", "COUNTRY"},
        {"BREAKALLIANCENEWDESC", "COUNTRY"}, {"EMBARGONEWDESC", "COUNTRY"}, {"REVOKEEMBARGONEWDESC", "COUNTRY"},
        {"TRADENEWDESC", "COUNTRY"}, {"CANCELTRADENEWDESC", "COUNTRY"},
        {"ENROUTE", "DATE"}, {"NODIPLOMATS", nullptr}, {"SUBJECT", nullptr}, {"MARWAR", nullptr},
        {"THEY_CANT_GOV_RM", nullptr}, {"WE_CANT_GOV_RM", nullptr}, {"MAR_THEY_SUBJ", "LORD"},
        {"WEWAR", nullptr}, {"THEY_SUBJECT", nullptr}, {"THEYATWAR", nullptr}, {"UNION_NO_CANCEL", nullptr},
        {"EMBARGOSUBJECT", nullptr},
        {"CALL_CRUSADETITLE", nullptr}, {"EXCOMMUNICATETITLE", nullptr}, {"REVOKE_EXCOMMUNICATETITLE", nullptr},
        {"ALREADY_CRUSADING", nullptr}, {"CRUSADE_SAME_RELIGION", nullptr}, {"CALL_CRUSADEDESC", nullptr},
        {"CRUSADE_TOO_DISTANT", nullptr}, {"CALL_CRUSADENEWDESC", "COUNTRY"},
        {"EXCOM_NO_RULER", nullptr}, {"EXCOM_SAME_RULER", nullptr}, {"EXCOM_WRONG_RELIGION", nullptr},
        {"EXCOM_NOT_DEFENDER", nullptr}, {"EXCOM_NOT_PAPACY", nullptr}, {"EXCOM_NOT_LESSER_UNION", nullptr},
        {"EXCOM_TARGET_HIGH_REL", nullptr}, {"EXCOMMUNICATEDESC", nullptr}, {"EXCOM_NOT_READY", nullptr},
        {"REVEXCOMMUNICATEDESC", nullptr}, {"NOT_EXCOMMUNICATED", nullptr},
        {"EXCOMMUNICATENEWDESC", "COUNTRY", "MONARCH"}, {"EXCOMMUNICATEREVOKEDESC", "COUNTRY", "MONARCH"},
    };
    // Does not go through ForEachSampleLanguage: no message types or game date are involved, and
    // FormatText is told the language directly.
    const std::string tables = SampleWorldLocalisationTables();
    for (int32_t language = 1; !GetLanguageName(language).empty(); ++language) {
        SCOPED_TRACE(GetLanguageName(language));
        CScopedTextDatabase texts(tables, language);
        for (const SKey& k : keys) {
            SCOPED_TRACE(k.key);
            TextSubstitutionList text = Text(k.key);
            // The marker is a string that no real text would contain, so finding it later proves
            // that the text used this field.
            if (k.substitution) text.AddString(k.substitution, "<filled in>");
            if (k.second) text.AddString(k.second, "<also filled in>");
            const std::string shown = FormatText(text, language, 0, 0, 0);
            EXPECT_FALSE(shown.empty());
            // A key without a text would be shown as the key itself, which is not empty and would
            // pass the check above.
            EXPECT_NE(shown, k.key);
            EXPECT_FALSE(LeavesAFieldUnfilled(shown)) << shown;
            // The reverse of the unfilled check: that one finds fields the caller does not fill,
            // this one finds a translation that dropped a field the caller does fill.
            if (k.substitution) {
                EXPECT_NE(shown.find("<filled in>"), std::string::npos) << shown;
            }
            if (k.second) {
                EXPECT_NE(shown.find("<also filled in>"), std::string::npos) << shown;
            }
        }
    }
}

TEST_F(MessageHandlerTest, ShownMessagesReachThePresenterAndTheGameLogOnlyWhileEnabled) {
    Read("TECH = { }");
    // A message can be shown repeatedly; the same one goes through all four calls, so only the
    // handler's state differs between them.
    const CMessage message(FindMessageType("TECH"), MessageParameterList(), CCountryTag(), nullptr, CCountryTag());
    CLogCapture capture;
    ShowMessage(message);  // no presenter: dropped without a trace
    CRecordingMessagePresenter presenter;
    GetMessageHandler()->SetPresenter(&presenter);
    ShowMessage(message);
    GetMessageHandler()->Disable();
    ShowMessage(message);
    GetMessageHandler()->Enable();
    ShowMessage(message);
    // The handler holds a plain pointer to the local presenter and outlives it until TearDown, so
    // it has to be cleared before the function returns.
    GetMessageHandler()->SetPresenter(nullptr);
    // Of the four calls, the one without a presenter and the one while disabled are dropped, which
    // leaves two.
    EXPECT_EQ(presenter.GetMessages().size(), 2u);
    int gameLines = 0;
    // The comparison adds 1 for each game line and 0 for others. Two lines for four calls means
    // that a dropped message is kept out of the game log too.
    for (const SCapturedLogLine& line : capture.Lines()) gameLines += line.channel == LOG_GAME;
    EXPECT_EQ(gameLines, 2);
}

}  // namespace
