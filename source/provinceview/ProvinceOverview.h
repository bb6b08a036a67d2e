#pragma once
// The province panel's first page: the province's economy, military
// values, revolt risk, culture and population, its capital's name (the
// owner may edit it), the centre of trade it trades in, the missionary's
// controls, siege and occupation marks, a shield per country with a core
// on it and an icon per province modifier.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "script/CountryTag.h"
#include "gui/Observers.h"
#include "provinceview/SubProvinceView.h"

class CButton;
class CGuiObject;
class CTimedModifier;

class CProvinceOverview : public CSubProvinceView {
public:
    static constexpr int32_t kShieldStep = 28;
    static constexpr int32_t kCrowdedShieldStep = 15;
    static constexpr int32_t kShieldsBeforeCrowding = 5;

    CProvinceOverview(CProvincePanel& panel, CFixedWindow* window);
    ~CProvinceOverview() override;

    void Show() override;
    void Hide() override;
    void Refresh(CProvince* province, CFixedWindow* panelWindow) override;
    void Update() override;
    void GetTooltip(STooltipData& record, const CGuiObject& widget) override;

    void OnSendMissionary();
    void OnMoveCapital();
    // The missionary dialog's outcome: ordered (sent, or recalled when
    // cancelled) or declined.
    void OnMissionaryOrdered(bool cancelled);
    void OnMissionaryDialogClosed();
    // A pending edit of the capital's name becomes a rename command.
    void CommitCapitalName();
    void UpdateResourceIcon();
    void UpdateReligionIcon();

    // The growth text of a settled province: "(g/year)" for a colony,
    // "(+g%)" (no "+" unless above 0) for a city.
    static std::string GrowthText(const CProvince& province);

    // --- state, for tests ----------------------------------------------------------
    const std::vector<CButton*>& GetCoreShields() const { return m_coreShields; }
    const std::vector<CGuiObject*>& GetModifierIcons() const { return m_modifierIcons; }
    const std::string& GetOccupierName() const { return m_occupierName; }
    int32_t GetShownPopulation() const { return m_shownPopulation; }
    bool IsMissionaryDialogOpen() const { return m_missionaryDialogOpen; }
    // How often the shields and icons were built again.
    int32_t GetRebuildCount() const { return m_rebuilds; }

private:
    CButton* MissionaryButton() const;
    bool NeedsRebuild() const;
    void Rebuild();
    void SetLabel(const char* name, const std::string& text) const;
    void SetMissionaryButton(bool fromRefresh);
    void ShowButtonIfHidden(const char* name) const;
    CGuiObject* Widget(const char* name) const;
    void HideWidget(const char* name) const;

    CButtonObserverGlue<CProvinceOverview> m_sendMissionaryGlue;
    CButtonObserverGlue<CProvinceOverview> m_moveCapitalGlue;
    bool m_missionaryDialogOpen = false;
    std::vector<CButton*> m_coreShields;
    std::vector<CCountryTag> m_shownCores;
    int32_t m_shownPopulation = 0;
    std::string m_occupierName;
    std::vector<const CTimedModifier*> m_shownModifiers;
    std::vector<CGuiObject*> m_modifierIcons;
    CFixedWindow* m_panelWindow = nullptr;
    int32_t m_rebuilds = 0;
    // The last capital name posted, by province id.
    std::pair<int32_t, std::string> m_postedCapital{0, std::string()};
    // The name the capital's box was filled with: only the player's edit of
    // it is posted, never a name the game gave the province since.
    std::string m_filledCapital;
};
