/*
 * Keeps one started game alive across many fuzz inputs and hovers a widget on its in-game screen
 * for each. StartTooltipsFuzzWorld builds the world, gives a country a province and a regiment,
 * and stores the result in a static holder; FuzzTooltips fetches it from there and
 * StopTooltipsFuzzWorld takes it down. An input first sets the screen, then fills a widget and has
 * the screen build its tooltip. Because the world is shared, an input sets again the screen parts
 * and widget fields it varies. A counter of posted orders and the game's count of random draws
 * show whether hovering changed anything.
 */
#include "fuzz/tooltips/TooltipsHarness.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "commands/RegisterCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/Button.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/TooltipData.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "ingame/InGameProvincePanel.h"
#include "ingame/InGameView.h"
#include "kt7sim/Simulation.h"
#include "main/ApplicationInit.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"
#include "script/keywords/ScriptKeywords.h"
#include "session/Session.h"
#include "system/System.h"
#include "system/WindowSystem.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

namespace {

// A widget of no interface type: its type name is its own name, and it
// keeps the number a screen stores in it.
class CFuzzWidget : public CButton {
public:
    explicit CFuzzWidget(const std::string& typeName) : CButton(typeName) {}
    int32_t GetValue() const override { return m_value; }
    void SetValue(int32_t value) override { m_value = value; }

private:
    int32_t m_value = -1;
};

// Counts orders without looking at them. FuzzTooltips compares the count before and after a hover,
// so it is not set back between inputs.
class CPostCounter : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand&) override { ++posted; }
    int32_t posted = 0;
};

// Holds what has to last from one input to the next. The screen, option, player and province are
// plain pointers into the running game; they are not deleted here and mean nothing once the game
// is torn down.
struct STooltipsWorld {
    CStartUp startUp;
    SHeadlessGameResult result;
    std::ostringstream progress;
    std::unique_ptr<CHeadlessFrontEnd> frontEnd;
    CInGameIdler* screen = nullptr;
    CGuiButton* option = nullptr;
    CPostCounter posts;
    CCountry* player = nullptr;
    CProvince* province = nullptr;
    CId regiment;
};

// Empty until a start has succeeded, since the world is moved in as the last step. A null holder
// is therefore how the other functions tell that there is nothing to use.
std::unique_ptr<STooltipsWorld>& TooltipsWorld() {
    static std::unique_ptr<STooltipsWorld> world;
    return world;
}

// The player's army of one regiment in the province.
CId MakeRegiment(CCountry& owner, CProvince& at) {
    // The type is the first named land unit in the database; without one the regiment keeps the
    // type it was built with. The army joins its owner before it is given a location.
    auto army = std::make_unique<CArmy>();
    army->SetId(CreateNewId());
    army->SetOwner(owner.GetTag());
    auto regiment = std::make_unique<CRegiment>();
    regiment->SetId(CreateNewId());
    regiment->SetName("Fuzz regiment");
    for (size_t i = 0; i < GetSubUnitDefinitionDatabase().GetCount(); ++i)
        if (const CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().GetByIndex(static_cast<int64_t>(i));
            type && !type->GetName().empty() && type->IsLand()) {
            regiment->SetType(type);
            break;
        }
    const CId id = regiment->GetId();
    army->AddSubUnit(std::move(regiment));
    // The reference is taken before the army is moved to its owner, because "army" is null
    // afterwards while the object itself stays at the same address.
    CArmy& made = *army;
    owner.AddUnit(std::move(army));
    made.SetLocation(&at);
    return id;
}

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again without end. The pattern must not be empty, as an empty one is found everywhere.
void Replace(std::string& text, const char* from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, std::strlen(from), to);
}

}  // namespace

// The steps build on one another: data and map files on disc, then texts, defines and databases,
// then the application with its interface, then the game screen. An earlier world is stopped
// first, as the databases are shared by the whole process.
bool StartTooltipsFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    StopTooltipsFuzzWorld();
    std::filesystem::create_directories(workFolder);
    if (!CopySimulationData(dataFolder, workFolder, error)) return false;
    SWorldOptions options;
    if (!GetWorldPreset("tiny", options) || !WriteWorldWithHistory(options, workFolder, error)) return false;
    // Relative paths mean the work folder from here on, so the copy from the data folder has to be
    // done before this.
    std::filesystem::current_path(workFolder);
    auto world = std::make_unique<STooltipsWorld>();
    CStartUp& startUp = world->startUp;
    startUp.StartSystem();
    startUp.StartDataLanguage();
    RegisterCommands();
    RegisterScriptKeywords();
    startUp.CreateDataFolders();
    if (!startUp.BuildTextDatabase()) {
        error = "the texts do not load";
        return false;
    }
    startUp.LoadDefines();
    LoadDatabases();
    // Loading the databases returns nothing to test here, so a missing map is the sign that it
    // failed.
    if (!GetMap()) {
        error = "the map does not load";
        return false;
    }
    SetWindowSystem(std::make_unique<CNullWindowSystem>());
    startUp.CreateApplication();
    startUp.InitGraphics();
    startUp.LoadInterfaceFiles();
    LoadEventFiles();
    CKT7Application& application = *startUp.GetApplication();
    SetUpStartingGameState();
    SHeadlessGameOptions game;
    // The seed is fixed, so that an input meets the same starting game in a later run.
    game.seed = 5;
    game.drawn = true;
    world->frontEnd = std::make_unique<CHeadlessFrontEnd>(application, game, world->result, world->progress);
    world->frontEnd->Enter();
    application.UpdateSessions();
    // The cast gives null when the session update ended on some other screen, which is reported as
    // a failed start.
    world->screen = dynamic_cast<CInGameIdler*>(application.GetGameState()->GetCurrentScreen());
    if (!world->screen) {
        error = "no in-game screen";
        return false;
    }
    world->screen->Enter();
    // Takes the first country from index 1 on that is not special, and the loop below the first
    // land province from id 1 on. Both stop as soon as they have found one.
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && !world->player; ++index)
        if (CCountry* country = GetCountryDatabase()->GetCountryByIndex(index); country && !country->GetTag().IsSpecial())
            world->player = country;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && !world->province; ++id)
        if (CProvince* province = GetMap()->GetMapProvince(id); province && province->IsLand()) world->province = province;
    if (!world->player || !world->province) {
        error = "no country to play or no land";
        return false;
    }
    application.GetGameState()->SetCountryController(world->player->GetTag(), CONTROLLER_LOCAL_HUMAN);
    const CKT7Date today = application.GetGameState()->GetCurrentDate();
    // The province becomes the player's before the regiment is placed, so the army stands on its
    // own country's land. The same modifier is put on the province and the country, which gives
    // the seeds naming "harvest_bounty" something to find on either.
    world->province->SetOwner(world->player->GetTag(), today, false, false);
    world->province->SetController(world->player->GetTag(), today, false);
    world->province->AddTimedModifier("harvest_bounty", 10);
    world->regiment = MakeRegiment(*world->player, *world->province);
    world->player->AddTimedModifier("harvest_bounty", 30);
    // One button serves all inputs of the typed kind; its name, tag and value are overwritten
    // before a hover.
    world->option = world->screen->GetGui().CreateGuiButton("EventOptionButton");
    if (!world->option) {
        error = "the interface has no event option button";
        return false;
    }
    world->screen->Pause(true, "");
    world->screen->GetSession()->SetPostWatcher(&world->posts);
    TooltipsWorld() = std::move(world);
    return true;
}

// Does nothing without a world, so it may be called twice or before a start. The watcher is
// removed first because it is a member of the world, and the session must not keep its address.
// The front end goes before the application is torn down, the databases after that, and the world
// object, which owns the start-up, last.
void StopTooltipsFuzzWorld() {
    std::unique_ptr<STooltipsWorld>& world = TooltipsWorld();
    if (!world) return;
    if (world->screen) {
        if (world->screen->GetSession()) world->screen->GetSession()->SetPostWatcher(nullptr);
        world->screen->Leave();
    }
    world->frontEnd.reset();
    world->startUp.TearDown();
    DestroyDatabases();
    world.reset();
}

std::string FuzzTooltips(const uint8_t* data, size_t size) {
    STooltipsWorld* world = TooltipsWorld().get();
    if (!world) return "the world is not started";
    // Six bytes are the set-up byte, the widget byte and the four of the number. An input of
    // exactly six is valid and has empty texts.
    if (size < 6) return {};
    const uint8_t setUp = data[0];
    const bool typed = (data[1] & 1) == 0;
    int32_t value = 0;
    // Copied bytewise because the address need not be aligned for an int32_t. The bytes are in the
    // machine's own order, and the seeds write them the same way.
    std::memcpy(&value, data + 2, sizeof value);
    std::vector<std::string> texts = SplitString(std::string(reinterpret_cast<const char*>(data + 6), size - 6), '\n');
    // Missing texts become empty and those after the third are dropped, so the indices 0 to 2
    // below are valid for any input.
    texts.resize(3);
    const std::string type = IntToString(world->regiment.GetType());
    const std::string number = IntToString(world->regiment.GetNumber());
    for (std::string& text : texts) {
        // The regiment's id is known once the world runs, so an input names it by a mark. With
        // type 4 and number 12, "$S" becomes "4_12" and "regiment.$D" becomes "regiment.4.12".
        Replace(text, "$S", type + "_" + number);
        Replace(text, "$D", type + "." + number);
    }
    CInGameIdler& screen = *world->screen;
    CInGameView* peace = screen.GetPeaceView();
    // The other branch closes the view, and likewise the province panel below, so that what an
    // earlier input opened does not stay for this one.
    if (peace) (setUp & 1) ? peace->Open() : peace->Close();
    screen.ToggleLedger((setUp & 2) ? 16 : 3);
    screen.ToggleLedger(-1);
    if (setUp & 8)
        screen.SelectProvince(world->province);
    else
        screen.CloseProvinceView();

    // Both counts are read after the screen is set up, so that draws or orders caused by opening
    // views are not blamed on the hover.
    const int32_t draws = GameRandomDrawCount;
    const int32_t posted = world->posts.posted;
    STooltipData record;
    if (typed) {
        // The button brings its own type from the interface, so the first text goes unused here.
        // In the other branch it is the third text that is unused, since the widget is named by
        // its type name.
        world->option->SetName(texts[2]);
        world->option->SetTag(texts[1]);
        world->option->SetValue(value);
        screen.BuildTooltip(record, *world->option);
    } else {
        CFuzzWidget widget(texts[0]);
        widget.SetTag(texts[1]);
        widget.SetValue(value);
        screen.BuildTooltip(record, widget);
    }
    if (GameRandomDrawCount != draws) return "hovering drew from the game's random stream";
    if (world->posts.posted != posted) return "hovering posted an order";
    return {};
}

// The lambda writes the layout FuzzTooltips reads: set-up, 0 for the option button or 1 for the
// plain widget, the number, then three texts. "option_random" starts with 08 00 and four zero
// bytes, so the province panel is open; two line feeds follow for the empty type and tag, then the
// name "9122_1_-5_0".
std::vector<std::pair<std::string, std::string>> MakeTooltipsSeeds() {
    const auto seed = [](uint8_t setUp, bool typed, int32_t value, const std::string& type, const std::string& tag,
                         const std::string& name) {
        std::string bytes(6, '\0');
        bytes[0] = static_cast<char>(setUp);
        bytes[1] = static_cast<char>(typed ? 0 : 1);
        std::memcpy(bytes.data() + 2, &value, sizeof value);
        return bytes + type + "\n" + tag + "\n" + name;
    };
    return {
        {"row", seed(0, false, 0, "subunit_entry", "$S", "")},
        {"row_stale", seed(0, false, 0, "band_regiment", "41_7", "")},
        {"counter", seed(0, false, 0, "counter", "regiment.$D", "")},
        {"counter_empty", seed(0, false, 0, "counter", "regiment.0.0", "")},
        {"option_province", seed(0, true, 0, "", "", "9122_0_77_0")},
        {"option_random", seed(8, true, 0, "", "", "9122_1_-5_0")},
        {"option_unit", seed(0, true, 0, "", "", "$S_0_0")},
        {"modifier", seed(0, false, 0, "modifier_icon", "harvest_bounty", "")},
        {"triggered", seed(0, false, 0, "modifier_icon", "court_scholars", "")},
        {"province_modifier", seed(8, false, 0, "province_modifier", "harvest_bounty", "")},
        {"flag", seed(2, false, 2, "flag", "ledger_flags", "")},
        {"flag_stale", seed(2, false, 10000, "flag", "ledger_flags", "")},
        {"siege", seed(0, false, 0, "siege_town", "", "")},
        {"boost", seed(0, false, 0, "boost_button", "", "")},
        {"reorganise", seed(0, false, 0, "reorganizebutton", "", "")},
        {"peace_menu", seed(1, false, 0, "menu_button", "", "")},
    };
}
