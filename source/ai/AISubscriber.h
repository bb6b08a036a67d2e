#pragma once
// What every computer-opponent agent answers: whether it runs, its day (a
// countdown that makes it think when it runs out) and the game events the
// world tells it of. Every event callback does nothing here; the agents that
// care give theirs a body. Agents are objects of the authority alone: they
// carry no id of the game's registries and are never saved.
#include <cstdint>

class CCountryTag;
class CProvince;
class CUnit;

class CAISubscriber {
public:
    CAISubscriber() = default;
    virtual ~CAISubscriber() = default;
    CAISubscriber(const CAISubscriber&) = delete;
    CAISubscriber& operator=(const CAISubscriber&) = delete;

    virtual bool IsStarted() const { return true; }
    // While started the countdown falls by one; reaching exactly 0 it
    // thinks. A countdown at or below 0 keeps falling and never thinks again
    // until it is given a positive value.
    virtual void DailyUpdate();
    virtual void Think() {}

    int32_t GetThinkCountdown() const { return m_thinkCountdown; }
    void SetThinkCountdown(int32_t days) { m_thinkCountdown = days; }

    // The game events (AIEvents.h numbers them).
    virtual void OnArmyMoved(CUnit& /*army*/) {}
    virtual void OnNavyMoved(CUnit& /*navy*/) {}
    virtual void OnArmyCreated(CUnit& /*army*/) {}
    virtual void OnNavyCreated(CUnit& /*navy*/) {}
    virtual void OnArmyDeleted(CUnit& /*army*/) {}
    virtual void OnNavyDeleted(CUnit& /*navy*/) {}
    // The province's previous owner lost it (the province has its new owner).
    virtual void OnProvinceLost(const CCountryTag& /*previousOwner*/, CProvince& /*province*/) {}
    // The country left a war against the enemy, or joined one.
    virtual void OnLeftWar(const CCountryTag& /*country*/, const CCountryTag& /*enemy*/) {}
    virtual void OnJoinedWar(const CCountryTag& /*country*/, const CCountryTag& /*enemy*/) {}

private:
    int32_t m_thinkCountdown = 0;
};
