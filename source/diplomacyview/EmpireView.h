#pragma once
// The empire view ("hre_window"): the emperor's shield and title, one row
// per elector (its shield, the shield of the candidate it votes for, the
// player's relation with it), and the shields of the member states in rows
// of fifteen. Each shield takes the player to its country's capital; the
// player's own elector row opens the vote box instead; "dismantel_button"
// posts the end of the empire. Show rebuilds every row; each frame only the
// dismantle button and the elector rows whose candidate changed follow.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiObject.h"
#include "gui/Observers.h"
#include "ingame/InGameView.h"
#include "rules/CountryTag.h"

class CButton;
class CFixedWindow;
class CGui;
class CGuiButton;
class CHREVoteBox;
class CKT7Idler;
class CTextLabel;

// A member state's shield.
class CHREMember {
public:
    CHREMember(CKT7Idler& screen, const CCountryTag& country, const char* shieldType);
    virtual ~CHREMember();
    CHREMember(const CHREMember&) = delete;
    CHREMember& operator=(const CHREMember&) = delete;

    virtual void Show();
    virtual void Hide();
    void OnShieldClicked();
    CGuiButton* GetShield() const { return m_shield; }
    const CCountryTag& GetCountry() const { return m_country; }

protected:
    CKT7Idler& m_screen;
    // Destroys a widget the manager still lists.
    void Release(CGuiObject* widget) const;

private:
    CGuiButton* m_shield = nullptr;
    CCountryTag m_country;
    CButtonObserverGlue<CHREMember> m_shieldGlue;
};

// An elector's row: its shield, its candidate's shield and, on another
// country's row, the player's relation with it.
class CHREElector : public CHREMember {
public:
    CHREElector(CKT7Idler& screen, const CCountryTag& country, CHREVoteBox& voteBox);
    ~CHREElector() override;

    void Show() override;
    void Hide() override;
    // The candidate's shield and the relation when the candidate changed;
    // on the player's row the shields' states.
    void Update();
    void OnVoteShieldClicked();
    CGuiButton* GetVoteShield() const { return m_voteShield; }
    CTextLabel* GetRelationLabel() const { return m_relationLabel; }
    const CCountryTag& GetShownCandidate() const { return m_shownCandidate; }
    bool IsPlayers() const;

private:
    CGuiButton* m_voteShield = nullptr;
    CCountryTag m_shownCandidate;
    CTextLabel* m_relationLabel = nullptr;
    CButtonObserverGlue<CHREElector> m_voteGlue;
    CHREVoteBox& m_voteBox;
};

class CHREView : public CInGameView {
public:
    explicit CHREView(CKT7Idler& screen);
    ~CHREView() override;
    CHREView(const CHREView&) = delete;
    CHREView& operator=(const CHREView&) = delete;

    void Open() override { Show(); }
    void Close() override { Hide(); }
    void Show();
    void Hide();
    bool Update() override;
    bool GetTooltipFor(STooltipData& record, const CGuiObject& widget) const override;

    void OnDismantle();
    void OnEmperorShield(CButton& button);
    void OnWeAreElector();

    CFixedWindow* GetWindow() const { return m_window; }
    const std::vector<std::unique_ptr<CHREMember>>& GetMembers() const { return m_members; }
    const std::vector<std::unique_ptr<CHREElector>>& GetElectors() const { return m_electors; }
    CHREVoteBox& GetVoteBox() const { return *m_voteBox; }
    CGuiButton* GetWeAreElectorButton() const { return m_weAreElector; }
    // The reasons the player may not dismantle the empire (the button's
    // tooltip header).
    std::string GetDismantleText() const;
    // Where m member shields go: rows of fifteen centred on the position,
    // each next row starting under the first shield, the offset's x lower.
    static std::vector<SGuiPoint> PlaceMembers(int32_t m, SGuiPoint position, SGuiPoint offset);

private:
    void ReleaseRows();

    CKT7Idler& m_screen;
    CFixedWindow* m_window = nullptr;
    CButtonObserverGlue<CHREView> m_closeGlue;
    CButtonObserverGlue<CHREView> m_dismantleGlue;
    std::vector<std::unique_ptr<CHREMember>> m_members;
    std::vector<std::unique_ptr<CHREElector>> m_electors;
    CGuiButton* m_weAreElector = nullptr;
    std::unique_ptr<CHREVoteBox> m_voteBox;
    CButtonObserverGlue<CHREView> m_emperorGlue;
    CButtonObserverGlue<CHREView> m_weAreElectorGlue;
};
