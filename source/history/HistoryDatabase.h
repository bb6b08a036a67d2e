#pragma once
// The world's history as the data files give it: one history per province
// and per country, the diplomatic history, every historical war and the
// advisors history places. It reads the five sub-folders of the history
// folder (game files, then the mod's), applies the history between two dates
// (a new game, a date chosen in the set-up), hands what is due to the game
// objects when a game starts (entries shared, never copied) and serves the
// running game's daily application of rulers, leaders and advisors.
//
//   history\Provinces\<id> - <name>.txt     history\Countries\<TAG> - <name>.txt
//   history\Advisors\*.txt (advisor = { ... } blocks)
//   history\Diplomacy\*.txt                 history\Wars\*.txt (one war a file)
//
// The histories own their entries; the game objects' own histories share
// them. A war belongs to the database until it is handed to the game, then to
// the game, which takes it out of the lists here (RemoveWar) before
// deleting it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/KT7Date.h"

class CCountryHistory;
class CDiplomaticHistory;
class CProvinceHistory;
class CReader;
class CWar;
class CWarHistory;

class CHistoryDatabase {
public:
    CHistoryDatabase();
    ~CHistoryDatabase();
    CHistoryDatabase(const CHistoryDatabase&) = delete;
    CHistoryDatabase& operator=(const CHistoryDatabase&) = delete;

    // Reads the five folders; does not clear first. A province history is
    // made for every province id of the map and a country history for every
    // country of the table before the first file.
    void Load();
    // Applies all history from one date to another: forwards province by
    // province, then country by country, then the diplomacy and the wars;
    // the wars then move between the active and inactive lists, and the
    // owner areas are rebuilt (also for equal dates, which apply nothing).
    // Backwards the same pass is undone in the opposite order, so that what
    // several histories change returns to what it was.
    void Execute(const CKT7Date& from, const CKT7Date& to);
    // Hands the history up to the date (already executed) to the game: the
    // entries allowed at the start to the provinces', countries' and the
    // diplomacy's own histories, the begun wars to the game's lists.
    void TransferToGame(const CKT7Date& date);
    // Deletes every history and every war still the database's; the
    // combined war history only lets go of its entries. The world is reset
    // first (a new game, a load): countries hold rulers and leaders that
    // the histories' changes own.
    void Clear();
    // Takes the war out of both war lists without deleting it; hands back
    // the database's ownership when the war was still the database's (null
    // for a war the game holds).
    std::unique_ptr<CWar> RemoveWar(const CWar* war);

    // The history of a province id / country index; null outside the lists.
    CProvinceHistory* GetProvinceHistory(int32_t id) const;
    CCountryHistory* GetCountryHistory(int32_t index) const;
    int32_t GetProvinceHistoryCount() const { return static_cast<int32_t>(m_provinceHistories.size()); }
    int32_t GetCountryHistoryCount() const { return static_cast<int32_t>(m_countryHistories.size()); }
    CDiplomaticHistory& GetDiplomaticHistory() const { return *m_diplomaticHistory; }
    // The war history that lists (without owning) the entries of every war's
    // history in date order; null while wars keep no history.
    CWarHistory* GetWarHistory() const { return m_warHistory.get(); }
    // Wars that, after the last execution, have a side on each end / that
    // have not begun or have ended. Every war read starts inactive.
    const std::vector<CWar*>& GetActiveWars() const { return m_activeWars; }
    const std::vector<CWar*>& GetInactiveWars() const { return m_inactiveWars; }

private:
    void LoadProvinces(const std::vector<std::string>& paths);
    void LoadCountries(const std::vector<std::string>& paths);
    void LoadAdvisors(const std::vector<std::string>& paths);
    void LoadDiplomacy(const std::vector<std::string>& paths);
    void LoadWars(const std::vector<std::string>& paths);
    // Lists each advisor pool's advisors in the order the province histories
    // hold them (province by province, then by date), those no history names
    // after them: an undone arrival applied again would otherwise join the
    // end of its pool, so the order would depend on the way to the date.
    void ListPooledAdvisorsInHistoryOrder() const;

    // The wars' part (HistoryDatabaseWars.cpp): the combined war history
    // made at construction, one war file read, the combined history applied
    // between two dates, the re-sort of the two lists and the hand-over to
    // the game.
    static std::shared_ptr<CWarHistory> MakeWarHistory();
    void ReadWarFile(CReader& reader, const std::string& path);
    void ApplyWarHistory(const CKT7Date& from, const CKT7Date& to);
    void ResortWars();
    void TransferWarsToGame(const CKT7Date& date);
    void ClearWarHistory();
    // A war read from the files joins the inactive list, owned here.
    void AddInactiveWar(std::unique_ptr<CWar> war);
    // Hands the database's ownership of a listed war to the caller (null
    // when the database does not own it).
    std::unique_ptr<CWar> ReleaseWar(const CWar* war);

    std::vector<std::unique_ptr<CProvinceHistory>> m_provinceHistories;
    std::vector<std::unique_ptr<CCountryHistory>> m_countryHistories;
    std::unique_ptr<CDiplomaticHistory> m_diplomaticHistory;
    std::shared_ptr<CWarHistory> m_warHistory;
    std::vector<CWar*> m_activeWars;
    std::vector<CWar*> m_inactiveWars;
    // The wars not yet handed to the game.
    std::vector<std::unique_ptr<CWar>> m_ownedWars;
};

// The one database, made empty on first use.
CHistoryDatabase& GetHistoryDatabase();
// Deletes the database (the program's teardown, before the countries and
// the map go); the next GetHistoryDatabase makes a new one.
void DestroyHistoryDatabase();

// The five sub-folders of the history folder, in the order they are read.
inline constexpr const char* kHistorySubFolders[] = {"\\Provinces\\", "\\Countries\\", "\\Advisors\\",
                                                     "\\Diplomacy\\", "\\Wars\\"};
