#pragma once
// A row of the rebel factions rising in the player's country: the faction's
// name, the button "select_button" that offers to give in to its demands
// (enabled only while the faction's demands can be accepted) and the icon
// "info_icon", each with its tooltip. Clicking the button asks for
// confirmation in a "DefaultConfirm" dialog; agreeing posts the acceptance
// command. A dialog whose faction is gone ends without posting anything.
#include <cstdint>
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "gui/TooltipData.h"
#include "ingame/KT7Dialog.h"
#include "script/EventScope.h"

class CButton;
class CGuiObject;
class CKT7Idler;
class CRebelFaction;

class CRebelEntry : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "rebel_entry";
    // The scope is copied, its faction set to the row's.
    CRebelEntry(CKT7Idler& screen, const CId& faction, const CEventScope& scope);
    ~CRebelEntry() override;

    // The faction still exists.
    bool IsValid() const;
    bool OwnsWidget(const CGuiObject* widget) const;
    // Each frame: the button enabled while the demands can be accepted.
    void Update();
    // The button's click: the confirmation, when the demands can be
    // accepted now.
    void OnAccept();
    // The tooltip of the row's "name", "select_button" or "info_icon"
    // (nothing once the faction is gone); the scope is reseeded first.
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget);

    CButton* GetSelectButton() const;
    // "name", "select_button" or "info_icon"; null where the row has none.
    CGuiObject* GetElement(const char* name) const;
    const CEventScope& GetScope() const { return m_scope; }

private:
    const CRebelFaction* GetFaction() const;
    std::string SelectTooltip(const CRebelFaction& faction);
    std::string InfoTooltip(const CRebelFaction& faction) const;

    CKT7Idler& m_screen;
    CEventScope m_scope;
    CButtonObserverGlue<CRebelEntry> m_selectGlue;
};

// The confirmation: agreeing posts the acceptance with the row's scope.
class CConfirmAcceptance : public CKT7Dialog {
public:
    CConfirmAcceptance(CKT7Idler& owner, const CEventScope& scope);
    void OnAgree() override;
    // While the faction exists.
    bool IsValid() const override;
    const CEventScope& GetScope() const { return m_scope; }

private:
    CEventScope m_scope;
};
