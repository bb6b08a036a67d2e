#pragma once
// The event manager: every event definition (country events and province
// events, each list in load order), read from the event files at start-up;
// for every country holding land and every owned province a list of candidate
// events, rebuilt monthly; the daily pass that tests the candidates (countries
// on odd day numbers, provinces on even ones) with the mean time to happen's
// chance over two days against a synchronised draw; and Fire, which asks the
// game for the acting country's choice (the computer's command or a player's
// window) and then runs the immediate block.
//
// Draws (caller 32): UpdateCandidates and DailyPass each draw their scope's
// seed, candidates or not; a candidate draws a float only when its trigger
// holds today, and fires when the chance is above the draw. One scope serves
// a whole pass. Nothing records a firing: an event stays a candidate.
// Candidate lists are not saved: after a load none fires before the next
// monthly rebuild.
//
// What the manager needs of the running game it asks the installed event
// world (the game state installs its own); without one it sees no countries
// and no provinces, and Fire only runs the immediate block.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/CountryTag.h"
#include "script/Event.h"

class CEventScope;
class CReader;

// The caller id of the event passes' draws.
constexpr int32_t kEventRandomCaller = 32;

class CEventWorld {
public:
    virtual ~CEventWorld() = default;
    // Entries of the country table (index 0 up) and whether a country holds
    // any province; the empty tag for an index without a country.
    virtual int32_t GetCountryCount() const = 0;
    virtual CCountryTag GetCountryTag(int32_t index) const = 0;
    virtual bool HoldsLand(int32_t index) const = 0;
    // Province ids run 0 .. count - 1; the owner tag (empty for none).
    virtual int32_t GetProvinceCount() const = 0;
    virtual CCountryTag GetProvinceOwner(int32_t province) const = 0;
    // Whole days of the game date since year 0.
    virtual int64_t GetDayNumber() const = 0;
    // The acting country's answer to a firing, before the immediate block
    // runs: the computer's chosen option as a command, or a player's window.
    virtual void PresentEvent(CEvent& event, const CEventScope& scope, const CCountryTag& acting) = 0;
};

// Installs the world (null: none). The caller keeps it alive.
void SetEventWorld(CEventWorld* world);
CEventWorld* GetEventWorld();

class CEventManager {
public:
    using FireObserver = std::function<void(const CEvent& event, const CEventScope& scope)>;

    CEventManager();
    ~CEventManager();
    CEventManager(const CEventManager&) = delete;
    CEventManager& operator=(const CEventManager&) = delete;

    // Every event and candidate list goes.
    void Clear();
    // Every candidate list goes (a game reset or load: nothing fires as a
    // candidate before the next monthly rebuild).
    void ClearCandidates();
    // Reads the files in order: "Events loaded <path>' #<count>" per file on
    // Setup; a missing title, desc or options and a top-level key that is no
    // event are logged on Error (the key's value passed over whole).
    void Load(const std::vector<std::string>& paths);
    // One file's top-level entries; the number of events read.
    int32_t LoadFile(CReader& reader, const std::string& path);
    // A new event appended to its list (tests and the loader).
    CEvent& AddEvent(bool provinceEvent);

    const std::vector<std::unique_ptr<CEvent>>& GetCountryEvents() const { return m_countryEvents; }
    const std::vector<std::unique_ptr<CEvent>>& GetProvinceEvents() const { return m_provinceEvents; }
    bool IsProvinceEvent(const CEvent& event) const;

    // The monthly rebuild of every candidate list.
    void UpdateCandidates();
    // The day's tests: countries on odd day numbers, provinces on even ones.
    void DailyPass();
    // Candidates of a country (by table index) or a province (by id); empty
    // outside the lists.
    const std::vector<CEvent*>& GetCountryCandidates(int32_t index) const;
    const std::vector<CEvent*>& GetProvinceCandidates(int32_t province) const;

    // Fires the event in the scope without testing its trigger: the acting
    // country (the scope's country, else its province's owner) gets the
    // world's answer, then the immediate block runs in the scope.
    void Fire(CEvent& event, CEventScope& scope);
    // Told of every firing before anything else happens (logs and tests).
    void SetFireObserver(FireObserver observer) { m_observer = std::move(observer); }

private:
    void TestCandidates(const std::vector<CEvent*>& candidates, CEventScope& scope);

    std::vector<std::unique_ptr<CEvent>> m_countryEvents;
    std::vector<std::unique_ptr<CEvent>> m_provinceEvents;
    std::vector<std::vector<CEvent*>> m_countryCandidates;
    std::vector<std::vector<CEvent*>> m_provinceCandidates;
    FireObserver m_observer;
};

// The manager, made on first use; DestroyEventManager frees it.
CEventManager& GetEventManager();
void DestroyEventManager();
