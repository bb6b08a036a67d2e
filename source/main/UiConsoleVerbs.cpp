/*
 * Answers ui-script lines about the console, the treasury and the widget count from the live game.
 * Each verb looks up the game state and the current screen afresh when its line runs, so it
 * follows a change of screen. Surplus words are turned away first; then a missing screen, console
 * or country sets the error and fails the line.
 */
#include "main/UiConsoleVerbs.h"

#include <ostream>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "gui/Gui.h"
#include "ingame/Console.h"
#include "ingame/InGameIdler.h"
#include "ingame/NudgeIdler.h"
#include "platform/ScriptReader.h"

namespace {

using FConsoleWords = const std::vector<std::string>&;

CInGameIdler* ConsoleScreen() {
    const CGameState* state = GetGameState();
    return state ? dynamic_cast<CInGameIdler*>(state->GetCurrentScreen()) : nullptr;
}

}  // namespace

void AddConsoleScriptVerbs(CScriptReader& reader) {
    reader.AddVerb("console", [](FConsoleWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        const CInGameIdler* screen = ConsoleScreen();
        const CConsole* console = screen ? screen->GetConsole() : nullptr;
        // The placement screen has its own.
        const CGameState* state = GetGameState();
        // A placement screen's console replaces whatever the first lookup gave, and if it is null
        // the line ends in the error below.
        if (const auto* placement = state ? dynamic_cast<const CNudgeIdler*>(state->GetCurrentScreen()) : nullptr)
            console = placement->GetConsole();
        if (!console) {
            error = "no console";
            return false;
        }
        out << "console " << (console->IsOpen() ? "open" : "closed") << "\n";
        // The prefix keeps a reply reading "end" apart from the closing line: it prints as "line
        // end".
        for (const std::string& line : console->GetLines()) out << "line " << line << "\n";
        out << "end\n";
        return true;
    });
    reader.AddVerb("treasury", [](FConsoleWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        const CGameState* state = GetGameState();
        const CCountry* player = state ? GetCountry(state->GetPlayerTag()) : nullptr;
        if (!player) {
            error = "no player's country";
            return false;
        }
        // The raw number goes out unscaled: 12.5 prints as "treasury 12500".
        out << "treasury " << player->GetTreasury().GetRaw() << "\n";
        return true;
    });
    reader.AddVerb("guicount", [](FConsoleWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        CInGameIdler* screen = ConsoleScreen();
        if (!screen) {
            error = "no in-game screen";
            return false;
        }
        // Hidden widgets count too: of five entries, one null and one removed, the count is 3.
        int32_t count = 0;
        for (const CGuiObject* object : screen->GetGui().GetObjects())
            if (object && !object->IsRemoved()) ++count;
        out << "guicount " << count << "\n";
        return true;
    });
}
