#pragma once
// The lasting record of one fought battle: its name, the province it was
// fought in, whether the war's attackers won, and for each side how many
// units of each kind it brought and how many it lost. A war keeps its
// results in its history (the "battle" changes own them) and points at them
// from its battle list.
//
//   battle={
//       name="Velmar Fields"
//       location=3
//       result=yes
//       attacker={ cavalry=4000 infantry=12000 losses=3000 }
//       defender={ infantry=9000 losses=4100 }
//   }
//
// In history files a side's "losses" is a percentage of the side's total,
// turned into a count as it is read; in a save it is the count itself.
#include <array>
#include <cstdint>
#include <string>

#include "core/FixedPoint.h"
#include "data/Persistent.h"

class CProvince;
class CReader;
class CWriter;

// One side of a battle: the units brought, by category (0 infantry,
// 1 cavalry, 2 artillery, 3 big ship, 4 light ship, 5 galley, 6 transport),
// and the losses.
class CBattleSide : public CPersistent {
public:
    static constexpr int32_t kCategoryCount = 7;

    int32_t GetCount(int32_t category) const;
    void SetCount(int32_t category, int32_t count);
    int32_t GetLosses() const { return m_losses; }
    void SetLosses(int32_t losses) { m_losses = losses; }
    // The losses over the units brought, in thousandths, cut; 0 when the
    // side brought nothing.
    CFixedPoint GetLossFraction() const;
    void Swap(CBattleSide& other);
    bool operator==(const CBattleSide& other) const = default;

    // The counts above 0 (cavalry, galley, light ship, big ship, artillery,
    // infantry, transport), then the losses always.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // A percentage of the total as a count: (total x 0.010) x percent, each
    // step in thousandths cut toward zero.
    static int32_t LossesFromPercentage(int64_t total, int64_t percent);

private:
    std::array<int32_t, kCategoryCount> m_counts{};
    int32_t m_losses = 0;
};

class CBattleResult : public CPersistent {
public:
    CBattleSide& GetAttacker() { return m_attacker; }
    CBattleSide& GetDefender() { return m_defender; }
    const CBattleSide& GetAttacker() const { return m_attacker; }
    const CBattleSide& GetDefender() const { return m_defender; }
    bool AttackerWon() const { return m_attackerWon; }
    void SetAttackerWon(bool won) { m_attackerWon = won; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Null until a location is set or read; an id no province has gives
    // province 0.
    CProvince* GetLocation() const { return m_location; }
    void SetLocation(CProvince* province);
    // A "location" key was read or a location set (province 0 included).
    bool HasLocation() const { return m_hasLocation; }
    // The same battle told from the other side.
    void SwapSides();

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CBattleSide m_attacker;
    CBattleSide m_defender;
    bool m_attackerWon = false;
    CProvince* m_location = nullptr;
    bool m_hasLocation = false;
    std::string m_name;
};
