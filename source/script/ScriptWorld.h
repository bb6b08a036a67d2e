#pragma once
// What the evaluation scope and its keys need to know of the running game,
// seen from below the game objects: the scripting framework asks this view,
// the script keyword library (which knows countries, provinces and the game
// state) installs the implementation at start-up. Without one installed the
// empty world answers: no owners, no allies, no capital, no factions, so
// scopes and keys can be read and resolved before any game exists.
#include <cstdint>
#include <string>
#include <vector>

#include "script/CountryTag.h"
#include "text/TextVariantKey.h"

class CId;
class CRebelFaction;

class CScriptWorld {
public:
    virtual ~CScriptWorld() = default;

    // The owner and the controller of a province (the empty tag for none or
    // an unknown id).
    virtual CCountryTag GetProvinceOwner(int32_t province) const;
    virtual CCountryTag GetProvinceController(int32_t province) const;
    // The emperor, the revolution target and the crusade target of the game
    // (the empty tag when there is none).
    virtual CCountryTag GetEmperor() const;
    virtual CCountryTag GetRevolutionTarget() const;
    virtual CCountryTag GetCrusadeTarget() const;
    // A country's overlord (the empty tag when it has none) and its capital
    // province (0 when none).
    virtual CCountryTag GetOverlord(const CCountryTag& country) const;
    virtual int32_t GetCapital(const CCountryTag& country) const;
    // The sea province holding the province's port position (0 when none).
    virtual int32_t GetSeaZone(int32_t province) const;
    // Appends a country's allies, in the country's list order.
    virtual void GetAllies(const CCountryTag& country, std::vector<CCountryTag>& out) const;
    // Appends, for each unit in the province that is in battle and whose
    // owner's index differs from the province owner's, that owner (one entry
    // per unit, in the province's unit order).
    virtual void GetLocalEnemies(int32_t province, std::vector<CCountryTag>& out) const;
    // The rebel faction an id names; null when the id names none (ids of the
    // faction type also name rebel armies and regiments).
    virtual const CRebelFaction* FindRebelFaction(const CId& id) const;
    // A province's display name (empty for an unknown id).
    virtual std::string GetProvinceName(int32_t province) const;
    // The user's text options, for condition tooltips.
    virtual STextVariantKey GetTextVariantKey() const;
};

// The installed world, or the empty one.
const CScriptWorld& GetScriptWorld();
// Installs a world (null: the empty one again). The caller keeps ownership.
void SetScriptWorld(const CScriptWorld* world);
