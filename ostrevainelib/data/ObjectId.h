#pragma once
// Object ids: a pair of a type and a number that names an object across
// commands, save games and network messages, and the process-wide state that
// hands out run-time ids and finds registered objects again.
//
// This header needs nothing of the persistent-object layer, so the reader and
// the writer can include it for their id blocks. The objects themselves
// (CReferenceObject) are declared in data/ReferenceObject.h.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CReferenceObject;

class CId {
public:
    constexpr CId() = default;
    constexpr CId(int32_t type, int32_t number) : m_type(type), m_number(number) {}

    constexpr int32_t GetType() const { return m_type; }
    constexpr int32_t GetNumber() const { return m_number; }
    constexpr void SetType(int32_t type) { m_type = type; }
    constexpr void SetNumber(int32_t number) { m_number = number; }

    constexpr bool IsNull() const { return m_type == 0 && m_number == 0; }

    // (type << 16) + number, wrapping in 32 bits.
    constexpr uint32_t GetHash() const {
        return (static_cast<uint32_t>(m_type) << 16) + static_cast<uint32_t>(m_number);
    }

    constexpr bool operator==(const CId&) const = default;

private:
    int32_t m_type = 0;
    int32_t m_number = 0;
};

// Other layers know the id type under this name as well.
using CObjectId = CId;

// Run-time ids have this type plus the machine's id prefix; ids whose type is
// at most this (unsigned) live in the low registry, all others in the high one.
constexpr int32_t kRunTimeIdBaseType = 4712;

// The next run-time id: type 4712 + prefix, number = the counter after one step.
CId CreateNewId();

// The registered object holding this id, or null (also before InitIds).
CReferenceObject* FindObjectById(int32_t type, int32_t number);
inline CReferenceObject* FindObjectById(const CId& id) { return FindObjectById(id.GetType(), id.GetNumber()); }

// Start-up (start 0, prefix 1) and game set-up (start 0, the machine's prefix).
// A start of 0 forgets every run-time registration; any other start only moves
// the counter.
void InitIds(int32_t counterStart, uint16_t prefix);
// Forgets the high registry's nodes and the named objects; low ids stay.
void ResetRunTimeIds();
// Forgets every registration; objects destroyed later touch no registry.
void ShutdownIds();
// Whether a counter that moves past this saved number stays within what a
// save holds (1 .. 2^31 - 2); a number it cannot pass so is not honoured.
inline bool IsPassableSavedNumber(int32_t number) { return number >= 1 && number < 0x7FFFFFFE; }
// Continues the local counter above a saved one of this machine's type;
// returns the id's type - 4712.
int32_t ResumeIdCounter(const CId& id);
// table[i] = (4712 + i, highest number in use of that type).
void CollectIdCounters(std::span<CId> table);
// The registered objects of the type, by increasing number (the registry's
// own order decides nothing).
std::vector<CReferenceObject*> CollectRegisteredObjects(int32_t type);

// Another machine id as the prefix of new run-time ids, keeping every
// registration; the counter continues past the highest number in use of the
// new run-time type (0 when none is).
void SetIdPrefix(uint16_t prefix);
uint16_t GetIdPrefix();
int32_t GetIdCounter();
// Sets the run-time counter back to a number it held (a later game of the
// program numbers from where the first one did); registrations stay.
void RewindIdCounter(int32_t counter);
bool IsIdsInitialised();
// Nodes in the registries (0 for a registry not created yet).
size_t GetLowRegistryCount();
size_t GetHighRegistryCount();

// Objects known by name (the multiplayer sessions). The session type comes
// later; until then a name and an untyped pointer stand in for it.
void AddNamedObject(const std::string& name, void* object);
void* FindObjectByName(const std::string& name);
void RemoveNamedObject(const std::string& name);
