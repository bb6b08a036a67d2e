/*
 * Maps the first word of a console line to a function and runs it with all the words. Some words
 * act on this machine alone, such as those for windows, shaders, fog and display mode. Those that
 * change the game go through PostCheat or post a command of their own to the session. Replies
 * return through the console's AddLine, and a cheat's reply is written once the command is posted
 * or run. The last two functions hold the arithmetic and layout of the tech report, apart from any
 * game object.
 */
#include "ingame/ConsoleCommands.h"

#include <algorithm>
#include <memory>

#include "ai/AIKing.h"
#include "ai/CountryAI.h"
#include "commands/ConsoleCheatCommand.h"
#include "commands/OrderProvince.h"
#include "commands/SetupCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DistributionSetting.h"
#include "data/Lexer.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "game/GameState.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "ingame/Console.h"
#include "ingame/EventWindow.h"
#include "ingame/InGameIdler.h"
#include "ingame/KT7Idler.h"
#include "map/GraphicalMap.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "script/Event.h"
#include "script/EventScope.h"
#include "session/Session.h"
#include "settings/GraphicsSettings.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

using FWords = std::vector<std::string>;

CGameState* State() { return GetGameState(); }

CKT7Idler* CurrentScreen() { return State() ? State()->GetCurrentScreen() : nullptr; }

CSession* ScreenSession() {
    CKT7Idler* screen = CurrentScreen();
    return screen ? screen->GetSession() : nullptr;
}

CCountryTag PlayerTag() { return State() ? State()->GetPlayerTag() : CCountryTag(); }

// The words after the console word.
FWords Arguments(const FWords& words) { return FWords(words.begin() + (words.empty() ? 0 : 1), words.end()); }

// A missing word or database gives an invalid tag, so callers can pass an index without checking
// the word count first.
CCountryTag WordTag(const FWords& words, size_t index) {
    if (index >= words.size() || !GetCountryDatabase()) return CCountryTag();
    return GetCountryDatabase()->FindTag(words[index]);
}

// Posts the cheat for the player's country when it would act; false (and
// nothing posted) otherwise.
// A screen without a session (the placement screen, where no game runs)
// runs the cheat at once, checked as its command would be.
bool PostCheat(const FWords& words) {
    // The caller must pass at least the console word, since words[0] is read; RunConsoleWords
    // guarantees it by returning on an empty list. Too many arguments refuse the whole cheat
    // instead of being cut off, so callers that tolerate extra words trim them beforehand.
    CSession* session = ScreenSession();
    const FWords arguments = Arguments(words);
    if (!CurrentScreen() || arguments.size() > CConsoleCheatCommand::kMaxArguments ||
        !CConsoleCheatCommand::WouldAct(PlayerTag(), words[0], arguments))
        return false;
    auto cheat = std::make_unique<CConsoleCheatCommand>(PlayerTag(), words[0], arguments);
    if (session)
        session->PostCommand(std::move(cheat));
    else
        cheat->Execute();
    return true;
}

// A cheat whose reply is fixed.
template <const char* Reply>
void RunFixedCheat(CConsole& console, const FWords& words) {
    // The reply appears only if the cheat was accepted. With a session it is written on posting,
    // which may be before the command has run.
    if (PostCheat(words)) console.AddLine(Reply);
}

// A cheat that posts and says nothing.
void RunSilentCheat(CConsole&, const FWords& words) { PostCheat(words); }

std::string ProvinceName(const FWords& words) {
    // Gives an empty name when the word is missing or the number is no province.
    const CProvince* province = words.size() >= 2 ? FindOrderProvince(StringToInt(words[1])) : nullptr;
    return province ? province->GetName() : std::string();
}

// --- window, reload, reloadinterface, reloadfx ------------------------------------------------------------------

// The window the window word opened last, and its manager.
struct SConsoleWindow {
    CGui* gui = nullptr;
    CFixedWindow* window = nullptr;
};

SConsoleWindow& ConsoleWindow() {
    // One record for the whole process, so a window opened from one screen's console can be closed
    // from another's.
    static SConsoleWindow window;
    return window;
}

void CloseConsoleWindow() {
    SConsoleWindow& held = ConsoleWindow();
    // A window the manager already let go of is only forgotten.
    if (held.window && held.gui && held.gui->Contains(held.window) && !held.window->IsRemoved())
        held.window->Destroy();
    // Reset whether or not the window was destroyed, so a later close finds nothing to do.
    held = {};
}

void RunWindow(CConsole& console, const FWords& words) {
    if (words.size() < 2) {
        console.AddLine("Valid commands are: open  close");
        return;
    }
    CGui* gui = console.GetGui();
    // "open" without a name fails this test and the next one, and ends at the usage line at the
    // bottom.
    if (words[1] == "open" && words.size() >= 3) {
        // The earlier window closes before the new name is looked up, so a wrong name leaves no
        // console window open.
        CloseConsoleWindow();
        // The type is checked first, and an unknown name never reaches CreateWindow.
        CFixedWindow* window = gui && gui->GetType(words[2]) ? gui->CreateWindow(words[2], nullptr) : nullptr;
        if (!window) {
            console.AddLine("Couldn't find that window.");
            return;
        }
        ConsoleWindow() = {gui, window};
        window->Show();
        return;
    }
    if (words[1] == "close") {
        CloseConsoleWindow();
        return;
    }
    console.AddLine("Valid commands are: open <windowName> close");
}

void RunReload(CConsole& console, const FWords& words) {
    if (words.size() < 2) {
        console.AddLine("Valid arguments are: file.gui");
        return;
    }
    const std::string path = "interface\\" + words[1];
    CGui* gui = console.GetGui();
    if (!GetSystem() || !GetSystem()->FileExists(path)) {
        console.AddLine("File " + path + " doesn't exist.");
        return;
    }
    if (!gui) return;
    // Errors the reader collects are logged and the types are still resolved. An exception is
    // logged too, but returns before ResolveTypes. Neither shows a reply in the console.
    try {
        CReader reader(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
        gui->Read(reader);
        for (const SReaderError& error : reader.GetErrors())
            LogLine(LOG_ERROR, "console", 1) << "Error: \"" << error.GetText() << "\" in file: \"" << path << "\".";
    } catch (const CException& e) {
        LogLine(LOG_ERROR, "console", 2) << "Could not read " << path << ": " << e.GetDescription();
        return;
    }
    gui->ResolveTypes();
}

void RunReloadInterface(CConsole&, const FWords&) {
    // The in-game screen rebuilds the domestic panel's eight views; another
    // screen, or none, has nothing to rebuild.
    const CGameState* state = GetGameState();
    if (auto* screen = state ? dynamic_cast<CInGameIdler*>(state->GetCurrentScreen()) : nullptr)
        screen->CreateCountryViews();
}

void RunReloadEffects(CConsole& console, const FWords& words) {
    if (words.size() < 2) {
        console.AddLine("Valid arguments are: effect_name");
        return;
    }
    // "map" is taken before the effect handler is asked, so an effect of that name cannot be
    // reloaded by this word.
    if (words[1] == "map") {
        CGraphicalMap* map = GetGraphicalMap();
        console.AddLine(map && map->ReloadShaders() ? "Map reloaded!" : "Reload failed");
        return;
    }
    CGraphics* graphics = console.GetGraphics();
    const bool reloaded = graphics && graphics->GetEffectHandler().ReloadEffect(words[1], graphics->GetDevice());
    console.AddLine(reloaded ? words[1] + " reloaded!" : "Reload failed");
}

// --- event, tag -------------------------------------------------------------------------------------------

void RunEvent(CConsole& console, const FWords& words) {
    if (words.size() < 2) return;
    // At most two arguments are kept, and further words are ignored: "event 5 FRA x" passes 5 and
    // FRA.
    const FWords arguments(words.begin() + 1, words.begin() + std::min<size_t>(words.size(), 3));
    CEventScope scope;
    std::string fault;
    const CEvent* event = FindConsoleEvent(PlayerTag(), arguments, scope, fault);
    // An event that is not found adds a line only when a fault text was given.
    if (!event) {
        if (!fault.empty()) console.AddLine(fault);
        return;
    }
    // The trigger text goes out line by line, as each AddLine makes one row. It comes before the
    // screen test, so it is printed even if no screen can show the event. A long trigger pushes
    // out older replies, since the console keeps 16.
    for (const std::string& line : SplitString(event->GetTriggerText(scope), '\n')) console.AddLine(line);
    CSession* session = ScreenSession();
    CKT7Idler* screen = CurrentScreen();
    if (!screen) return;
    // The player sees the event here; its immediate block runs where the
    // command executes (at once on a screen without a session).
    screen->AddUpdateable(std::make_unique<CEventWindow>(*event, scope, *screen));
    auto cheat = std::make_unique<CConsoleCheatCommand>(PlayerTag(), "event", arguments);
    if (session)
        session->PostCommand(std::move(cheat));
    else
        cheat->Execute();
    console.AddLine("Executed #" + std::to_string(StringToInt(arguments[0])));
}

void RunTag(CConsole& console, const FWords& words) {
    const CCountryTag tag = WordTag(words, 1);
    CSession* session = ScreenSession();
    // Without a session nothing is posted and nothing is said, so the word has no effect on a
    // screen that has none.
    if (words.size() < 2 || !tag.IsValid() || !session) return;
    // The change of country is a command carrying this machine's id. The reply below follows the
    // posting and does not wait for the command to run.
    session->PostCommand(std::make_unique<CSetCountryControllerCommand>(tag, PlayerTag(), session->GetMachineId()));
    console.AddLine("Now Playing - " + tag.GetName());
}

// --- view_ai, view, tech ------------------------------------------------------------------------------------

void RunViewAi(CConsole&, const FWords&) {
    if (State()) State()->SetAIViewOn();
}

void RunView(CConsole& console, const FWords& words) {
    const CCountryTag tag = WordTag(words, 1);
    const CAIKing* king = nullptr;
    // Only countries in the opponents list can be viewed. Any other tag, or an opponent without an
    // AI king, leaves the pointer null and answers "Which?".
    if (words.size() >= 2 && tag.IsValid() && State())
        for (const auto& opponent : State()->GetOpponents())
            if (opponent && opponent->GetTag() == tag) king = opponent->GetAIKing();
    if (!king) {
        console.AddLine("Which?");
        return;
    }
    console.AddLine("Spendable: " + FloatToString(king->GetSpendable()));
    console.AddLine("Savings: " + FloatToString(king->GetSavings()));
}

void RunTech(CConsole& console, const FWords& words) {
    const CCountryTag tag = WordTag(words, 1);
    CCountry* country = words.size() >= 2 ? FindOrderCountry(tag) : nullptr;
    if (!country) {
        console.AddLine("Which?");
        return;
    }
    console.AddLine("Viewing Technology Progress for " + tag.GetName());
    const CKT7Date& today = GetCurrentGameDate();
    // Without defines the start year is the current one, and the elapsed time is then just the
    // months since January.
    const int32_t startYear = GetDefines() ? GetDefines()->GetStartDate().GetYear() : today.GetYear();
    const CFixedPoint elapsed = GetConsoleTechElapsed(today.GetYear(), startYear, today.GetMonth());
    const CTechnologyGroup& group = country->GetTechnologyGroup();
    CTechnologyStatus& status = country->GetTechnologyStatus();
    for (const CTechnologyTable* table : GetTechnologyDatabase().GetTables()) {
        SConsoleTechTable row;
        row.name = table->GetName();
        for (int32_t level = 0; level < table->GetLevelCount(); ++level)
            row.years.push_back(table->GetTechnology(level)->GetAverageYear());
        row.level = status.GetLevel(table->GetIndex());
        row.investment = status.GetInvestment(table->GetIndex());
        // Level, investment and next cost are copied into a plain row, so the formatter below
        // needs no country or database.
        row.nextCost = status.GetLevelCost(table->GetIndex());
        const std::string line = FormatConsoleTechLine(row, group.GetStartLevel(), group.GetModifier(), elapsed);
        if (!line.empty()) console.AddLine(line);
    }
}

// --- the cheats with replies naming what they did ---------------------------------------------------------------

void RunNative(CConsole& console, const FWords& words) {
    if (PostCheat(words)) console.AddLine("Natives are now attacking " + ProvinceName(words));
}

void RunPirate(CConsole& console, const FWords& words) {
    if (PostCheat(words)) console.AddLine("Pirates now roam " + ProvinceName(words));
}

void RunFog(CConsole& console, const FWords& words) {
    CProvince* province = words.size() >= 2 ? FindOrderProvince(StringToInt(words[1])) : nullptr;
    // An unknown province is passed over without a reply.
    if (!province) return;
    // The fog flags are this machine's; while the game's fog is off every
    // province answers clear, so the flag is always set.
    const bool on = !province->IsUnderFogOfWar();
    province->SetFogOfWar(on);
    console.AddLine(on ? "Fog Of War turned on." : "Fog Of War turned off.");
}

void RunInvest(CConsole& console, const FWords& words) {
    if (words.size() < 2) return;
    const CCountry* player = FindOrderCountry(PlayerTag());
    const CTechnologyTable* table = GetTechnologyDatabase().FindTable(words[1]);
    bool slider = false;
    if (player && table)
        for (const auto& setting : player->GetDistribution()) slider = slider || (setting && setting->GetKey() == table->GetName());
    if (!slider) {
        console.AddLine("Invalid technology.");
        return;
    }
    // The default of 500 serves the reply text only. The command gets the words as typed, without
    // an added amount.
    const float amount = words.size() >= 3 ? StringToFloat(words[2]) : 500.0f;
    if (PostCheat(FWords(words.begin(), words.begin() + std::min<size_t>(words.size(), 3))))
        console.AddLine("Invested " + FloatToString(amount) + " in " + words[1]);
}

void RunRevolt(CConsole& console, const FWords& words) {
    if (words.size() < 2) return;
    // Trimmed to the word and two arguments, so extra words do not make PostCheat refuse the
    // cheat.
    if (PostCheat(FWords(words.begin(), words.begin() + std::min<size_t>(words.size(), 3))))
        console.AddLine("Revolt created.");
}

// --- morehumans, crash, fullscreen ----------------------------------------------------------------------------

void RunMoreHumans(CConsole&, const FWords& words) {
    CSession* session = ScreenSession();
    if (words.size() < 2 || !session) return;
    const int32_t count = StringToInt(words[1]);
    // A count over the limit adds nobody instead of being cut down to it. Zero or a negative count
    // posts nothing, as the loop does not start.
    if (count > kMaxConsoleHumans) return;
    // A count of 3 posts players named "0", "1" and "2" with the numbers 10, 11 and 12.
    for (int32_t i = 0; i < count; ++i) session->PostCommand(std::make_unique<CAddPlayer>(std::to_string(i), i + 10, true));
}

void RunCrash(CConsole&, const FWords&) {
    // The stack as it stands, and the game goes on.
    LogLine(LOG_GAME, "console", 3) << "CALL_STACK";
}

void RunFullScreen(CConsole& console, const FWords&) {
    CGraphics* graphics = console.GetGraphics();
    if (!graphics) return;
    CGraphicsSettings& settings = graphics->GetSettings();
    // The setting is flipped before the reset, which reads it back; the width, height and refresh
    // rate stay as they are.
    settings.SetFullScreen(!settings.IsFullScreen());
    int32_t width = 0, height = 0;
    graphics->GetScreenSize(width, height);
    graphics->Reset(width, height, settings.GetRefreshRate(), settings.IsFullScreen());
}

// Named arrays because a string literal cannot be a template argument, and RunFixedCheat takes its
// reply as one.
constexpr char kCashReply[] = "Now we have cash!";
constexpr char kStabilityReply[] = "Stability for the people!";
constexpr char kPrestigeReply[] = "Glory to us!";
constexpr char kSpyReply[] = "Spies added!";
constexpr char kDiplomatReply[] = "Diplomats added!";
constexpr char kMissionaryReply[] = "Missionaries added!";
constexpr char kMerchantReply[] = "Merchants added!";
constexpr char kColonistReply[] = "Colonists added!";
constexpr char kDiscoverReply[] = "Province discovered.";
constexpr char kUndiscoverReply[] = "Province undiscovered.";

// Plain function pointers suffice: the handlers share one signature and keep no state of their own
// in the table.
struct SConsoleWord {
    const char* word;
    void (*run)(CConsole& console, const FWords& words);
};

// The first exact match runs, so a second entry with the same word would never be reached. Whole
// words are compared, which is why "view" and "view_ai" can stand in either order.
const SConsoleWord kConsoleWords[] = {
    {"window", RunWindow},
    {"reload", RunReload},
    {"reloadinterface", RunReloadInterface},
    {"reloadfx", RunReloadEffects},
    {"event", RunEvent},
    {"tag", RunTag},
    {"die", RunSilentCheat},
    {"kill_advisor", RunSilentCheat},
    {"view_ai", RunViewAi},
    {"view", RunView},
    {"tech", RunTech},
    {"native", RunNative},
    {"pirate", RunPirate},
    {"cash", RunFixedCheat<kCashReply>},
    {"stability", RunFixedCheat<kStabilityReply>},
    {"prestige", RunFixedCheat<kPrestigeReply>},
    {"spy", RunFixedCheat<kSpyReply>},
    {"diplomat", RunFixedCheat<kDiplomatReply>},
    {"missionary", RunFixedCheat<kMissionaryReply>},
    {"merchant", RunFixedCheat<kMerchantReply>},
    {"colonist", RunFixedCheat<kColonistReply>},
    {"fow", RunFog},
    {"discover", RunFixedCheat<kDiscoverReply>},
    {"undiscover", RunFixedCheat<kUndiscoverReply>},
    {"revolt", RunRevolt},
    {"invest", RunInvest},
    {"morehumans", RunMoreHumans},
    {"crash", RunCrash},
    {"fullscreen", RunFullScreen},
};

}  // namespace

const std::vector<std::string>& GetConsoleWords() {
    // Built once, at the first call, in the order of the table; the returned reference stays valid
    // until the program ends.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list;
        for (const SConsoleWord& entry : kConsoleWords) list.push_back(entry.word);
        return list;
    }();
    return words;
}

void RunConsoleWords(CConsole& console, const std::vector<std::string>& words) {
    if (words.empty()) return;
    // An unknown word falls out of the loop without a reply. Case counts: "Tag" does not match
    // "tag".
    for (const SConsoleWord& entry : kConsoleWords)
        if (words[0] == entry.word) {
            entry.run(console, words);
            return;
        }
}

CFixedPoint GetConsoleTechElapsed(int32_t year, int32_t startYear, int32_t month) {
    // Years as a fixed-point number, with months counted from 1 so that January adds nothing. From
    // 1400 to July 1453 this is 53 + 6/12 = 53.5; days are ignored.
    return FixedFromInt(year - startYear) + FixedDividedBy(FixedFromInt(month - 1), FixedFromInt(12));
}

std::string FormatConsoleTechLine(const SConsoleTechTable& table, int32_t startLevel, CFixedPoint modifier,
                                  CFixedPoint elapsed) {
    const int32_t count = static_cast<int32_t>(table.years.size());
    // An empty table gives an empty line, which RunTech leaves out. It also keeps the upper clamp
    // bound below from becoming -1.
    if (count == 0) return {};
    const auto year = [&table](int32_t level) { return FixedFromInt(table.years[static_cast<size_t>(level)]); };
    // A group that starts past the table starts at its last level.
    const int32_t first = std::clamp(startLevel, 0, count - 1);
    // The group's clock starts at the year of its first level and runs at the modifier's pace.
    // With that year 1400, 30 years elapsed and a modifier of 0.5, the effective year is 1415.
    const CFixedPoint effective = year(first) + FixedMultiply(elapsed, modifier);
    // Stays at the first level when the effective year has not passed that level's year, or when
    // no level follows it.
    CFixedPoint expected = FixedFromInt(first);
    for (int32_t i = first; i + 1 < count; ++i) {
        const bool extrapolated = i + 2 == count;
        // Looks for the pair of levels around the effective year; the last pair also serves for
        // years beyond the table. With years 1400, 1420, 1450 and effective 1430, pair 0 is
        // skipped, as 1420 is already past, and pair 1 gives 1 + 10/30 = 1.333. Effective 1480
        // extends pair 1 to 1 + 60/30 = 3.
        if (!(year(i) < effective) || (year(i + 1) < effective && !extrapolated)) continue;
        const CFixedPoint span = year(i + 1) - year(i);
        // Two levels of one year: the step is the next level.
        expected = span.GetRaw() == 0 ? FixedFromInt(i + 1)
                                      : FixedFromInt(i) + FixedDividedBy(effective - year(i), span);
        break;
    }
    // At the last level there is no next cost: the level is all there is.
    CFixedPoint actual = FixedFromInt(table.level);
    // Progress towards the next level counts as a fraction: level 2 with 300 invested of 1200 is
    // 2.25. The test also prevents a division by zero.
    if (table.nextCost.GetRaw() > 0) actual = actual + FixedDividedBy(table.investment, table.nextCost);
    // Expecting level 0 leaves nothing to divide by, so a fixed value is used. Otherwise an actual
    // 1.5 against an expected 1.2 gives 125.
    const CFixedPoint percent =
        expected.GetRaw() == 0 ? CFixedPoint(1000) : FixedDividedBy(FixedMultiply(actual, FixedFromInt(100)), expected);
    // The raw values are compared strictly, so exactly 99000 and exactly 75000 both take the Y
    // code. G, R and Y are no hex digits, which ends the escape before them; a letter from A to F
    // would be read as part of it.
    const char* colour = percent.GetRaw() > 99000 ? "\xA7G" : percent.GetRaw() < 75000 ? "\xA7R" : "\xA7Y";
    return table.name + " (" + FixedPointToStringFixed(expected, 3) + ") > " + FixedPointToString(actual) + " = " +
           colour + FixedPointToStringFixed(percent, 1) + "\xA7Y%";
}
