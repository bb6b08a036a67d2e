#pragma once
// A plan's request for one kind of the king's scarce resources (the
// EAIResourceKind numbers): the king queues it by the priority of the
// asking plan's root plan and serves it from its pools, units and provinces.
// The kinds derive from it; the king deletes requests through this base.
//
//   CAIRequest
//     CAIValueRequest                   a quantity still wanted
//       CAIManPowerRequest, CAIColonistRequest, CAIDiplomatRequest,
//       CAIMerchantRequest              served from the king's pools
//       CAIUnitRequest                  strength wanted near a province
//         CAIArmyRequest, CAIFleetRequest
//       CAIBuildRequest                 one province wanted near a province
//         CAIBarrackRequest, CAIPortRequest
#include <cstdint>

class CAIAgent;
class CAIKing;
class CAIPlan;
class CCountry;
class CProvince;

class CAIRequest {
public:
    // Kinds outside 0 .. 7 are kept as given; nothing serves them.
    CAIRequest(int32_t kind, CAIPlan* owner);
    virtual ~CAIRequest();
    CAIRequest(const CAIRequest&) = delete;
    CAIRequest& operator=(const CAIRequest&) = delete;

    int32_t GetKind() const { return m_kind; }
    // The plan that asked; null once the request is orphaned.
    CAIPlan* GetOwner() const { return m_owner; }
    void SetOwner(CAIPlan* owner) { m_owner = owner; }
    // The request loses its owner; the owner's slot of the kind, when it
    // still names this request, is emptied with it, so that no plan keeps a
    // request the king is about to delete.
    void Orphan();

    // Nothing more is wanted: the amount is at most 1e-6.
    virtual bool IsSatisfied() const { return GetAmount() <= 1e-6f; }
    virtual bool IsUnitRequest() const { return false; }
    virtual void Reset() { SetAmount(0.0f); }
    // The quantity still wanted, never negative.
    virtual float GetAmount() const { return m_amount; }
    // Takes what the holder can give for the owner (nothing here).
    virtual void TakeFrom(CAIAgent& /*holder*/) {}
    // Picks units of the country for the owner (army and fleet requests).
    virtual void FillFromUnits(CAIKing& /*king*/) {}
    // A negative amount stores 0.
    virtual void SetAmount(float amount) { m_amount = amount >= 0.0f ? amount : 0.0f; }

private:
    int32_t m_kind;
    CAIPlan* m_owner;
    float m_amount = 0.0f;
};

class CAIValueRequest : public CAIRequest {
public:
    using CAIRequest::CAIRequest;
    void TakeFrom(CAIAgent& holder) override = 0;
};

// The four pools: give = min(amount, the holder's pool); the holder gives
// it to the owner, and a plan holder that still runs asks again at once for
// what it gave.
class CAIManPowerRequest : public CAIValueRequest {
public:
    explicit CAIManPowerRequest(CAIPlan* owner);
    void TakeFrom(CAIAgent& holder) override;
};

class CAIColonistRequest : public CAIValueRequest {
public:
    explicit CAIColonistRequest(CAIPlan* owner);
    void TakeFrom(CAIAgent& holder) override;
};

class CAIDiplomatRequest : public CAIValueRequest {
public:
    explicit CAIDiplomatRequest(CAIPlan* owner);
    void TakeFrom(CAIAgent& holder) override;
};

class CAIMerchantRequest : public CAIValueRequest {
public:
    explicit CAIMerchantRequest(CAIPlan* owner);
    void TakeFrom(CAIAgent& holder) override;
};

// Strength (total strength / 1000) wanted near a target province; the
// units come from the country's unit list, never from a holder.
class CAIUnitRequest : public CAIValueRequest {
public:
    CAIUnitRequest(int32_t kind, CAIPlan* owner, float strength, CProvince* target, int32_t tag);
    bool IsUnitRequest() const override { return true; }
    void TakeFrom(CAIAgent& /*holder*/) override {}

    // The caller's number, kept and never used.
    int32_t GetTag() const { return m_tag; }
    CProvince* GetTarget() const { return m_target; }
    void SetTarget(CProvince* target) { m_target = target; }
    // Transport ships wanted (never below 0; always 0 for armies).
    int32_t GetTransports() const { return m_transports; }
    void SetTransports(int32_t transports) { m_transports = transports > 0 ? transports : 0; }

protected:
    // The country whose units may fill the request, or null when there is
    // nothing to do: no owner, an owner that stopped (the request is
    // orphaned), no units or no target. Sets the owner's root priority.
    CCountry* StartFilling(CAIKing& king, float& ownerPriority);

private:
    int32_t m_tag;
    CProvince* m_target;
    int32_t m_transports = 0;
};

class CAIArmyRequest : public CAIUnitRequest {
public:
    CAIArmyRequest(CAIPlan* owner, float strength, CProvince* target, int32_t tag);
    // At most 100 armies of the country, cheapest first (distance to the
    // target, other owner areas, who holds them), are handed to the owner
    // until it has what it asked for; an amount falling below 0.5 is reset.
    // The garrison minister's armies are split down to their area's surplus
    // first.
    void FillFromUnits(CAIKing& king) override;
};

class CAIFleetRequest : public CAIUnitRequest {
public:
    CAIFleetRequest(CAIPlan* owner, float strength, int32_t transports, CProvince* target, int32_t tag);
    // Strength alone does not do while transports are wanted.
    bool IsSatisfied() const override;
    void Reset() override;
    // At most 100 navies, cheapest first, until satisfied; an amount falling
    // below 0.9 becomes 0, the transports wanted fall by those received.
    void FillFromUnits(CAIKing& king) override;
};

// One province (amount 1.0 at creation) wanted near a target province.
class CAIBuildRequest : public CAIValueRequest {
public:
    CAIBuildRequest(int32_t kind, CAIPlan* owner);
    CProvince* GetTarget() const { return m_target; }
    void SetTarget(CProvince* target) { m_target = target; }

private:
    CProvince* m_target = nullptr;
};

// The holder's cheapest barrack province: distance to the target, a siege,
// another owner area (near or far); a plan robbed of it asks again.
class CAIBarrackRequest : public CAIBuildRequest {
public:
    explicit CAIBarrackRequest(CAIPlan* owner);
    void TakeFrom(CAIAgent& holder) override;
};

// The holder's cheapest port province not under siege: distance to the
// target and another owner area; a plan robbed of it asks again.
class CAIPortRequest : public CAIBuildRequest {
public:
    explicit CAIPortRequest(CAIPlan* owner);
    void TakeFrom(CAIAgent& holder) override;
};
