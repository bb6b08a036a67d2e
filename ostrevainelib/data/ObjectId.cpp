/*
 * Hands out object ids and keeps track of which live object holds which id. Two hash registries,
 * one for low types and one for high, share a single process-wide state with the run-time counter,
 * the machine prefix and the list of named objects. An object enters a registry through SetId,
 * which its constructor calls, and leaves through ReleaseId, which its destructor calls. InitIds
 * creates the registries; before it has run, lookups find nothing and SetId gives an object its id
 * without a node.
 */
#include "data/ObjectId.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/HashTable.h"
#include "data/ReferenceObject.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "system/Log.h"

namespace {
constexpr int32_t kReleasedNumber = 0xFFFE;

// Types at most 4712, compared as unsigned, belong to the low registry. One
// rule for registering, finding and removing, so no id lands where lookups
// never look.
bool IsHighType(int32_t type) { return static_cast<uint32_t>(type) > static_cast<uint32_t>(kRunTimeIdBaseType); }

// Wraps in 32 bits, so different ids can share a value: (type 1, number 0) and (type 0, number
// 65536) both give 65536. Find therefore compares the whole id as well.
uint32_t BucketHash(const CId& id) {
    return static_cast<uint32_t>(id.GetNumber()) + static_cast<uint32_t>(id.GetType()) * 65536u;
}
}  // namespace

// The id registry: a chained hash table of object pointers. A node keeps no id
// of its own; lookups compare the id the object holds now. Removal goes by the
// id the object was registered under, so a node never outlives its object.
class CIdRegistry {
public:
    CIdRegistry() : m_table(CHashTable<CReferenceObject*>::kRegistryBuckets) {}

    void Insert(CReferenceObject* object, const CId& id) { m_table.Add(BucketHash(id), object); }

    CReferenceObject* Find(const CId& id) const {
        // An object whose m_id has changed since it was registered no longer matches its old id
        // here, though its node stays in the old bucket.
        const auto* node = m_table.Find(BucketHash(id), [&](CReferenceObject* o) { return o->m_id == id; });
        return node ? *node : nullptr;
    }

    bool Remove(CReferenceObject* object, const CId& registeredId) {
        // Matches the pointer rather than the id, so of two objects registered under one id each
        // takes out only its own node.
        return m_table.Remove(BucketHash(registeredId), [&](CReferenceObject* o) { return o == object; });
    }

    template <class F>
    void ForEach(F f) const {
        m_table.ForEach([&](CReferenceObject* o) { f(o); });
    }

    // Clears every object's registered flag, then drops every node.
    void Forget() {
        // The flags must go first, since the nodes are the only way to reach the objects. With the
        // flag cleared, ReleaseId returns early and SetId skips its removal step.
        m_table.ForEach([](CReferenceObject* o) { o->m_registered = false; });
        m_table.Clear();
    }

    size_t GetCount() const { return m_table.GetCount(); }

private:
    CHashTable<CReferenceObject*> m_table;
};

namespace {

struct SNamedObject {
    std::string name;
    // Not owned: removing the entry leaves the object alone.
    void* object = nullptr;
};

struct SIdState {
    uint16_t prefix = 0;
    int32_t counter = 0;
    std::unique_ptr<CIdRegistry> low;
    std::unique_ptr<CIdRegistry> high;
    // Separate from the registries' existence: the reset functions clear it but keep the registry
    // objects. While it is true, named is not null.
    bool initialised = false;
    std::unique_ptr<std::vector<SNamedObject>> named;
};

// Never destroyed: objects with static storage may leave the registry after
// every other static has gone.
SIdState& State() {
    static SIdState* state = new SIdState;
    return *state;
}

CIdRegistry* RegistryFor(int32_t type) {
    SIdState& s = State();
    return IsHighType(type) ? s.high.get() : s.low.get();
}

// Prefix 0 gives type 4712, which falls in the low registry; prefix 1 gives 4713, the first type
// of the high one.
int32_t RunTimeType() { return kRunTimeIdBaseType + static_cast<int32_t>(State().prefix); }

}  // namespace

CId CreateNewId() {
    SIdState& s = State();
    // Steps through unsigned so that passing the largest int32 wraps instead of overflowing. After
    // a counter of 0 the first number given is 1.
    s.counter = static_cast<int32_t>(static_cast<uint32_t>(s.counter) + 1u);
    return CId(RunTimeType(), s.counter);
}

CReferenceObject* FindObjectById(int32_t type, int32_t number) {
    const CIdRegistry* registry = RegistryFor(type);
    return registry ? registry->Find(CId(type, number)) : nullptr;
}

void InitIds(int32_t counterStart, uint16_t prefix) {
    SIdState& s = State();
    s.prefix = prefix;
    if (counterStart == 0) {
        // Has to come before the lines below, because it also drops the named list and clears the
        // initialised flag, which they set up again.
        if (s.high) ResetRunTimeIds();
        s.counter = 0;
    } else {
        s.counter = counterStart;
    }
    if (!s.low) s.low = std::make_unique<CIdRegistry>();
    if (!s.high) s.high = std::make_unique<CIdRegistry>();
    if (!s.named) s.named = std::make_unique<std::vector<SNamedObject>>();
    s.initialised = true;
}

void ResetRunTimeIds() {
    SIdState& s = State();
    s.named.reset();
    if (s.high) s.high->Forget();
    s.initialised = false;
}

void ShutdownIds() {
    SIdState& s = State();
    s.named.reset();
    if (s.high) s.high->Forget();
    if (s.low) s.low->Forget();
    s.initialised = false;
}

int32_t ResumeIdCounter(const CId& id) {
    // With prefix 1, a saved id (4713, 250) sets the counter to 250, so the next new id is number
    // 251, and the result is 1. An id of another type leaves the counter as it is.
    if (id.GetType() == RunTimeType()) InitIds(id.GetNumber(), State().prefix);
    return id.GetType() - kRunTimeIdBaseType;
}

void CollectIdCounters(std::span<CId> table) {
    const size_t count = table.size();
    for (size_t i = 0; i < count; ++i) table[i] = CId(kRunTimeIdBaseType + static_cast<int32_t>(i), 0);
    if (count == 0) return;
    const uint32_t firstType = static_cast<uint32_t>(table[0].GetType());
    auto collect = [&](CReferenceObject* object) {
        const uint32_t type = static_cast<uint32_t>(object->GetId().GetType());
        if (type < firstType) return;
        const uint32_t k = type - firstType;
        // With a table of 3, an object (4714, 90) has k = 2 and raises table[2] to at least 90. A
        // negative type is huge as unsigned and drops out here.
        if (k >= count) return;
        const uint32_t number = static_cast<uint32_t>(object->GetId().GetNumber());
        if (number > static_cast<uint32_t>(table[k].GetNumber())) table[k].SetNumber(static_cast<int32_t>(number));
    };
    SIdState& s = State();
    if (s.high) s.high->ForEach(collect);
    // Both registries are walked because type 4712 lives in the low one and the types after it in
    // the high one.
    if (s.low) s.low->ForEach(collect);
}

std::vector<CReferenceObject*> CollectRegisteredObjects(int32_t type) {
    std::vector<CReferenceObject*> objects;
    if (const CIdRegistry* registry = RegistryFor(type))
        registry->ForEach([&](CReferenceObject* object) {
            // A registry mixes many types, so each object's current id decides.
            if (object->GetId().GetType() == type) objects.push_back(object);
        });
    std::sort(objects.begin(), objects.end(), [](const CReferenceObject* a, const CReferenceObject* b) {
        return a->GetId().GetNumber() < b->GetId().GetNumber();
    });
    return objects;
}

void SetIdPrefix(uint16_t prefix) {
    SIdState& s = State();
    if (!s.initialised) InitIds(0, prefix);
    s.prefix = prefix;
    const int32_t type = RunTimeType();
    uint32_t highest = 0;
    auto collect = [&](CReferenceObject* object) {
        const CId& id = object->GetId();
        // If the objects of the new type have numbers 3 and 9, the counter becomes 9 and the next
        // new id gets 10, so it cannot meet an id still registered.
        if (id.GetType() == type) highest = std::max(highest, static_cast<uint32_t>(id.GetNumber()));
    };
    if (s.high) s.high->ForEach(collect);
    if (s.low) s.low->ForEach(collect);
    s.counter = static_cast<int32_t>(highest);
}

uint16_t GetIdPrefix() { return State().prefix; }
int32_t GetIdCounter() { return State().counter; }
void RewindIdCounter(int32_t counter) { State().counter = counter; }
bool IsIdsInitialised() { return State().initialised; }
size_t GetLowRegistryCount() { return State().low ? State().low->GetCount() : 0; }
size_t GetHighRegistryCount() { return State().high ? State().high->GetCount() : 0; }

void AddNamedObject(const std::string& name, void* object) {
    // This also sets the prefix and the counter to 0. It guarantees the list that the next line
    // dereferences.
    if (!State().initialised) InitIds(0, 0);
    State().named->push_back(SNamedObject{name, object});
}

void* FindObjectByName(const std::string& name) {
    const auto& named = State().named;
    if (!named) return nullptr;
    for (const SNamedObject& entry : *named)
        if (entry.name == name) return entry.object;
    return nullptr;
}

void RemoveNamedObject(const std::string& name) {
    auto& named = State().named;
    if (!named) return;
    // Searches from the back, so among equal names the latest entry goes, while FindObjectByName
    // returns the earliest.
    for (auto it = named->end(); it != named->begin();) {
        --it;
        if (it->name == name) {
            named->erase(it);
            return;
        }
    }
}

// --- CReferenceObject ---

CReferenceObject::CReferenceObject(const CId& id) : m_id(id) { SetId(id); }

CReferenceObject::~CReferenceObject() { ReleaseId(); }

bool CReferenceObject::SetId(CId id) {
    // A clash is only logged; the object is still registered under the id. An object that is given
    // the id it already holds finds itself here.
    if (FindObjectById(id) != nullptr) {
        KT7_LOG(LOG_OSTREVAINE_ERROR) << "Failed to create id " << static_cast<uint32_t>(id.GetNumber()) << " "
                                      << static_cast<uint32_t>(id.GetType()) << ". Allready exists in game.\n";
    }
    if (id.IsNull()) id = CreateNewId();
    if (m_registered) {
        // Must run before m_registeredId is overwritten below, as that id names the bucket holding
        // the old node.
        if (CIdRegistry* old = RegistryFor(m_registeredId.GetType())) old->Remove(this, m_registeredId);
    }
    m_id = id;
    m_registeredId = id;
    CIdRegistry* registry = RegistryFor(id.GetType());
    if (registry) registry->Insert(this, id);
    m_registered = true;
    return registry != nullptr;
}

void CReferenceObject::AssignNewId() { SetId(CreateNewId()); }

bool CReferenceObject::ReleaseId() {
    SIdState& s = State();
    if (!s.low || !s.high || !m_registered) return false;
    // Uses m_registeredId because ReadToken may have replaced m_id since. The check above ensures
    // that both registries exist, so the pointer is not null.
    RegistryFor(m_registeredId.GetType())->Remove(this, m_registeredId);
    m_id = CId(m_id.GetNumber(), kReleasedNumber);
    return true;
}

void CReferenceObject::WriteMembers(CWriter& writer) const { writer.WriteId(KW_ID, m_id); }

void CReferenceObject::Read(CReader& reader) {
    m_fileName = reader.GetName();
    CPersistent::Read(reader);
}

void CReferenceObject::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_ID) {
        CId id;
        reader.ReadId(id);
        // Changes only the id the object holds; its node stays where m_registeredId put it. If the
        // value is not a block, ReadId leaves the id null, and that is stored.
        m_id = id;
        return;
    }
    CPersistent::ReadToken(reader, keyId);
}
