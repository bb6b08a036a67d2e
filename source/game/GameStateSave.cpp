// The game state's block: the top level of a save.
//
//   date="1453.5.29"
//   player="VEL"
//   monarch=12 cardinal=1 leader=4 advisor=9 rebel=2 unit=31
//   flags={ ... }
//   gameplaysettings={ setgameplayoptions={ 0 0 0 0 0 0 0 0 2 0 1 0 0 0 } }
//   revolution_target="ORM"
//   id={ id=118 type=4712 }
//   rebel_faction={ id={ id=1 type=40 } ... }
//   recent_pirate_zones={ 171 188 }                 (oldest first; none: no row)
//   emperor="TAM"
//   old_emperor={ id=3 country="TAM" date={ ... } }
//   catholic="VEL"                                  (the defender of the faith)
//   protestant={ year=1517 month=10 day=31 }        (a late religion's day)
//   papacy={ controller="VEL" ... cardinal={ ... } } trade={ ... }
//   1={ ... } 2={ ... } ...                         (provinces from id 1)
//   VEL={ ... } ORM={ ... } ...                     (countries from index 1)
//   active_advisors={ ... } diplomacy={ ... } combat={ ... }
//   active_war={ ... } previous_war={ ... }         (running, then ended wars)
//   income_statistics={ ... } nation_size_statistics={ ... } inflation_statistics={ ... }
//   }
//
#include "game/GameState.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/DiscFile.h"
#include "core/Exception.h"
#include "country/AdvisorManagement.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryRecords.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "military/CombatManager.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "history/HistoryDatabase.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "map/Construction.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/TradeManagement.h"
#include "military/Leader.h"
#include "military/UnitIds.h"
#include "military/War.h"
#include "rules/Flags.h"
#include "rules/Religion.h"
#include "system/Log.h"

namespace {

// Gameplay option 2 (the historical leaders) leaves the leader counter out.
constexpr int32_t kGameStateLeaderOption = 2;
// Run-time id types 4712 .. 4712 + 4710: one table entry per machine prefix.
constexpr size_t kGameStateIdTypes = 4711;

bool IsGameStateTag(const CCountryTag& tag) { return tag.IsValid(); }

// The tag the value's letters name (index 0 when none or not a word).
CCountryTag ReadGameStateTagValue(CReader& reader) {
    if (reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) {
        reader.ReportUnexpected();
        return CCountryTag();
    }
    return ReadCountryTag(reader);
}

// Integer key text: the number; false for anything else.
bool ParseGameStateProvinceKey(const std::string& text, int32_t& id) {
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, id);
    return code == std::errc() && stop == end;
}

}  // namespace

// --- writing ------------------------------------------------------------------------------

void CGameState::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_DATE, m_date.ToString());
    writer.WriteString(KW_PLAYER, std::string(m_playerTag.GetText()));
    if (GetGameplayOption(GAMEPLAY_RULER) != 1) writer.WriteInt(KW_MONARCH, GetNextMonarchNumber());
    writer.WriteInt(KW_CARDINAL, m_nextCardinal);
    if (GetGameplayOption(kGameStateLeaderOption) != 1) writer.WriteInt(KW_LEADER, GetLeaderIdCounter());
    if (GetGameplayOption(GAMEPLAY_ADVISOR) != 1) writer.WriteInt(KW_ADVISOR, GetNextAdvisorNumber());
    writer.WriteInt(KW_REBEL, GetNextRebelNumber());
    writer.WriteInt(KW_UNIT, GetNextUnitNumber());
    writer.WriteObject(KW_FLAGS, *m_flags);
    WriteGameplaySettings(writer);
    if (IsGameStateTag(m_revolutionTarget))
        writer.WriteString(KW_REVOLUTION_TARGET, std::string(m_revolutionTarget.GetText()));
    WriteIdRows(writer);
    for (const auto& faction : m_rebelFactions) writer.WriteObject(KW_REBEL_FACTION, *faction);
    writer.WriteIntList(KW_RECENT_PIRATE_ZONES, m_recentPirateZones);
    const CCountryTag& emperor = m_empire->GetEmperor();
    if (IsGameStateTag(emperor)) writer.WriteString(KW_EMPEROR, std::string(emperor.GetText()));
    for (const CCountryIntDate& past : m_empire->GetPastEmperors()) writer.WriteObject(KW_OLD_EMPEROR, past);
    WriteReligionRows(writer);
    writer.WriteObject(KW_PAPACY, *m_papacy);
    writer.WriteObject(KW_TRADE, *m_trade);
    if (const CMap* map = GetMap())
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
            if (const CProvince* province = map->GetMapProvince(id))
                writer.WriteNamedObject(std::to_string(id), *province);
    if (const CCountryDatabase* countries = HasCountryDatabase() ? GetCountryDatabase() : nullptr)
        for (int32_t index = 1; index < countries->GetCount(); ++index)
            if (const CCountry* country = countries->GetCountryByIndex(index))
                writer.WriteNamedObject(std::string(country->GetTag().GetText()), *country);
    writer.WriteObject(KW_ACTIVE_ADVISORS, GetAdvisors());
    writer.WriteObject(KW_DIPLOMACY, *m_diplomacy);
    writer.WriteObject(KW_COMBAT, *m_combats);
    for (const auto& war : GetGameWars()) writer.WriteObject(KW_ACTIVE_WAR, *war);
    for (const auto& war : GetPreviousGameWars()) writer.WriteObject(KW_PREVIOUS_WAR, *war);
    writer.WriteObject(KW_INCOME_STATISTICS, m_incomeStatistics);
    writer.WriteObject(KW_NATION_SIZE_STATISTICS, m_nationSizeStatistics);
    writer.WriteObject(KW_INFLATION_STATISTICS, m_inflationStatistics);
}

void CGameState::WriteGameplaySettings(CWriter& writer) const {
    writer.WriteObject(KW_GAMEPLAYSETTINGS, m_gamePlaySettings);
}

void CGameState::WriteIdRows(CWriter& writer) const {
    std::vector<CId> table(kGameStateIdTypes);
    CollectIdCounters(table);
    auto raise = [&table](const CId& id) {
        const int64_t slot = static_cast<int64_t>(id.GetType()) - kRunTimeIdBaseType;
        if (slot < 0 || slot >= static_cast<int64_t>(table.size())) return;
        CId& entry = table[static_cast<size_t>(slot)];
        if (static_cast<uint32_t>(id.GetNumber()) > static_cast<uint32_t>(entry.GetNumber()))
            entry.SetNumber(id.GetNumber());
    };
    // A military construction under way holds the ids of the unit and the
    // regiment it will make: no object carries them yet.
    if (const CMap* map = GetMap())
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id)
            if (const CProvince* province = map->GetMapProvince(id))
                for (const CConstruction* construction : province->GetConstructions())
                    if (construction->IsMilitary()) {
                        const auto& military = static_cast<const CMilitaryConstruction&>(*construction);
                        raise(military.GetUnitId());
                        raise(military.GetRegimentId());
                    }
    // The counters themselves: a loaded game goes on numbering where this
    // one stood, whether or not an object still holds the last number.
    raise(CId(kRunTimeIdBaseType, m_synchronisedIdCounter));
    if (IsIdsInitialised()) raise(CId(kRunTimeIdBaseType + GetIdPrefix(), GetIdCounter()));
    for (const CId& entry : table)
        if (entry.GetNumber() != 0) writer.WriteId(KW_ID, entry);
}

void CGameState::WriteReligionRows(CWriter& writer) const {
    if (!HasReligionDatabase()) return;
    const CReligionDatabase& religions = GetReligionDatabase();
    for (int32_t i = 1; i < religions.GetReligionCount(); ++i) {
        const CReligion* religion = religions.GetReligion(i);
        // Names met in data have keyword tokens of their own.
        const int32_t key = religion->GetTokenId();
        if (religion->HasDefender()) writer.WriteString(key, std::string(religion->GetDefender().GetText()));
        if (religion->GetEnabledDate().GetYear() > 1 && religion->IsEnabled())
            writer.WriteDate(key, religion->GetEnabledDate());
    }
}

bool CGameState::Save(const std::string& file, std::string& error) const {
    try {
        CWriter writer(file, false, false, 0);
        writer.WriteTopLevel(*this);
        writer.GetFile();
    } catch (const CException& failure) {
        // The program's own exceptions (a file that cannot be opened) are
        // not standard ones.
        error = "cannot write " + file + ": " + failure.GetDescription();
        return false;
    } catch (const std::exception& failure) {
        error = "cannot write " + file + ": " + failure.what();
        return false;
    }
    return true;
}

// --- reading ------------------------------------------------------------------------------

void CGameState::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_DATE: {
            std::string text;
            if (reader.ReadString(text)) m_date.FromText(text);
            return;
        }
        // The player's country comes from the controllers.
        case KW_PLAYER: reader.SkipBlock(); return;
        case KW_MONARCH:
        case KW_CARDINAL:
        case KW_LEADER:
        case KW_ADVISOR:
        case KW_REBEL:
        case KW_UNIT: ReadSavedCounter(reader, keyId); return;
        case KW_FLAGS: reader.ReadObject(*m_flags); return;
        case KW_GAMEPLAYSETTINGS: ReadGameplaySettings(reader); return;
        case KW_REVOLUTION_TARGET: m_revolutionTarget = ReadGameStateTagValue(reader); return;
        case KW_ID: ReadIdRow(reader); return;
        case KW_REBEL_FACTION: {
            if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
                reader.ReportUnexpected();
                return;
            }
            auto faction = std::make_unique<CRebelFaction>();
            reader.ReadObject(*faction);
            // A faction whose type, culture, religion, government or home
            // the game lacks could only fail later: it is left out.
            if (const char* fault = faction->GetLoadFault()) {
                LogLine(LOG_ERROR, "gamestate", 332) << "Rebel faction " << faction->GetId().GetNumber()
                                                     << " dropped from savegame: " << fault;
                faction->ForgetHoldings();
                return;
            }
            m_rebelFactions.push_back(std::move(faction));
            return;
        }
        case KW_RECENT_PIRATE_ZONES: {
            std::vector<int32_t> zones;
            reader.ReadIntList(zones);
            // The row replaces the list; a province the map lacks is dropped,
            // and of a longer list the newest ten stay, as noting them would.
            m_recentPirateZones.clear();
            const CMap* map = GetMap();
            for (const int32_t zone : zones) {
                if (map && zone > 0 && zone < map->GetProvinceCount()) {
                    NotePirateZone(zone);
                } else {
                    LogLine(LOG_ERROR, "gamestate", 333) << "Recent pirate zone " << zone << " in savegame is no province";
                }
            }
            return;
        }
        case KW_EMPEROR: m_empire->SetEmperor(ReadGameStateTagValue(reader), false); return;
        case KW_OLD_EMPEROR: {
            CCountryIntDate past;
            if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
                reader.ReportUnexpected();
                return;
            }
            reader.ReadObject(past);
            m_empire->AddPastEmperor(past);
            return;
        }
        case KW_TRADE: reader.ReadObject(*m_trade); return;
        case KW_ACTIVE_ADVISORS: reader.ReadObject(GetAdvisors()); return;
        case KW_DIPLOMACY: reader.ReadObject(*m_diplomacy); return;
        case KW_PAPACY:
            if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
                reader.ReportUnexpected();
                return;
            }
            // The counter row comes first: a saved cardinal is numbered below it.
            m_papacy->ReadSaved(reader, m_nextCardinal);
            return;
        case KW_COMBAT:
            if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
                reader.ReportUnexpected();
                return;
            }
            reader.ReadObject(*m_combats);
            return;
        case KW_ACTIVE_WAR:
        case KW_PREVIOUS_WAR: {
            if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
                reader.ReportUnexpected();
                return;
            }
            auto war = std::make_unique<CWar>();
            reader.ReadObject(*war);
            if (keyId == KW_ACTIVE_WAR)
                AddGameWar(std::move(war));
            else
                AddPreviousGameWar(std::move(war));
            return;
        }
        case KW_INCOME_STATISTICS: reader.ReadObject(m_incomeStatistics); return;
        case KW_NATION_SIZE_STATISTICS: reader.ReadObject(m_nationSizeStatistics); return;
        case KW_INFLATION_STATISTICS: reader.ReadObject(m_inflationStatistics); return;
        case KW_SEED: {
            int32_t seed = 0;
            if (!reader.ReadInt(seed)) return;
            GameRandomSeed = seed;
            GameRandomDrawCount = 0;
            RestoreGameRandom();
            return;
        }
        case KW_AI_SEED: {
            int32_t seed = 0;
            if (reader.ReadInt(seed)) SeedAIRandom(seed);
            return;
        }
        default: ReadOtherKey(reader); return;
    }
}

void CGameState::ReadSavedCounter(CReader& reader, int32_t keyId) {
    int32_t number = 0;
    if (!reader.ReadInt(number)) return;
    if (!IsSavedNumberInRange(number)) {
        LogLine(LOG_ERROR, "gamestate", 320) << "Counter " << reader.GetKeyToken().GetString() << " = " << number
                                             << " in savegame refused: outside 1 .. " << kHighestSavedNumber;
        return;
    }
    // Never below what the objects read before the row hold (their ids move
    // the counters on as they are read): a lower number would be drawn again.
    switch (keyId) {
        case KW_MONARCH: SetNextMonarchNumber(std::max(number, GetNextMonarchNumber())); return;
        case KW_CARDINAL: m_nextCardinal = std::max(number, m_nextCardinal); return;
        case KW_LEADER: SetLeaderIdCounter(std::max(number, GetLeaderIdCounter())); return;
        case KW_ADVISOR: SetNextAdvisorNumber(std::max(number, GetNextAdvisorNumber())); return;
        case KW_REBEL: SetNextRebelNumber(std::max(number, GetNextRebelNumber())); return;
        case KW_UNIT: SetNextUnitNumber(std::max(number, GetNextUnitNumber())); return;
        default: return;
    }
}

void CGameState::ReadIdRow(CReader& reader) {
    CId id;
    if (!reader.ReadId(id)) return;
    if (!IsSavedNumberInRange(id.GetNumber())) {
        LogLine(LOG_ERROR, "gamestate", 321)
            << "Id " << id.GetNumber() << " of type " << id.GetType() << " in savegame refused: outside 1 .. "
            << kHighestSavedNumber;
        return;
    }
    // The synchronised ids go on alike on every machine; this machine's own
    // run-time ids go on past the saved number; another machine's move
    // nothing.
    if (id.GetType() == kRunTimeIdBaseType) m_synchronisedIdCounter = id.GetNumber();
    if (IsIdsInitialised()) ResumeIdCounter(id);
}

void CGameState::ReadGameplaySettings(CReader& reader) {
    if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
        reader.ReportUnexpected();
        return;
    }
    reader.ReadObject(m_gamePlaySettings);
    // Rulers, advisors or leaders that follow history arrive on their dates
    // from the history files, read again (not executed) for the daily calls.
    const int32_t historyOptions[] = {GAMEPLAY_RULER, GAMEPLAY_ADVISOR, GAMEPLAY_ADVISOR + 1};
    for (const int32_t option : historyOptions)
        if (m_gamePlaySettings.GetOption(option) == 1) {
            GetHistoryDatabase().Load();
            return;
        }
}

void CGameState::Read(CReader& reader) {
    m_provinceBlocksRead.clear();
    m_countryBlocksRead.clear();
    CPersistent::Read(reader);
    m_provinceBlocksRead.clear();
    m_countryBlocksRead.clear();
}

namespace {

// Marks the index read; false when it was already.
bool FirstSavedBlock(std::vector<bool>& read, int32_t index) {
    const auto at = static_cast<size_t>(index);
    if (at >= read.size()) read.resize(at + 1, false);
    if (read[at]) return false;
    read[at] = true;
    return true;
}

void PassOverSecondBlock(CReader& reader, const std::string& key) {
    LogLine(LOG_ERROR, "gamestate", 332) << "Second block of <" << key << "> in savegame passed over";
    reader.SkipBlock();
}

}  // namespace

void CGameState::ReadOtherKey(CReader& reader) {
    const CToken& key = reader.GetKeyToken();
    const std::string text = key.GetString();
    int32_t id = 0;
    if (ParseGameStateProvinceKey(text, id)) {
        const CMap* map = GetMap();
        if (map && id > 0 && id < map->GetProvinceCount())
            if (CProvince* province = map->GetMapProvince(id)) {
                if (FirstSavedBlock(m_provinceBlocksRead, id))
                    reader.ReadObject(*province);
                else
                    PassOverSecondBlock(reader, text);
                return;
            }
    }
    if (HasCountryDatabase()) {
        const CCountryTag tag = text.size() == 3 ? GetCountryDatabase()->FindTag(text) : CCountryTag();
        if (tag.IsValid())
            if (CCountry* country = GetCountry(tag)) {
                if (FirstSavedBlock(m_countryBlocksRead, tag.GetIndex()))
                    reader.ReadObject(*country);
                else
                    PassOverSecondBlock(reader, text);
                return;
            }
    }
    if (HasReligionDatabase())
        if (CReligion* religion = GetReligionDatabase().Find(text)) {
            ReadReligionRow(reader, *religion);
            return;
        }
    LogLine(LOG_ERROR, "gamestate", 330) << "Unknown key <" << text << "> in savegame passed over";
    reader.SkipBlock();
}

void CGameState::ReadReligionRow(CReader& reader, CReligion& religion) {
    if (reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) {
        CKT7Date date;
        if (reader.ReadDate(date)) religion.SetEnabledDate(date);
        return;
    }
    const CCountryTag tag = ReadCountryTag(reader);
    if (tag.IsValid()) {
        religion.SetDefender(tag);
    } else {
        LogLine(LOG_ERROR, "gamestate", 331) << "Defender of " << religion.GetName() << " in savegame names no country";
    }
}

bool CGameState::HasSaveHeader(CReader& reader) {
    if (!reader.NextToken() || reader.GetKeyToken().GetType() != KW_DATE) return false;
    return reader.NextToken() && reader.GetKeyToken().GetType() == KW_PLAYER;
}

bool CGameState::HasSaveHeader(const std::string& path) {
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CDiscFile>(path, CFile::KIND_TEXT, false)), path);
    return HasSaveHeader(reader);
}

std::string CGameState::ReadSavePlayer(const std::string& path) {
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CDiscFile>(path, CFile::KIND_TEXT, false)), path);
    std::string tag;
    if (!HasSaveHeader(reader) || !reader.ReadString(tag) || tag == "---") return {};
    return tag;
}

bool CGameState::LoadSaveFile(const std::string& path) {
    try {
        // Without its header the rest would read as an empty game played by
        // nobody: a leftover of a failed write is never taken for a save.
        if (!HasSaveHeader(path)) {
            LogLine(LOG_ERROR, "gamestate", 329) << "Failed to load save file " << path
                                                 << ": it does not open with a save's header (the date and the "
                                                    "player); an empty or unfinished file is no save";
            Reset();
            ResetObjectCounters();
            return false;
        }
        CReader reader(std::make_unique<CTextLexer>(std::make_unique<CDiscFile>(path, CFile::KIND_TEXT, false)),
                       "UNNAMED_SESSION");
        return Load(reader);
    } catch (const CException& failure) {
        // A file that cannot be opened throws the program's own exception.
        LogLine(LOG_ERROR, "gamestate", 328) << "Failed to load save file File exception: " << failure.GetDescription();
        Reset();
        ResetObjectCounters();
        return false;
    } catch (const std::exception& failure) {
        LogLine(LOG_ERROR, "gamestate", 328) << "Failed to load save file File exception: " << failure.what();
        Reset();
        ResetObjectCounters();
        return false;
    }
}
