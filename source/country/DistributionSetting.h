#pragma once
// The budget sliders: every month a country divides its budget income
// between them. The treasury slider puts its share into the treasury, the
// stability slider buys stability, and one slider per technology table buys
// progress in that table. A slider holds only its share (thousandths of the
// budget; the shares need not add up to 1.000); investments and levels live
// in the country and its technology status. The country owns its sliders:
// treasury, stability, then the technology tables in table order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/FixedPoint.h"
#include "gui/TooltipData.h"
#include "rules/KT7Date.h"

class CCountry;
class CTechnologyTable;

class CDistributionSetting {
public:
    explicit CDistributionSetting(CCountry* country) : m_country(country) {}
    virtual ~CDistributionSetting() = default;
    CDistributionSetting(const CDistributionSetting&) = delete;
    CDistributionSetting& operator=(const CDistributionSetting&) = delete;

    CFixedPoint GetShare() const { return m_share; }
    void SetShare(CFixedPoint share) { m_share = share; }
    CCountry* GetCountry() const { return m_country; }

    // Spends the slider's portion of the month's budget (amount x share);
    // returns what goes back to the treasury.
    virtual CFixedPoint Invest(CFixedPoint amount) = 0;
    virtual bool IsMaxedOut() const = 0;
    virtual std::string GetKey() const = 0;
    // Thousandths of the way to the goal; negative: nothing to show.
    virtual CFixedPoint GetProgress() const = 0;
    // The tooltip for a share (the slider's own, or one the player tries).
    virtual STooltipData GetTooltip(CFixedPoint share) const = 0;
    virtual int32_t GetLevel() const { return 0; }
    // The default date where there is no goal.
    virtual CKT7Date GetCompletionDate() const { return CKT7Date(); }
    virtual const CTechnologyTable* GetTechnologyTable() const { return nullptr; }
    virtual std::string GetTitle() const = 0;

protected:
    // amount x share / 1000.
    CFixedPoint GetPortion(CFixedPoint amount) const;
    // The value of a modifier definition in the country's total modifier.
    CFixedPoint GetModifierValue(int32_t definition) const;

private:
    CFixedPoint m_share;
    CCountry* m_country;
};

class CDistributeTreasury : public CDistributionSetting {
public:
    using CDistributionSetting::CDistributionSetting;
    // The whole portion.
    CFixedPoint Invest(CFixedPoint amount) override;
    bool IsMaxedOut() const override { return false; }
    std::string GetKey() const override { return "treasury"; }
    CFixedPoint GetProgress() const override { return CFixedPoint(-1000); }
    STooltipData GetTooltip(CFixedPoint share) const override;
    std::string GetTitle() const override;
};

class CDistributeStability : public CDistributionSetting {
public:
    using CDistributionSetting::CDistributionSetting;
    // At 3.000 stability the portion goes back; otherwise the portion and
    // the stability_investment modifier go into stability, nothing back.
    CFixedPoint Invest(CFixedPoint amount) override;
    bool IsMaxedOut() const override;
    std::string GetKey() const override { return "stability"; }
    CFixedPoint GetProgress() const override;
    STooltipData GetTooltip(CFixedPoint share) const override;
    std::string GetTitle() const override;
};

class CDistributeTechnology : public CDistributionSetting {
public:
    CDistributeTechnology(CCountry* country, const CTechnologyTable* table)
        : CDistributionSetting(country), m_table(table) {}

    // At the table's last level the portion goes back; otherwise the portion
    // and the table's investment modifier go into the table and nothing comes
    // back. A new level makes newer ship types preferred and, for the local
    // player's country only, plays "techadvance" and sends the TECH message.
    CFixedPoint Invest(CFixedPoint amount) override;
    bool IsMaxedOut() const override;
    std::string GetKey() const override;
    CFixedPoint GetProgress() const override;
    STooltipData GetTooltip(CFixedPoint share) const override;
    int32_t GetLevel() const override;
    // When the table's investment modifier alone reaches the next level.
    CKT7Date GetCompletionDate() const override;
    const CTechnologyTable* GetTechnologyTable() const override { return m_table; }
    std::string GetTitle() const override;

private:
    // Newer ship types, and unit types of no group where the category has
    // none, become the country's preferred ones.
    void UpdatePreferredUnitTypes() const;
    void SendTechnologyMessage() const;

    const CTechnologyTable* m_table;
};

// Every slider's share after a country's reset: 1/n by the rule for decimal
// constants, floor((1/n + 0.0005) x 1000) in single precision (143 each for
// seven sliders, which then add up to 1.001).
CFixedPoint GetEqualShare(size_t sliders);

// "\xA7Y", then "\xA7G" when amount x sign is above 0 or "\xA7R" when below,
// then the amount with two decimals.
std::string ColouredAmountText(CFixedPoint amount, CFixedPoint sign);
