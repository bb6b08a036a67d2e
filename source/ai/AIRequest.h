#pragma once
// A plan's request for one kind of the king's scarce resources (the
// EAIResourceKind numbers): the king queues it by the priority of the
// asking plan's root plan and serves it from its pools, units and provinces.
// The kinds derive from it; the king deletes requests through this base.
#include <cstdint>

class CAIPlan;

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

    // Nothing more is wanted: the amount is at most 1e-6.
    virtual bool IsSatisfied() const { return GetAmount() <= 1e-6f; }
    virtual bool IsUnitRequest() const { return false; }
    virtual void Reset() { SetAmount(0.0f); }
    // The quantity still wanted, never negative.
    virtual float GetAmount() const { return m_amount; }
    // A negative amount stores 0.
    virtual void SetAmount(float amount) { m_amount = amount >= 0.0f ? amount : 0.0f; }

private:
    int32_t m_kind;
    CAIPlan* m_owner;
    float m_amount = 0.0f;
};
