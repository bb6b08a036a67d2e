#pragma once
// Choosing a national idea for a slot and a new form of government: one
// button per idea of the game in the policies tab's selection window, one
// list row per government the country may change to, and the confirmations
// they open, which post the order when the player agrees. All work on the
// player's country.
#include <cstdint>
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "gui/TooltipData.h"
#include "ingame/KT7Dialog.h"

class CButton;
class CCountry;
class CFixedWindow;
class CGovernment;
class CGuiObject;
class CIdea;
class CInGameIdler;

// The idea's slot index in the player's country's idea vector holds a real
// idea.
bool IsHeldIdeaSlot(const CCountry& country, int32_t slot);

class CSelectNewIdea {
public:
    // The button of type "idea_selection_button", hidden, added to the
    // selection window under the idea's localised name.
    CSelectNewIdea(CInGameIdler& owner, const CIdea& idea, int32_t slot, CFixedWindow* selectWindow);
    ~CSelectNewIdea();
    CSelectNewIdea(const CSelectNewIdea&) = delete;
    CSelectNewIdea& operator=(const CSelectNewIdea&) = delete;

    // Records the slot the player clicked; the button is disabled when the
    // country holds the idea, when the slot holds one and stability is
    // below 0, or when the idea's conditions fail.
    void SetSlot(int32_t slot);
    void OnClick();
    STooltipData GetTooltip() const;

    const CIdea& GetIdea() const { return m_idea; }
    int32_t GetSlot() const { return m_slot; }
    CButton* GetButton() const { return m_button; }

private:
    CButtonObserverGlue<CSelectNewIdea> m_glue;
    const CIdea& m_idea;
    CInGameIdler& m_owner;
    int32_t m_slot;
    CButton* m_button = nullptr;
};

// Puts the idea into the slot: "IDEADESCCHANGE" with the loss of 3 when the
// slot holds one, "IDEADESCNEW" otherwise. Either answer asks for the
// panel's rebuild.
class CConfirmNewIdea : public CKT7Dialog {
public:
    CConfirmNewIdea(CInGameIdler& owner, const CIdea& idea, int32_t slot);
    void OnAgree() override;
    void OnDecline() override;

private:
    CInGameIdler& m_owner;
    const CIdea& m_idea;
    int32_t m_slot;
};

// The stability a change from the country's government into this one costs
// as the screens show it: twice the conversion value, at least 1; 0 when the
// change is not possible.
float GetGovernmentChangeCost(const CCountry& country, const CGovernment& government);

class CSelectNewFoG : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "domesticpanel_fog_selection_entry";
    CSelectNewFoG(CInGameIdler& owner, const CGovernment& government, CFixedWindow* listWindow);
    ~CSelectNewFoG() override;

    // Opens the confirmation.
    void Select() override;
    bool OwnsWidget(const CGuiObject* widget) const;
    // "NOT_FROM_THIS_GOV" while the row's button is disabled, the
    // government's description otherwise.
    STooltipData GetGovernmentTooltip() const;
    // "STABILITY_COST": the cost as the player's country stands now.
    STooltipData GetCostTooltip() const;
    const CGovernment& GetGovernment() const { return m_government; }

private:
    void OnButton() { Select(); }

    CButtonObserverGlue<CSelectNewFoG> m_glue;
    const CGovernment& m_government;
    CInGameIdler& m_owner;
};

// Changes the form of government, at a loss of the cost truncated; only an
// agreement asks for the panel's rebuild.
class CConfirmNewFoG : public CKT7Dialog {
public:
    CConfirmNewFoG(CInGameIdler& owner, const CGovernment& government);
    void OnAgree() override;

private:
    CInGameIdler& m_owner;
    const CGovernment& m_government;
};
