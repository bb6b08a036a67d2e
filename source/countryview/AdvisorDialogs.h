#pragma once
// Hiring and dismissing advisors from the court tab: a candidate's row in
// an open seat's list (its picture hires it while the country can afford
// it), and the confirmation that posts the change. Both show an advisor the
// way the seats do; those shared texts live here.
#include <cstdint>
#include <string>

#include "data/ObjectId.h"
#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "gui/TooltipData.h"
#include "ingame/KT7Dialog.h"
#include "rules/KT7Date.h"

class CAdvisor;
class CButton;
class CCountryTag;
class CCourtView;
class CFixedWindow;
class CGuiObject;
class CInGameIdler;

namespace courttext {

// The advisor's effects, one line per value.
std::string Effects(const CAdvisor& advisor);
// The monthly pay for the country: "%.1f", the currency sign, a blank, then
// the text of "COUVIEW_MCOST".
std::string MonthlyCost(const CAdvisor& advisor, const CCountryTag& tag);
// "ADVISOR_DESC" with AGE, the years since the advisor appeared.
std::string Description(const CAdvisor& advisor);
// The hire price today divided by 1000, with the decimals given.
std::string HireCost(const CAdvisor& advisor, const CCountryTag& tag, int decimals);
// "GFX_advisor_" and the type's name ("noAdvisorType" without a type).
std::string PictureType(const CAdvisor& advisor);
// The type's number in the type file, from 1 (0 for none).
int32_t TypeNumber(const CAdvisor& advisor);
// The day from which a new advisor may serve every country.
CKT7Date ExclusiveUntil(const CAdvisor& advisor);
// The picture of a button or icon, when the graphics know that sprite type.
void SetPicture(CGuiObject* widget, const std::string& spriteType);

}  // namespace courttext

// A candidate for the open seat.
class CSelectNewAdvisor : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "domesticpanel_greatmen_selection_entry";
    CSelectNewAdvisor(CInGameIdler& screen, const CAdvisor& advisor, int32_t slot, CCourtView& view);
    ~CSelectNewAdvisor() override;

    // The picture's click: the hire's confirmation.
    void Select() override;
    // Each frame: the picture enabled while the country can hire.
    void Refresh();
    bool OwnsWidget(const CGuiObject* widget) const;
    STooltipData GetTooltip(const CGuiObject* widget) const;

    const CAdvisor& GetAdvisor() const { return m_advisor; }
    CButton* GetHireButton() const;

private:
    bool CanHire() const;

    CButtonObserverGlue<CSelectNewAdvisor> m_selectGlue;
    const CAdvisor& m_advisor;
    CInGameIdler& m_screen;
    int32_t m_slot;
    CCourtView& m_view;
};

// Asks before a hire (a new advisor given) or a dismissal (none); agreeing
// posts the change for the seat and has the panel rebuilt.
class CConfirmNewAdvisor : public CKT7Dialog {
public:
    CConfirmNewAdvisor(CInGameIdler& screen, const CAdvisor* newAdvisor, int32_t slot, const CAdvisor* current);
    void OnAgree() override;
    // A dismissal always; a hire while its advisor waits in some pool.
    bool IsValid() const override;

    const CAdvisor* GetNewAdvisor() const { return m_newAdvisor; }
    int32_t GetSlot() const { return m_slot; }

private:
    // The advisor by its id: null once it is gone.
    const CAdvisor* FindNewAdvisor() const;

    CInGameIdler& m_screen;
    const CAdvisor* m_newAdvisor;
    CId m_newId;
    int32_t m_slot;
};
