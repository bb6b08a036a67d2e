#include "history/HistoryDatabase.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <utility>

#include "core/Exception.h"
#include "core/Path.h"
#include "country/AdvisorChange.h"
#include "country/AdvisorManagement.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/GameRelations.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "game/GameState.h"
#include "history/DiplomaticHistory.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/TradeManagement.h"
#include "military/War.h"
#include "rules/DataFolders.h"
#include "system/Log.h"

namespace {

// Never destroyed on its own at the process's end, when the dates, wars and
// countries its entries name may be gone already: the program's teardown
// clears it in its place, and tests destroy it.
CHistoryDatabase* g_historyDatabase = nullptr;

// The file name of a path (after its last separator).
std::string HistoryFileName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads one history file, path as the data lists it and resolved as
// ResolvePath gives it (a start resolves each of some thousands of names once,
// not for every use); a file that cannot be opened is logged and reads
// nothing.
void ReadHistoryFile(const std::string& path, const std::string& resolved, const std::function<void(CReader&)>& read) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(resolved), path);
    } catch (const CFileException& e) {
        LogLine(LOG_ERROR, "historydatabase", 48) << "Could not read " << resolved << ": " << e.GetDescription()
                                                  << "\n";
        return;
    }
    read(*reader);
}

// The province id a file name begins with, as a stream reads an integer
// (leading blanks and a sign; 0 when no digits come first).
int64_t HistoryFileProvinceId(const std::string& name) {
    size_t i = 0;
    while (i < name.size() && std::isspace(static_cast<unsigned char>(name[i]))) ++i;
    bool negative = false;
    if (i < name.size() && (name[i] == '+' || name[i] == '-')) negative = name[i++] == '-';
    int64_t id = 0;
    for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
        id = id * 10 + (name[i] - '0');
        // Far past any province count: the name is skipped all the same.
        if (id > (int64_t{1} << 40)) break;
    }
    return negative ? -id : id;
}

// The reader of an advisors file's top level: "advisor" blocks, each placed
// in the history of its home province.
class CAdvisorFileReader : public CPersistent {
public:
    CAdvisorFileReader(const std::vector<std::unique_ptr<CProvinceHistory>>& histories, std::string path)
        : m_histories(histories), m_path(std::move(path)) {}

    int32_t GetPlaced() const { return m_placed; }

    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId != KW_ADVISOR) {
            LogLine(LOG_ERROR, "historydatabase", 84) << "Corrupt Advisor Table Entry - "
                                                      << reader.GetKeyToken().GetString() << " in " << m_path << "\n";
            reader.SkipBlock();
            return;
        }
        // One whose home is no province (1 up to the count) is logged and
        // deleted without ever holding its id.
        std::unique_ptr<CAdvisor> advisor = CAdvisor::ReadAdvisor(reader);
        if (!advisor) return;
        const int32_t location = advisor->GetLocation();
        if (location <= 0 || location >= static_cast<int32_t>(m_histories.size())) return;
        CProvinceHistory& history = *m_histories[static_cast<size_t>(location)];
        const CKT7Date date = advisor->GetDate();
        auto change = std::make_shared<CAdvisorChange>(history.GetProvince(), std::move(advisor));
        history.SetDate(date);
        history.AddChild(std::move(change));
        ++m_placed;
    }

private:
    const std::vector<std::unique_ptr<CProvinceHistory>>& m_histories;
    std::string m_path;
    int32_t m_placed = 0;
};

}  // namespace

CHistoryDatabase::CHistoryDatabase()
    : m_diplomaticHistory(std::make_unique<CDiplomaticHistory>()), m_warHistory(MakeWarHistory()) {}

CHistoryDatabase::~CHistoryDatabase() { Clear(); }

CHistoryDatabase& GetHistoryDatabase() {
    if (!g_historyDatabase) g_historyDatabase = new CHistoryDatabase;
    return *g_historyDatabase;
}

void DestroyHistoryDatabase() {
    delete g_historyDatabase;
    g_historyDatabase = nullptr;
}

// --- loading -------------------------------------------------------------------

void CHistoryDatabase::Load() {
    const CDirectorySettings* folders = GetDirectorySettings();
    if (!folders) return;
    // A load reads the world's history afresh: the wars and relations of an
    // earlier load (another world's, with battles in another map) go first,
    // as the province and country histories do.
    Clear();
    std::vector<std::string> lists[5];
    for (size_t i = 0; i < 5; ++i)
        lists[i] = folders->ListFolderFiles(CDirectorySettings::FOLDER_HISTORY, kHistorySubFolders[i], ".txt");
    LoadProvinces(lists[0]);
    LoadCountries(lists[1]);
    LoadAdvisors(lists[2]);
    LoadDiplomacy(lists[3]);
    LoadWars(lists[4]);
}

void CHistoryDatabase::LoadProvinces(const std::vector<std::string>& paths) {
    const CMap* map = GetMap();
    const int32_t count = map ? map->GetProvinceCount() : 0;
    m_provinceHistories.clear();
    for (int32_t id = 0; id < count; ++id)
        m_provinceHistories.push_back(std::make_unique<CProvinceHistory>(map->GetMapProvince(id)));
    for (const std::string& path : paths) {
        const int64_t id = HistoryFileProvinceId(HistoryFileName(path));
        // Province 0 and ids past the map are no provinces: passed over quietly.
        if (id <= 0 || id >= count) continue;
        CProvinceHistory& history = *m_provinceHistories[static_cast<size_t>(id)];
        const std::string resolved = ResolvePath(path);
        ReadHistoryFile(path, resolved, [&history](CReader& reader) { history.Read(reader); });
        LogLine(LOG_SETUP, "historydatabase", 152) << "History loaded for #" << id << " filename = " << resolved
                                                   << " entires = " << history.GetChildren().size() << "\n";
    }
}

void CHistoryDatabase::LoadCountries(const std::vector<std::string>& paths) {
    CCountryDatabase* table = HasCountryDatabase() ? GetCountryDatabase() : nullptr;
    const int32_t count = table ? table->GetCount() : 0;
    m_countryHistories.clear();
    for (int32_t index = 0; index < count; ++index)
        m_countryHistories.push_back(std::make_unique<CCountryHistory>(table->GetCountryByIndex(index)));
    for (const std::string& path : paths) {
        const std::string name = HistoryFileName(path);
        const CCountryTag tag = table ? table->FindTag(name.substr(0, 3)) : CCountryTag();
        if (!tag.IsValid() || tag.GetIndex() >= count) {
            LogLine(LOG_ERROR, "historydatabase", 167)
                << "Unknown history file in country database - " << ResolvePath(path) << "\n";
            continue;
        }
        CCountryHistory& history = *m_countryHistories[static_cast<size_t>(tag.GetIndex())];
        const std::string resolved = ResolvePath(path);
        ReadHistoryFile(path, resolved, [&history](CReader& reader) { history.Read(reader); });
        LogLine(LOG_SETUP, "historydatabase", 173) << "History loaded for #" << tag.GetText()
                                                   << " filename = " << resolved << " entires = " << history.GetChildren().size() << "\n";
    }
    for (int32_t index = 1; index < count; ++index) {
        if (!m_countryHistories[static_cast<size_t>(index)]->IsEmpty()) continue;
        const CCountry* country = table->GetCountryByIndex(index);
        if (!country) continue;
        LogLine(LOG_ERROR, "historydatabase", 180)
            << country->GetTag().GetText() << " - " << country->GetName() << " is missing a history file.\n";
    }
}

void CHistoryDatabase::LoadAdvisors(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string resolved = ResolvePath(path);
        CAdvisorFileReader file(m_provinceHistories, resolved);
        ReadHistoryFile(path, resolved, [&file](CReader& reader) { file.Read(reader); });
        LogLine(LOG_SETUP, "historydatabase", 189) << "History loaded " << file.GetPlaced() << " advisors from '"
                                                   << resolved << "' #" << file.GetPlaced() << "\n";
    }
}

void CHistoryDatabase::LoadDiplomacy(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        ReadHistoryFile(path, ResolvePath(path), [this](CReader& reader) { m_diplomaticHistory->ReadFile(reader); });
}

void CHistoryDatabase::LoadWars(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // The war's line names the file as resolved: resolving it again gives
        // the same name.
        const std::string resolved = ResolvePath(path);
        ReadHistoryFile(path, resolved, [this, &resolved](CReader& reader) { ReadWarFile(reader, resolved); });
    }
}

// --- executing -----------------------------------------------------------------

void CHistoryDatabase::Execute(const CKT7Date& from, const CKT7Date& to) {
    if (!(from == to)) {
        LogLine(LOG_GAME, "historydatabase", 206)
            << "Executing History from " << from.ToString() << " to  " << to.ToString() << "\n";
        if (to > from) {
            for (const auto& history : m_provinceHistories) history->ApplyBetween(from, to);
            for (const auto& history : m_countryHistories) history->ApplyBetween(from, to);
            m_diplomaticHistory->ApplyBetween(from, to);
            ApplyWarHistory(from, to);
        } else {
            // The exact reverse of the forward pass: what several histories
            // change (the emperor, the game's flags, a discovery) is put back
            // last change first.
            ApplyWarHistory(from, to);
            m_diplomaticHistory->ApplyBetween(from, to);
            for (auto it = m_countryHistories.rbegin(); it != m_countryHistories.rend(); ++it)
                (*it)->ApplyBetween(from, to);
            for (auto it = m_provinceHistories.rbegin(); it != m_provinceHistories.rend(); ++it)
                (*it)->ApplyBetween(from, to);
        }
        ResortWars();
    }
    // The owner areas follow each change of holder as the walk meets it, so
    // the order of their provinces (where a country's start places its
    // armies and homes its regiments) would depend on the way to the date:
    // they are made afresh from what the date holds.
    DestroyOwnerAreas();
    BuildOwnerAreas();
    RebuildOwnerAreas();
    // The centres of trade the history founds and ends are made and deleted
    // in the order the walk meets them, and a centre ended reassigns its
    // provinces: both depend on the way to the date, so the centres are
    // listed and the provinces assigned as the date alone decides.
    if (CTradeManagement* trade = GetTradeManagement()) trade->ReassignByProvince();
    ListPooledAdvisorsInHistoryOrder();
}

void CHistoryDatabase::ListPooledAdvisorsInHistoryOrder() const {
    CGameState* game = GetGameState();
    if (!game) return;
    CAdvisorManagement& pools = game->GetAdvisors();
    const int32_t count = pools.GetPoolCount();
    std::vector<std::vector<CAdvisor*>> ordered(static_cast<size_t>(count));
    const auto place = [&](const CProvinceHistoryEntry& entry) {
        if (entry.GetType() != KW_ADVISOR) return;
        CAdvisor* advisor = &static_cast<const CAdvisorChange&>(entry).GetAdvisor();
        for (int32_t group = 0; group < count; ++group)
            if (pools.GetPoolAt(group)->Contains(advisor)) {
                ordered[static_cast<size_t>(group)].push_back(advisor);
                return;
            }
    };
    for (const auto& history : m_provinceHistories)
        for (const auto& entry : history->GetChildren()) {
            place(*entry);
            for (const auto& change : entry->GetChildren()) place(*change);
        }
    for (int32_t group = 0; group < count; ++group) {
        CAdvisorPool& pool = *pools.GetPoolAt(group);
        std::vector<CAdvisor*>& list = ordered[static_cast<size_t>(group)];
        // Advisors no history names (the running game's) keep their order
        // after the history's.
        for (CAdvisor* advisor : pool.GetAdvisors())
            if (std::find(list.begin(), list.end(), advisor) == list.end()) list.push_back(advisor);
        pool.Clear();
        for (CAdvisor* advisor : list) pool.Append(advisor);
    }
}

// --- handing over --------------------------------------------------------------

void CHistoryDatabase::TransferToGame(const CKT7Date& date) {
    for (const auto& history : m_provinceHistories) {
        CProvince* province = history->GetProvince();
        if (!province) continue;
        for (const auto& entry : history->GetChildren()) {
            if (entry->GetDate() > date || !entry->IsAllowedAtStart()) continue;
            province->GetHistory().SetDate(entry->GetDate());
            province->GetHistory().AddChild(entry);
        }
    }
    for (const auto& history : m_countryHistories) {
        CCountry* country = history->GetCountry();
        if (!country) continue;
        for (const auto& entry : history->GetChildren()) {
            if (entry->GetDate() > date || !entry->IsAllowedAtStart()) continue;
            country->GetHistory().SetDate(entry->GetDate());
            country->GetHistory().AddChild(entry);
        }
    }
    CDiplomaticHistory& game = GetGameDiplomacy().GetHistory();
    for (const auto& entry : m_diplomaticHistory->GetChildren()) {
        if (entry->GetDate() > date) continue;
        game.SetDate(entry->GetDate());
        game.AddChild(entry);
    }
    TransferWarsToGame(date);
    // The wars handed over are the game's now: the lists here keep only the
    // database's own, so nothing here outlives a war the game deletes.
    const auto handedOver = [this](const CWar* war) {
        return std::none_of(m_ownedWars.begin(), m_ownedWars.end(),
                            [war](const std::unique_ptr<CWar>& owned) { return owned.get() == war; });
    };
    for (std::vector<CWar*>* list : {&m_activeWars, &m_inactiveWars})
        list->erase(std::remove_if(list->begin(), list->end(), handedOver), list->end());
    // The history sets buildings, tax, religion and the like without the
    // province reckoning its modifiers again, so each would hold those of
    // whenever its holder last changed, which depends on the way the set-up
    // reached the date; the game's start reads them (a fort counts where a
    // country places its armies).
    for (const auto& history : m_provinceHistories)
        if (CProvince* province = history->GetProvince()) province->UpdateModifiers();
}

// --- clearing ------------------------------------------------------------------

void CHistoryDatabase::Clear() {
    m_provinceHistories.clear();
    m_countryHistories.clear();
    m_diplomaticHistory = std::make_unique<CDiplomaticHistory>();
    m_activeWars.clear();
    m_inactiveWars.clear();
    // The wars first: their histories' entries leave the combined one.
    m_ownedWars.clear();
    ClearWarHistory();
}

std::unique_ptr<CWar> CHistoryDatabase::RemoveWar(const CWar* war) {
    for (std::vector<CWar*>* list : {&m_activeWars, &m_inactiveWars})
        list->erase(std::remove(list->begin(), list->end(), war), list->end());
    return ReleaseWar(war);
}

void CHistoryDatabase::AddInactiveWar(std::unique_ptr<CWar> war) {
    m_inactiveWars.push_back(war.get());
    m_ownedWars.push_back(std::move(war));
}

std::unique_ptr<CWar> CHistoryDatabase::ReleaseWar(const CWar* war) {
    for (auto it = m_ownedWars.begin(); it != m_ownedWars.end(); ++it) {
        if (it->get() != war) continue;
        std::unique_ptr<CWar> released = std::move(*it);
        m_ownedWars.erase(it);
        return released;
    }
    return nullptr;
}

CProvinceHistory* CHistoryDatabase::GetProvinceHistory(int32_t id) const {
    if (id < 0 || id >= GetProvinceHistoryCount()) return nullptr;
    return m_provinceHistories[static_cast<size_t>(id)].get();
}

CCountryHistory* CHistoryDatabase::GetCountryHistory(int32_t index) const {
    if (index < 0 || index >= GetCountryHistoryCount()) return nullptr;
    return m_countryHistories[static_cast<size_t>(index)].get();
}
