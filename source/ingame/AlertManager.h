#pragma once
// The row of alert icons on the top bar: seventeen fixed warnings and hints
// about the local player's country (a deficit, a free idea slot, a loan
// falling due, provinces at risk of revolt and so on). At most once every
// three seconds of the screen's clock each alert's condition is tested: one
// that starts to hold gets an icon window at the right end of the row, one
// that stops loses it and the icons right of it close up. Each icon's
// tooltip is the alert's "_instant" text and its "_delayed" text, the
// latter with a list from the game filled in; a click hands the alert's key
// to the screen. Everything here only reads the game: no draw of the game's
// random stream, no command, nothing saved.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/Observers.h"
#include "gui/TooltipData.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CButton;
class CCountry;
class CFixedWindow;
class CGui;
class CGuiObject;
class CKT7Idler;

class CAlertManager {
public:
    static constexpr int32_t kAlertCount = 17;
    static constexpr double kUpdateSeconds = 3.0;
    // The tooltip scope of every widget of the row.
    static constexpr const char* kTooltipScope = "alert_scope";
    static constexpr const char* kWindowType = "alerticon_window";
    static constexpr const char* kStartPosition = "alerticon_startposition";
    static constexpr const char* kOffset = "alerticon_offset";
    // The most revolt-risk lines and province-decision lines a tooltip lists.
    static constexpr int32_t kRevoltRiskLines = 21;
    static constexpr int32_t kProvinceDecisionLines = 20;
    // The order of the evaluation (and of icons that appear together).
    static const std::array<int32_t, kAlertCount> kOrder;
    static const std::array<const char*, kAlertCount> kKeys;

    CAlertManager(CKT7Idler& screen, CGui& gui);
    ~CAlertManager();
    CAlertManager(const CAlertManager&) = delete;
    CAlertManager& operator=(const CAlertManager&) = delete;

    // Once a frame: returns at once unless three seconds of the screen's
    // clock have passed since the last evaluation.
    void Update();
    // The tooltip of the hovered widget: the alert whose index is its frame
    // less one, or whose shown banner it is; else an empty record.
    STooltipData GetTooltip(const CGuiObject* hovered) const;
    void OnIconClicked(CButton& button);

    // False when the interface lacks the row's types (no row is kept then).
    bool HasRow() const { return m_hasRow; }
    bool IsShown(int32_t index) const { return m_entries[static_cast<size_t>(index)].window != nullptr; }
    CFixedWindow* GetWindow(int32_t index) const { return m_entries[static_cast<size_t>(index)].window; }
    int32_t GetX(int32_t index) const { return m_entries[static_cast<size_t>(index)].x; }
    int32_t GetNextX() const { return m_nextX; }
    int32_t GetStartX() const { return m_startX; }
    int32_t GetStepX() const { return m_stepX; }
    const STooltipData& GetTooltipOf(int32_t index) const { return m_entries[static_cast<size_t>(index)].tooltip; }

    // The date of the alert-0 warning: now moved by the months the treasury
    // lasts at the deficit (both as numbers); false when it cannot lie in
    // the current year (more than twelve months either way, which moving
    // the date by could also overflow it).
    static bool FindDeficitDate(float treasury, float deficit, const CKT7Date& now, CKT7Date& date);
    // A building's line of the improvement tooltip: the name, "in" and the
    // provinces ("a, b and c.", or the many-provinces text past three).
    static std::string FormatBuildingLine(const std::string& building, const std::vector<std::string>& provinces,
                                          const std::string& in, const std::string& andText,
                                          const std::string& many);
    // The revolt tooltip's provinces (risk, id in the order met): the first
    // 21 by descending risk, equal risks in the order they came.
    static std::vector<int32_t> OrderByRevoltRisk(const std::vector<std::pair<int32_t, int32_t>>& risks);

private:
    struct SAlertEntry {
        int32_t x = 0;
        int32_t y = 0;
        CFixedWindow* window = nullptr;
        STooltipData tooltip;
        std::string key;
    };

    void SetAlertKey(int32_t index, const char* key);
    void ShowAlert(int32_t index);
    void RemoveAlert(int32_t index);
    std::string DelayedText(int32_t index) const;
    void BuildListTooltip(int32_t index, const std::string& text);
    void BuildCountryListTooltip(int32_t index);
    void BuildExpiryListTooltip(int32_t index);
    bool Matches(int32_t index, const CGuiObject* widget) const;
    // Each alert's condition; some rebuild their tooltip texts on the way.
    bool Evaluate(int32_t index, const CCountry& player);
    bool EvaluateDeficit(const CCountry& player);
    bool EvaluateMaintenance(const CCountry& player);
    bool EvaluateAdvisorSlot(const CCountry& player) const;
    bool EvaluateLoans(const CCountry& player);
    bool EvaluateWars(const CCountry& player);
    // Tag list `index` filled again with the other countries whose records
    // count (each once); its tooltip is rebuilt when the list is not empty
    // and its count changed. Whether the list is not empty.
    template <class FCounts>
    bool RefillTagList(int32_t index, const CCountry& player, FCounts counts);
    bool EvaluateCasusBelli(const CCountry& player);
    bool EvaluateTruces(const CCountry& player);
    bool EvaluateAnnexations(const CCountry& player);
    bool EvaluateBuildings(const CCountry& player);
    bool EvaluateForeignTroops(const CCountry& player);
    bool EvaluateRevoltRisk(const CCountry& player);
    bool EvaluateNationalDecisions(const CCountry& player);
    bool EvaluateProvinceDecisions(const CCountry& player);

    CKT7Idler& m_screen;
    CGui& m_gui;
    bool m_hasRow = false;
    int32_t m_startX = 0;
    int32_t m_nextX = 0;
    int32_t m_rowY = 0;
    int32_t m_stepX = 0;
    std::array<SAlertEntry, kAlertCount> m_entries;
    double m_nextUpdate = 0.0;
    CButtonObserverGlue<CAlertManager> m_click;
    std::array<std::vector<CCountryTag>, kAlertCount> m_tagLists;
    std::string m_loansText = "xds";
    std::string m_buildingsText;
    std::vector<int32_t> m_foreignProvinces;
    std::string m_sharedListText;
    // Alert 1's lines (empty at peace), its whole tooltip text.
    std::string m_maintenanceLines;
    int32_t m_lastDecisionLength = 0;
    int32_t m_lastProvinceDecisionSum = 0;
    // The truce's whole years, read at the first evaluation (-1 before).
    int32_t m_truceYears = -1;
    // Whether the alert under evaluation was shown before it.
    bool m_wasShown = false;
};
