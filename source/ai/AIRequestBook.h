#pragma once
// The king's request book: one queue of requests and one list of holders
// per resource kind (EAIResourceKind), the four pools, and the daily serving
// of the queues from the pools, the country's units and the provinces the
// king and lower plans hold. Requests stand in their queue by the priority
// of the asking plan's root plan; a more important request may take a
// barrack or port from a less important holder, which then asks again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>

class CAIKing;
class CAIPlan;
class CAIRequest;
class CProvince;

class CAIRequestBook {
public:
    explicit CAIRequestBook(CAIKing& king);
    // Deletes every request still queued.
    ~CAIRequestBook();
    CAIRequestBook(const CAIRequestBook&) = delete;
    CAIRequestBook& operator=(const CAIRequestBook&) = delete;

    // --- the pools ---
    float GetManpower() const { return m_pools[0]; }
    // The pool grows; then it is capped at the country's manpower / 1000
    // (0.0001 tolerance).
    void AddManpower(float amount);
    void UseManpower(float amount) { m_pools[0] -= amount; }
    float GetColonists() const { return m_pools[1]; }
    void AddColonists(float amount) { m_pools[1] += amount; }
    void UseColonists(float amount) { m_pools[1] -= amount; }
    float GetDiplomats() const { return m_pools[2]; }
    void AddDiplomats(float amount) { m_pools[2] += amount; }
    void UseDiplomats(float amount) { m_pools[2] -= amount; }
    float GetMerchants() const { return m_pools[3]; }
    void AddMerchants(float amount) { m_pools[3] += amount; }
    void UseMerchants(float amount) { m_pools[3] -= amount; }
    void ClearPools() { m_pools = {}; }

    // --- filing ---
    // Kinds 0 .. 3: a new request when the plan has none of the kind, then
    // its amount grows.
    void AddValueRequest(CAIPlan& plan, int32_t kind, float amount);
    void RequestArmy(CAIPlan& plan, float strength, CProvince* target, int32_t tag);
    void RequestFleet(CAIPlan& plan, float strength, int32_t transports, CProvince* target, int32_t tag);
    // Kinds 6 and 7.
    void AddBuildRequest(CAIPlan& plan, int32_t kind, CProvince* province);
    // Before the first request whose owner's root priority is strictly
    // lower, else at the end.
    void QueueRequest(int32_t kind, CAIRequest& request);
    // The plan leaves every holder list and its requests are orphaned (the
    // next serving of the kind deletes them).
    void CancelRequests(CAIPlan& plan);
    // Before the first holder whose root priority is strictly lower, else at
    // the end; a plan already listed stays where it is.
    void AddResourceHolder(int32_t kind, CAIPlan& plan);
    // A new request of the kind owned by the plan, not filed: kinds 0 .. 3
    // want 0, barracks and ports one province near no target yet; null for
    // a kind outside 0 .. 7.
    static CAIRequest* CreateRequest(CAIPlan& owner, int32_t kind);

    // --- serving (the king's day, kinds 0 .. 7 in order) ---
    // Each open request in queue order is served from the king, then, unless
    // it wants units, from the holders of the kind its plan outranks by more
    // than 0.1; then the served and orphaned requests are deleted and their
    // plans' slots emptied. After the fleets the admiral takes every navy of
    // the king's that takes orders.
    void ProcessRequests(int32_t kind);

    const std::list<CAIRequest*>& GetQueue(int32_t kind) const { return m_queues[static_cast<size_t>(kind)]; }
    const std::list<CAIPlan*>& GetHolders(int32_t kind) const { return m_holders[static_cast<size_t>(kind)]; }

private:
    CAIKing& m_king;
    std::array<float, 4> m_pools{};
    std::array<std::list<CAIRequest*>, 8> m_queues;
    // A node emptied (null) while the holders are walked is removed after.
    std::array<std::list<CAIPlan*>, 8> m_holders;
    // Set while a request walks the holders.
    bool m_taking = false;
};
