#pragma once
// The province panel's market page: the centre of trade the province
// trades in, a country shield for every country with merchants there in
// rows by their merchants (the fullest row first, one shield), the centre's
// value and the player's share, the cost and chance of sending a merchant,
// the free places and the player's merchants on their way; its buttons
// send a merchant, step the player's priority for the centre, open the
// ledger and go back.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "gui/Observers.h"
#include "provinceview/SubProvinceView.h"
#include "script/CountryTag.h"

class CCenterOfTrade;
class CCoTMerchant;
class CGuiButton;
class CIcon;

class CCenterOfTradeView : public CSubProvinceView {
public:
    CCenterOfTradeView(CProvincePanel& panel, CFixedWindow* window);
    ~CCenterOfTradeView() override;

    void Show() override;
    void Hide() override;
    void Refresh(CProvince* province, CFixedWindow* panelWindow) override;
    void Update() override;
    void GetTooltip(STooltipData& record, const CGuiObject& widget) override;

    void OnSendMerchant();
    void OnAutoSendPriorities();
    void OnLedgerShortcut();

    // The most merchants one country keeps in a centre (at least 1), and
    // the centre's places.
    static int32_t MonopolyCount();
    static int32_t PlaceCount();

    // --- state, for tests ----------------------------------------------------------
    const std::vector<std::vector<CGuiButton*>>& GetShieldRows() const { return m_shieldRows; }
    const std::vector<std::vector<CCountryTag>>& GetRowCountries() const { return m_rowCountries; }
    const std::vector<CIcon*>& GetEnRouteIcons() const { return m_enRouteIcons; }
    // How often "free_slots" was written.
    int32_t GetFreeSlotWrites() const { return m_freeSlotWrites; }

private:
    // The four buttons and the glues that hear them.
    std::array<std::pair<const char*, CButtonObserverGlue<CCenterOfTradeView>*>, 4> Buttons();
    void OnBack();
    CCenterOfTrade* Centre() const;
    const CCoTMerchant* PlayerRecord() const;
    void Fill();
    void LayOutShields();
    void ShowMerchantsEnRoute();
    void WriteFreeSlots();
    void HideShields();
    void ShieldTooltip(STooltipData& record, const CGuiObject& widget) const;
    void SendButtonTooltip(STooltipData& record, const CGuiObject& widget) const;
    void ValueTooltip(STooltipData& record) const;

    std::vector<std::vector<CGuiButton*>> m_shieldRows;
    std::vector<std::vector<CCountryTag>> m_rowCountries;
    // Each shield's row and place (a place may pass ten in any row).
    std::map<const CGuiObject*, std::pair<int32_t, int32_t>> m_shieldSlots;
    CButtonObserverGlue<CCenterOfTradeView> m_backGlue, m_sendGlue, m_priorityGlue, m_ledgerGlue;
    bool m_isShown = false;
    int32_t m_merchantsEnRoute = 0;
    std::vector<CIcon*> m_enRouteIcons;
    int32_t m_placedMerchants = 0;
    std::vector<int32_t> m_rowCapacity;
    int32_t m_freeSlotWrites = 0;
};
