#pragma once
// The scope a script runs in: the country and province it is at, the country
// and province that caused it ("from"), an optional rebel faction, the scope
// at which the evaluation began ("this") and a random generator of its own,
// seeded with a stored seed, so an action's random outcome comes out the same
// when it is described and when it runs, on every machine.
//
// Scopes are small values: made on the stack, copied into windows and
// commands, written and read back. A copy keeps its source's this-scope;
// holders that outlive the source re-point it (SetThisScope).
//
// Block format (only the keys whose member is set, in this order; the seed
// always):
//   country = "ABC"  province = 123  from_country = "DEF"  from_province = 45
//   rebel_faction = { id = 5 type = 40 }  seed = 7
// Reading the seed does not reseed: whoever runs actions calls Reseed first.
#include <cstdint>

#include "data/ObjectId.h"
#include "data/Persistent.h"
#include "data/Random.h"
#include "script/CountryTag.h"

class CRebelFaction;

class CEventScope : public CPersistent {
public:
    // The empty scope, its generator seeded with the seed; this-scope is the
    // new scope itself.
    explicit CEventScope(int32_t seed = 0);
    // Every member, the generator's state and the this-scope pointer included.
    CEventScope(const CEventScope& other) = default;
    CEventScope& operator=(const CEventScope& other) = default;
    ~CEventScope() override = default;

    const CCountryTag& GetCountry() const { return m_country; }
    void SetCountry(const CCountryTag& country) { m_country = country; }
    int32_t GetProvince() const { return m_province; }
    void SetProvince(int32_t province) { m_province = province; }
    const CCountryTag& GetFromCountry() const { return m_fromCountry; }
    void SetFromCountry(const CCountryTag& country) { m_fromCountry = country; }
    int32_t GetFromProvince() const { return m_fromProvince; }
    void SetFromProvince(int32_t province) { m_fromProvince = province; }

    // The rebel faction's id as read or set (both words 0: none), and the
    // faction it names in the running game: ids of the faction type also name
    // rebel armies and regiments, which are no faction (null).
    const CId& GetRebelFactionId() const { return m_rebelFaction; }
    void SetRebelFactionId(const CId& id) { m_rebelFaction = id; }
    const CRebelFaction* GetRebelFaction() const;

    // Cleared when a scope key resolved to nothing (no ally, no enemy).
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    // Set when a key was no scope key at all.
    bool IsUnknownKey() const { return m_unknownKey; }
    void SetUnknownKey(bool unknown) { m_unknownKey = unknown; }

    int32_t GetSeed() const { return m_seed; }
    // Seeds the generator again with the stored seed: the next draws repeat
    // those made after the previous seeding.
    void Reseed();
    // The generator's next number made non-negative (its low 31 bits), modulo
    // the count; 0 for a count below 1 (nothing is drawn then).
    int32_t Draw(int32_t count);

    // The scope at which the evaluation began.
    const CEventScope& GetThisScope() const { return *m_this; }
    void SetThisScope(const CEventScope* scope) { m_this = scope ? scope : this; }
    // The this-scope's country when valid; else, when the this-scope has a
    // province, that province's owner; else the this-scope's (empty) country.
    CCountryTag GetThisCountry() const;

    void WriteMembers(CWriter& writer) const override;
    // Unknown keys are passed over with their whole value.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CCountryTag m_country;
    int32_t m_province = 0;
    CRandomGenerator m_random;
    bool m_valid = true;
    bool m_unknownKey = false;
    int32_t m_seed = 0;
    const CEventScope* m_this = nullptr;
    CCountryTag m_fromCountry;
    int32_t m_fromProvince = 0;
    CId m_rebelFaction;
};
