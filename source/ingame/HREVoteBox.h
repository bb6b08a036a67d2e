#pragma once
// The empire's vote box: the window "hre_vote_box" lists every country the
// player, an elector, could vote for (not one without provinces, not the
// one it already prefers, not one whose capital it has not discovered
// under the discovery rule, not one that cannot be emperor), one row each
// with its shield, name and the player's relation with it. Clicking a
// shield posts the player's vote and hides the box. The nation and the
// relation buttons sort the list, each reversing its own order per click;
// a fresh box opens by relation, descending.
#include <cstdint>

#include "graphics/Color.h"
#include "gui/DialogGui.h"
#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "ingame/RelationEntry.h"

class CFixedWindow;
class CKT7Idler;
class CListboxWidget;

class CHREVoteBox;

class CHREVoteEntry : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "hre_vote_entry";
    CHREVoteEntry(CKT7Idler& screen, const SRelationRecord& candidate, const CCountryTag& elector, CHREVoteBox& box);
    ~CHREVoteEntry() override;

    // The shield's click: the vote posted, the box hidden.
    void OnVote();
    const CCountryTag& GetCandidate() const { return m_candidate; }
    const CColor& GetValueColour() const { return m_colour; }
    CButton* GetShield() const;

private:
    CKT7Idler& m_screen;
    CCountryTag m_candidate;
    CCountryTag m_elector;
    CHREVoteBox& m_box;
    CColor m_colour;
    CButtonObserverGlue<CHREVoteEntry> m_shieldGlue;
};

class CHREVoteBox : public CUpdateable {
public:
    explicit CHREVoteBox(CKT7Idler& screen);
    ~CHREVoteBox() override;
    CHREVoteBox(const CHREVoteBox&) = delete;
    CHREVoteBox& operator=(const CHREVoteBox&) = delete;

    bool Update() override { return true; }
    bool IsOpen() const;
    // To the front, shown, sorted by relation.
    void Open();
    void Close();
    // Each flips its own order and rebuilds the list.
    void SortByNation();
    void SortByRelation();

    CFixedWindow* GetWindow() const { return m_window; }
    CListboxWidget* GetList() const;

private:
    void Rebuild(const SRelationSort& sort);

    CKT7Idler& m_screen;
    CFixedWindow* m_window = nullptr;
    CButtonObserverGlue<CHREVoteBox> m_cancelGlue;
    CButtonObserverGlue<CHREVoteBox> m_nationGlue;
    CButtonObserverGlue<CHREVoteBox> m_relationGlue;
    bool m_relationDescending = false;
    bool m_nationDescending = false;
};
