/*
 * Files requests in one queue per resource kind, highest root priority first, and serves them from
 * the king and then from other plans. A filing call stores the same request object in the plan's
 * slot and in the queue; the queue owns it. ProcessRequests serves a queue first and afterwards
 * deletes what is satisfied or has lost its owner. Cancelling therefore just cuts the tie between
 * plan and request and leaves the deletion to that sweep.
 */
#include "ai/AIRequestBook.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "ai/AIRequest.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "military/Unit.h"

namespace {

// Above the country's manpower by more than this, the pool falls back to it.
constexpr float kBookManpowerTolerance = 0.0001f;

float BookRootPriority(const CAIPlan& plan) { return plan.GetRootPlan()->GetPriority(); }

bool BookIsKind(int32_t kind) { return kind >= 0 && kind < AI_RESOURCE_KIND_COUNT; }

}  // namespace

CAIRequestBook::CAIRequestBook(CAIKing& king) : m_king(king) {}

CAIRequestBook::~CAIRequestBook() {
    // The owners are not touched: at the king's end they may be gone.
    for (std::list<CAIRequest*>& queue : m_queues)
        for (CAIRequest* request : queue) delete request;
}

void CAIRequestBook::AddManpower(float amount) {
    m_pools[0] += amount;
    const CCountryTag& tag = m_king.GetTag();
    const CCountry* country = GetCountryDatabase() && tag.IsValid() ? GetCountry(tag) : nullptr;
    if (!country) return;
    // The raw value is in thousandths: 12500 caps the pool at 12.5, so 12 plus 1 ends at 12.5.
    // Without a country the pool keeps the plain sum.
    const float cap = static_cast<float>(country->GetManpower().GetRaw()) / 1000.0f;
    if (m_pools[0] > cap + kBookManpowerTolerance) m_pools[0] = cap;
}

// --- filing ----------------------------------------------------------------------------------

CAIRequest* CAIRequestBook::CreateRequest(CAIPlan& owner, int32_t kind) {
    // The caller is in charge of the raw pointer until QueueRequest puts it into a queue. Both
    // callers here filter the kind first, so the null of the default branch does not reach their
    // dereference.
    switch (kind) {
        case AI_RESOURCE_MANPOWER: return new CAIManPowerRequest(&owner);
        case AI_RESOURCE_COLONIST: return new CAIColonistRequest(&owner);
        case AI_RESOURCE_DIPLOMAT: return new CAIDiplomatRequest(&owner);
        case AI_RESOURCE_MERCHANT: return new CAIMerchantRequest(&owner);
        case AI_RESOURCE_ARMY: return new CAIArmyRequest(&owner, 0.0f, nullptr, 0);
        case AI_RESOURCE_FLEET: return new CAIFleetRequest(&owner, 0.0f, 0, nullptr, 0);
        case AI_RESOURCE_BARRACK: return new CAIBarrackRequest(&owner);
        case AI_RESOURCE_PORT: return new CAIPortRequest(&owner);
        default: return nullptr;
    }
}

void CAIRequestBook::AddValueRequest(CAIPlan& plan, int32_t kind, float amount) {
    if (kind < AI_RESOURCE_MANPOWER || kind > AI_RESOURCE_MERCHANT) return;
    CAIRequest* request = plan.GetRequest(kind);
    if (!request) {
        request = CreateRequest(plan, kind);
        plan.SetRequest(kind, request);
        QueueRequest(kind, *request);
    }
    request->SetAmount(request->GetAmount() + amount);
}

void CAIRequestBook::RequestArmy(CAIPlan& plan, float strength, CProvince* target, int32_t tag) {
    // A plan has one army request at a time. A second call adds its strength to it, and the target
    // and tag of the first call stay.
    if (CAIRequest* request = plan.GetRequest(AI_RESOURCE_ARMY)) {
        request->SetAmount(request->GetAmount() + strength);
        return;
    }
    auto* request = new CAIArmyRequest(&plan, strength, target, tag);
    plan.SetRequest(AI_RESOURCE_ARMY, request);
    QueueRequest(AI_RESOURCE_ARMY, *request);
}

void CAIRequestBook::RequestFleet(CAIPlan& plan, float strength, int32_t transports, CProvince* target,
                                  int32_t tag) {
    if (CAIRequest* request = plan.GetRequest(AI_RESOURCE_FLEET)) {
        request->SetAmount(request->GetAmount() + strength);
        // The slot is typed as the base class, so the cast is needed to reach the transports,
        // which add up like the strength.
        if (auto* fleet = dynamic_cast<CAIFleetRequest*>(request))
            fleet->SetTransports(fleet->GetTransports() + transports);
        return;
    }
    auto* request = new CAIFleetRequest(&plan, strength, transports, target, tag);
    plan.SetRequest(AI_RESOURCE_FLEET, request);
    QueueRequest(AI_RESOURCE_FLEET, *request);
}

void CAIRequestBook::AddBuildRequest(CAIPlan& plan, int32_t kind, CProvince* province) {
    if (kind != AI_RESOURCE_BARRACK && kind != AI_RESOURCE_PORT) return;
    CAIRequest* request = plan.GetRequest(kind);
    if (!request) {
        request = CreateRequest(plan, kind);
        plan.SetRequest(kind, request);
        QueueRequest(kind, *request);
    }
    request->SetAmount(request->GetAmount() + 1.0f);
    if (auto* build = dynamic_cast<CAIBuildRequest*>(request)) build->SetTarget(province);
}

void CAIRequestBook::QueueRequest(int32_t kind, CAIRequest& request) {
    if (!BookIsKind(kind)) return;
    std::list<CAIRequest*>& queue = m_queues[static_cast<size_t>(kind)];
    const CAIPlan* owner = request.GetOwner();
    auto at = queue.end();
    // With root priorities 90, 85, 85 and 60 queued, a new 85 goes in front of the 60, so equals
    // are served in order of filing. Ownerless requests have no priority to compare and are passed
    // over. The place is fixed now: a later change of priority does not move it.
    if (owner) {
        const float priority = BookRootPriority(*owner);
        at = std::find_if(queue.begin(), queue.end(), [priority](const CAIRequest* queued) {
            return queued->GetOwner() && BookRootPriority(*queued->GetOwner()) < priority;
        });
    }
    queue.insert(at, &request);
}

void CAIRequestBook::CancelRequests(CAIPlan& plan) {
    for (int32_t kind = 0; kind < AI_RESOURCE_KIND_COUNT; ++kind) {
        std::list<CAIPlan*>& holders = m_holders[static_cast<size_t>(kind)];
        if (m_taking)
            // A walk of the holders may be under way: it removes the node.
            std::replace(holders.begin(), holders.end(), &plan, static_cast<CAIPlan*>(nullptr));
        else
            holders.remove(&plan);
        // The request object stays in its queue, because ProcessRequests may be holding a
        // reference to it right now. Without an owner it is skipped there and deleted in the
        // closing sweep.
        if (CAIRequest* request = plan.GetRequest(kind)) {
            request->Reset();
            plan.SetRequest(kind, nullptr);
            request->SetOwner(nullptr);
        }
    }
}

void CAIRequestBook::AddResourceHolder(int32_t kind, CAIPlan& plan) {
    if (!BookIsKind(kind)) return;
    std::list<CAIPlan*>& holders = m_holders[static_cast<size_t>(kind)];
    if (std::find(holders.begin(), holders.end(), &plan) != holders.end()) return;
    const float priority = BookRootPriority(plan);
    const auto at = std::find_if(holders.begin(), holders.end(), [priority](const CAIPlan* holder) {
        return holder && BookRootPriority(*holder) < priority;
    });
    // Inserting into a std::list leaves iterators valid, so a plan may be added while the holders
    // are walked.
    holders.insert(at, &plan);
}

// --- serving ---------------------------------------------------------------------------------

void CAIRequestBook::ProcessRequests(int32_t kind) {
    // Works in two passes. The first takes no node out of the queue, so its iterator stays valid
    // whatever the serving files or cancels; the second deletes.
    if (!BookIsKind(kind)) return;
    std::list<CAIRequest*>& queue = m_queues[static_cast<size_t>(kind)];
    std::list<CAIPlan*>& holders = m_holders[static_cast<size_t>(kind)];

    // Serving may file new requests of the kind (a robbed plan asks again):
    // the list keeps its nodes, and the next one is taken before serving.
    for (auto it = queue.begin(); it != queue.end();) {
        CAIRequest& request = **it;
        ++it;
        if (request.IsSatisfied() || !request.GetOwner()) continue;
        if (request.IsUnitRequest())
            request.FillFromUnits(m_king);
        else
            request.TakeFrom(m_king);
        // Both states are tested again because serving can change them. Unit requests stop here
        // and do not go on to the holders.
        if (request.IsUnitRequest() || request.IsSatisfied() || !request.GetOwner()) continue;

        // From here CancelRequests blanks a holder's node instead of unlinking it, since unlinking
        // the current node would break the range loop.
        m_taking = true;
        for (CAIPlan* holder : holders) {
            if (request.IsSatisfied() || !request.GetOwner()) break;
            if (!holder) continue;
            // Only a plan more than 0.1 more important may take it away.
            if (!(BookRootPriority(*holder) + 0.1f < BookRootPriority(*request.GetOwner()))) break;
            request.TakeFrom(*holder);
        }
        // Drops the nodes blanked during the walk, now that no iterator points into the list.
        holders.remove(nullptr);
        m_taking = false;
    }

    for (auto it = queue.begin(); it != queue.end();) {
        CAIRequest* request = *it;
        if (request->GetOwner() && !request->IsSatisfied()) {
            ++it;
            continue;
        }
        it = queue.erase(it);
        request->Orphan();
        delete request;
    }

    // Runs after the fleet requests have had their turn, so they come before the admiral in the
    // choice of ships.
    if (kind == AI_RESOURCE_FLEET)
        if (CAIAgent* admiral = m_king.GetMinister(AI_MINISTER_ADMIRAL)) {
            // The admiral takes them out of the king's list as it goes.
            const std::vector<CUnit*> navies = *m_king.GetNavies();
            for (CUnit* navy : navies)
                if (navy && navy->CanMove()) admiral->AddNavy(*navy);
        }
}
