#pragma once
// The province panel's pane for a foreign province: the owner (the shown
// country) with what the player's country has to do with it, its ruler,
// ideas and relations, and the diplomatic actions the player may send it.
// Picking an action opens its dialog (a confirmation, a money dialog) or the
// peace view; the view itself never changes the game state.
//
// A second mode lists every country with the shown country's relation
// towards it, by name or by value.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "gui/TooltipData.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CCountry;
class CDiplomacyView;
class CDiplomaticAction;
class CDiplomacyStatus;
class CFixedWindow;
class CGuiObject;
class CIcon;
class CInGameIdler;
class CInGameProvincePanel;
class CKT7Dialog;
class CListboxWidget;

// The live country of a tag (null for "---" and tags of no country), and
// the game's date, for the diplomacy views and their dialogs.
CCountry* FindDiplomacyCountry(const CCountryTag& tag);
CKT7Date GetDiplomacyToday();

// The key of the player's status towards another country: the first row of
// the ladder that holds (a war beats an alliance ...), "NEUTRAL" without
// one. Our texts follow each row's test: "OURVASSAL" when the player is the
// vassal, "INUNIONUS" when it leads the union.
const char* GetDiplomaticStatusKey(const CDiplomacyStatus* status);
// The key of an acceptance chance in percent: below 1, 10, 20, 50, 75, then
// the likeliest.
const char* GetAcceptanceKey(int32_t chance);
// The frame of a ruler's skill stars: the skill minus 2, kept to 0 .. 6.
int32_t GetSkillStarFrame(int32_t skill);
// The ruler label: "§W" ("§R" when excommunicated), the title, a blank and
// the name; the name alone when that is longer than 32 characters.
std::string GetRulerLabelText(const std::string& title, const std::string& name, bool excommunicated);
// Lines of a coloured text (split at "\n"), each line without a colour code
// getting the one carried from the last line that had one ("§Y" when that
// line held "§Y", else "§W"); nothing before the first such line.
std::vector<std::string> SplitColouredLines(const std::string& text);

// One row of the action list: the row's own copy of the action and its
// button, which is off while the action cannot be sent or a diplomat of the
// actor is still on his way.
class CDiplomaticActionItem : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "diploactionentry";
    CDiplomaticActionItem(CInGameIdler& screen, const CDiplomaticAction& action, CDiplomacyView& view);
    ~CDiplomaticActionItem() override;

    // The button's state from the action.
    void Refresh();
    void OnClick();
    bool OwnsWidget(const CGuiObject* widget) const;
    // The reason the action cannot be sent, or what it does.
    STooltipData GetTooltip() const;
    const CDiplomaticAction& GetAction() const { return *m_action; }
    // The same kind between the same countries, with the same flag.
    bool Matches(const CDiplomaticAction& action) const;
    bool IsButtonEnabled() const;

private:
    CInGameIdler& m_screen;
    CButtonObserverGlue<CDiplomaticActionItem> m_clickGlue;
    std::unique_ptr<CDiplomaticAction> m_action;
    CDiplomacyView& m_view;
};

class CDiplomacyView {
public:
    static constexpr int32_t kIdeaIcons = 12;
    CDiplomacyView(CInGameIdler& screen, CInGameProvincePanel& panel, CFixedWindow* window);
    ~CDiplomacyView();
    CDiplomacyView(const CDiplomacyView&) = delete;
    CDiplomacyView& operator=(const CDiplomacyView&) = delete;

    // Shows the window in status-list mode.
    void Show();
    void Hide();
    bool IsShown() const;
    // Makes the tag the shown country and fills every widget.
    void SetCountry(const CCountryTag& tag);
    // The frame: back to the overview when the shown country lost its last
    // province; else the rows' and spy button's states, and a full refill
    // when the player's status towards the shown country changed.
    void Update();
    // Rebuilds the action list, or refreshes its rows when the actions are
    // the same as before.
    void RefreshActionList(const CCountryTag& tag);
    // The action's dialog, the peace view, or nothing.
    void DispatchAction(const CDiplomaticAction& action);
    // The record of a hovered widget of the view (by the widget's name).
    void GetTooltip(STooltipData& record, const CGuiObject& widget) const;

    void SortByNation(bool toggle);
    void SortByRelation(bool toggle);
    void ToggleRelationList();

    const CCountryTag& GetShownCountry() const { return m_shownCountry; }
    CFixedWindow* GetWindow() const { return m_window; }
    CInGameProvincePanel& GetPanel() const { return m_panel; }
    CListboxWidget* GetActionList() const;
    CListboxWidget* GetRelationList() const;
    CIcon* GetIdeaIcon(int32_t index) const;
    bool IsRelationAscending() const { return m_relationAscending; }
    bool IsNationAscending() const { return m_nationAscending; }
    bool IsSortedByRelation() const { return m_sortByRelation; }
    // Places the dialog at the panel's background, raises it and hands it to
    // the screen.
    void OpenDialog(std::unique_ptr<CKT7Dialog> dialog);

private:
    void OnSortByNation() { SortByNation(true); }
    void OnSortByRelation() { SortByRelation(true); }
    void FillRelationList();
    void FillStatusList();
    void FillRuler();
    void FillAdvisors();
    void FillIdeas();
    void SetSpyButton();
    void TagWidgets();

    bool m_relationAscending = true;
    bool m_nationAscending = false;
    bool m_sortByRelation = false;
    CButtonObserverGlue<CDiplomacyView> m_nationSortGlue;
    CButtonObserverGlue<CDiplomacyView> m_relationSortGlue;
    CButtonObserverGlue<CDiplomacyView> m_toggleGlue;
    CCountryTag m_shownCountry;
    CFixedWindow* m_window;
    CInGameIdler& m_screen;
    CInGameProvincePanel& m_panel;
    CIcon* m_ideaIcons[kIdeaIcons] = {};
};
