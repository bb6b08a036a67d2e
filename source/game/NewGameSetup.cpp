// The game state's set-up for a new game, run once at start-up: an empty
// game with every country to the computer, the map's and the cultures'
// colours, and the gameplay settings file.
#include <memory>
#include <string>

#include "core/Exception.h"
#include "country/CountryDatabase.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "game/GameState.h"
#include "graphics/Color.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/TradeManagement.h"
#include "rules/DataFolders.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

constexpr const char* kNewGameSettingsFile = "gameplaysettings.txt";

bool NewGameFileExists(const std::string& path) {
    CSystem* system = GetSystem();
    return system && system->FileExists(path);
}

}  // namespace

std::string CGameState::FindGamePlaySettingsFile() {
    const CDirectorySettings* folders = GetDirectorySettings();
    const std::string mod = folders ? folders->GetModName() : std::string();
    std::string path;
    if (!mod.empty())
        path = "mod/" + mod + "/" + kNewGameSettingsFile;
    else if (const std::string shared = std::string("mod/") + kNewGameSettingsFile; NewGameFileExists(shared))
        path = shared;
    else
        path = kNewGameSettingsFile;
    return NewGameFileExists(path) ? path : std::string();
}

void CGameState::SetupNewGame() {
    // (The income series would be started here; the reset below empties
    // every series, so a new game starts with none.)
    m_screen = nullptr;
    m_loadedFromSave = false;
    m_inGame = false;
    Reset();
    // Every country of the table to the computer until the players choose.
    const CCountryDatabase* table = GetCountryDatabase();
    m_controllers.assign(table ? static_cast<size_t>(table->GetCount()) : 0u, CONTROLLER_COMPUTER);

    // The colours: the regions in the map's order take them from the
    // list's start, then the culture groups from the start again; whichever
    // runs out first ends the pass.
    CTradeManagement& trade = GetTrade();
    trade.LoadColours();
    const std::vector<CColor>& colours = trade.GetColours();
    if (const CMap* map = GetMap()) {
        size_t next = 0;
        for (const std::unique_ptr<CRegion>& region : map->GetRegions()) {
            if (next >= colours.size()) break;
            region->SetColor(colours[next++]);
        }
    }
    trade.ColourCultureGroups();

    const std::string path = FindGamePlaySettingsFile();
    if (path.empty()) return;
    try {
        CReader reader(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
        Read(reader);
    } catch (const CException& failure) {
        LogLine(LOG_ERROR, "gamestate", 2620) << "Could not read " << path << ": " << failure.Describe();
    }
}
