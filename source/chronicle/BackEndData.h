#pragma once
// The end-of-game chronicle's records: one small value record per kind of
// deed (a war, a building raised, a change of religion, a decision ...) and
// the reign record, CBackEndData, that holds their lists for one ruler of
// the player's country. The gathering (ChronicleGather.h) fills the reign
// records from the histories; each record tells itself in one localised
// sentence and BuildReignText joins a reign's sentences into its paragraph.
//
// Every word choice comes from a short-lived generator seeded from the
// record being told, never from the game's counted stream, so the same
// records always give the same words.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rules/KT7Date.h"

class CRandomGenerator;

// The base of every deed record: its weight (a war's is its balance, the
// provinces gained less those lost).
class CBackEndItems {
public:
    virtual ~CBackEndItems() = default;
    virtual int32_t GetWeight() const = 0;
};

class CBackEndBuilding : public CBackEndItems {
public:
    CBackEndBuilding(int32_t building, int32_t province) : m_building(building), m_province(province) {}
    int32_t GetWeight() const override { return 0; }
    // Empty for a building not shown on the map.
    std::string GetChronicleText(const std::string& name, const std::string& title) const;

    int32_t m_building;
    int32_t m_province;
};

class CBackEndProvinceReligion : public CBackEndItems {
public:
    CBackEndProvinceReligion(int32_t religion, int32_t province, const CKT7Date& date)
        : m_religion(religion), m_province(province), m_date(date) {}
    int32_t GetWeight() const override { return 0; }
    // Empty when the index names no religion.
    std::string GetChronicleText(const std::string& name, const std::string& title) const;

    int32_t m_religion;
    int32_t m_province;
    CKT7Date m_date;
};

class CBackEndReligion : public CBackEndItems {
public:
    CBackEndReligion(std::string newName, std::string previousName, const CKT7Date& date)
        : m_previous(std::move(previousName)), m_new(std::move(newName)), m_date(date) {}
    int32_t GetWeight() const override { return 100; }
    std::string GetChronicleText(const std::string& name, const std::string& title) const;

    std::string m_previous;
    std::string m_new;
    CKT7Date m_date;
};

class CBackEndWar : public CBackEndItems {
public:
    // Kinds: how the war lies against the reign.
    enum : int32_t {
        BEGUN_ATTACKING = 0,   // begun within the reign, running at its end, the country attacking
        ENDED_WITHIN = 1,      // begun before the reign, ended within it
        SPANNING = 2,          // begun at or before the reign's start, running at or beyond its end
        WITHIN = 3,            // begun and ended within the reign
        BEGUN_DEFENDING = 4,   // as 0, the country not attacking
    };
    CBackEndWar(std::string name, const CKT7Date& start, const CKT7Date& end, std::vector<int32_t> lost,
                std::vector<int32_t> gained, int32_t kind)
        : m_lost(std::move(lost)), m_gained(std::move(gained)), m_name(std::move(name)), m_start(start), m_end(end),
          m_kind(kind) {}
    int32_t GetWeight() const override {
        return static_cast<int32_t>(m_gained.size()) - static_cast<int32_t>(m_lost.size());
    }
    // Reads and updates the reign's previous war variant; a kind outside 0
    // to 4 gives the empty sentence and leaves it alone.
    std::string GetChronicleText(const std::string& name, const std::string& title, int32_t& previousVariant) const;

    std::vector<int32_t> m_lost;
    std::vector<int32_t> m_gained;
    std::string m_name;
    CKT7Date m_start;
    CKT7Date m_end;
    int32_t m_kind;
};

struct SBEDecision : CBackEndItems {
    explicit SBEDecision(std::string name) : m_name(std::move(name)) {}
    int32_t GetWeight() const override { return 10; }
    std::string GetChronicleText(const std::string& name, const std::string& title) const;
    std::string m_name;
};

struct SBEAddCulture : CBackEndItems {
    explicit SBEAddCulture(std::string culture) : m_culture(std::move(culture)) {}
    int32_t GetWeight() const override { return 1; }
    std::string GetChronicleText() const;
    std::string m_culture;
};

struct SBERemoveCulture : CBackEndItems {
    explicit SBERemoveCulture(std::string culture) : m_culture(std::move(culture)) {}
    int32_t GetWeight() const override { return 1; }
    std::string GetChronicleText() const;
    std::string m_culture;
};

struct SBEIdeas : CBackEndItems {
    explicit SBEIdeas(std::string idea) : m_idea(std::move(idea)) {}
    int32_t GetWeight() const override { return 10; }
    std::string GetChronicleText(const std::string& name, const std::string& title) const;
    std::string m_idea;
};

struct SBEGovernmentChange : CBackEndItems {
    SBEGovernmentChange(std::string newName, std::string previousName)
        : m_new(std::move(newName)), m_previous(std::move(previousName)) {}
    int32_t GetWeight() const override { return 10; }
    std::string GetChronicleText(const std::string& name, const std::string& title) const;
    std::string m_new;
    std::string m_previous;
};

struct SBEPolicy : CBackEndItems {
    SBEPolicy(int32_t value, int32_t policy) : m_value(value), m_policy(policy) {}
    int32_t GetWeight() const override { return 2; }
    std::string GetChronicleText(const std::string& name, const std::string& title) const;
    // The slider's net move, positive towards its right end.
    int32_t m_value;
    int32_t m_policy;
};

struct SBEMoveCapital : CBackEndItems {
    SBEMoveCapital(int32_t capital, int32_t previous) : m_capital(capital), m_previous(previous) {}
    int32_t GetWeight() const override { return 2; }
    std::string GetChronicleText(const std::string& name, const std::string& title) const;
    int32_t m_capital;
    int32_t m_previous;
};

struct SBEElector : CBackEndItems {
    SBEElector(bool elector, const CKT7Date& date) : m_date(date), m_elector(elector) {}
    int32_t GetWeight() const override { return 3; }
    // Empty for a lost vote.
    std::string GetChronicleText(const std::string& name, const std::string& title) const;
    CKT7Date m_date;
    bool m_elector;
};

struct SBEEmperor : CBackEndItems {
    SBEEmperor(bool flag, const CKT7Date& date) : m_date(date), m_flag(flag) {}
    int32_t GetWeight() const override { return 3; }
    std::string GetChronicleText(const std::string& name, const std::string& title) const;
    CKT7Date m_date;
    bool m_flag;
};

// One reign: the deeds of one ruler of the player's country.
class CBackEndData {
public:
    void AddWar(const std::string& name, const CKT7Date& start, const CKT7Date& end, const std::vector<int32_t>& lost,
                const std::vector<int32_t>& gained, int32_t kind);
    void AddProvinceReligion(int32_t religion, int32_t province, const CKT7Date& date);
    void AddReligion(const std::string& newName, const std::string& previousName, const CKT7Date& date);
    void AddGovernmentChange(const std::string& newName, const std::string& previousName);
    void AddDecision(const std::string& name);
    void AddAcceptedCulture(const std::string& culture);
    void AddRemovedCulture(const std::string& culture);
    void AddElector(bool elector, const CKT7Date& date);
    void AddEmperor(bool flag, const CKT7Date& date);
    void AddIdea(const std::string& idea);

    // Policies summed per slider (ascending, a sum of 0 kept); provinces
    // sorted without repeats, and those both gained and lost dropped from
    // both lists.
    void Consolidate();

    // The reign's paragraph (see BackEndData.cpp). A regent is told with an
    // empty title and the name without its first and last character.
    // `idleForms` chooses the form of the sentence of a reign in which
    // nothing was recorded: one chronicle-wide generator, one draw each.
    std::string BuildReignText(std::string name, std::string title, bool female, bool regent,
                               CRandomGenerator& idleForms);
    // The provinces gained and lost, from the stored monarch values.
    std::string BuildProvincesSentence() const;
    std::string BuildIdleSentence(const std::string& name, bool female, CRandomGenerator& idleForms) const;

    std::vector<CBackEndWar> m_wars;
    std::vector<int32_t> m_gained;
    std::vector<int32_t> m_lost;
    std::vector<CBackEndBuilding> m_buildings;
    std::vector<CBackEndProvinceReligion> m_provinceReligions;
    std::vector<CBackEndReligion> m_religions;
    std::vector<SBEGovernmentChange> m_governments;
    std::vector<SBEDecision> m_decisions;
    std::vector<SBERemoveCulture> m_removedCultures;
    std::vector<SBEAddCulture> m_acceptedCultures;
    std::vector<SBEMoveCapital> m_capitals;
    std::vector<SBEElector> m_electors;
    std::vector<SBEEmperor> m_emperors;
    std::vector<SBEPolicy> m_policies;
    std::vector<SBEIdeas> m_ideas;
    // Written by BuildReignText before the first sentence.
    bool m_female = false;
    std::string m_name;
    std::string m_title;
};

// The reign records by the number of each ruler's id.
using ChronicleMap = std::map<int32_t, CBackEndData>;
