/*
 * Shows a province's military constructions as rows of a page's list and lets each row cancel its
 * own entry. FillBuildQueue empties the list, walks the constructions once and numbers the
 * military ones from 0; that number becomes the row's queue index. OnCancel repeats the walk with
 * the same tests to find the construction again, so both loops must go on skipping the same
 * entries. BuildQueueChanged compares the number of rows with a fresh count.
 */
#include "provinceview/BuildQueueEntry.h"

#include <memory>

#include "commands/ConstructionCommands.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Idler.h"
#include "map/ConstructionKinds.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "rules/Settings.h"
#include "rules/UnitType.h"
#include "session/Session.h"
#include "text/TextFormat.h"

CBuildQueueEntry::CBuildQueueEntry(CKT7Idler& screen, const CSubUnitDefinition* unitType, const CKT7Date& completion,
                                   int32_t queueIndex, CProvince* province, bool mercenary)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, mercenary ? "queue_entry_merc" : "queue_entry"),
      m_screen(screen),
      m_cancelGlue(this, &CBuildQueueEntry::OnCancel),
      m_unitType(unitType),
      m_completion(completion),
      m_queueIndex(queueIndex),
      m_province(province),
      m_mercenary(mercenary) {
    CFixedWindow* window = GetWindow();
    // Without a window nothing is filled and no observer is added, but the row's values can still
    // be read.
    if (!window) return;
    if (CButton* cancel = window->GetButton("qband_regiment")) cancel->AddObserver(&m_cancelGlue);
    if (CInstantTextBox* name = window->GetInstantTextBox("unit_name"))
        name->SetText(unitType ? unitType->GetDisplayName() : std::string());
    // Frame 0 is used when there is no type, so a category is drawn one frame further on: category
    // 2 uses frame 3.
    if (CIcon* icon = window->GetIcon("icon_type")) icon->SetLayer(unitType ? unitType->GetCategory() + 1 : 0);
    // Place 0 shows its completion date and later places the queued text. The text is set only
    // here, so a row that moves up needs the list built again.
    if (CInstantTextBox* date = window->GetInstantTextBox("subunit_date"))
        date->SetText(queueIndex == 0 ? completion.ToDisplayString(GetSettings().GetTextVariantKey())
                                      : RenderProvinceText(GetText(KT7_TEXT_LOCATION, "UNIT_QUEUED")));
}

CBuildQueueEntry::~CBuildQueueEntry() {
    // The window may have left the GUI before the row dies, so it is looked up there before it is
    // used. The glue is a member of this row and must not stay registered after it.
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CButton* cancel = GetWindow()->GetButton("qband_regiment")) cancel->RemoveObserver(&m_cancelGlue);
}

void CBuildQueueEntry::OnCancel() {
    if (!m_province) return;
    int32_t k = 0;
    for (const CConstruction* construction : m_province->GetConstructions()) {
        const auto* military = dynamic_cast<const CMilitaryConstruction*>(construction);
        if (!military || !construction->IsMilitary()) continue;
        // k counts military constructions only, like the index given by FillBuildQueue. For a
        // building, a regiment and a ship, row 1 skips the building, passes the regiment at k = 0
        // and stops at the ship.
        if (k == m_queueIndex) {
            // Once an earlier construction is gone, this place may hold another unit; a different
            // type ends the search with no order.
            if (military->GetBuiltType() != m_unitType) return;
            if (CSession* session = m_screen.GetSession())
                session->PostCommand(std::make_unique<CCancelUnitConstructionCommand>(
                                         m_screen.GetPlayerTag(), m_unitType, m_province->GetId(), m_queueIndex));
            return;
        }
        ++k;
    }
}

int32_t CountMilitaryConstructions(const CProvince& province) {
    int32_t count = 0;
    for (const CConstruction* construction : province.GetConstructions())
        if (construction && construction->IsMilitary()) ++count;
    return count;
}

void FillBuildQueue(CKT7Idler& screen, CFixedWindow* page, CProvince* province) {
    CListboxWidget* queue = page ? page->GetListbox("buildqueue") : nullptr;
    int32_t count = 0;
    if (queue) queue->DeleteAll();
    if (province)
        for (const CConstruction* construction : province->GetConstructions()) {
            const auto* military = dynamic_cast<const CMilitaryConstruction*>(construction);
            if (!military || !construction->IsMilitary()) continue;
            if (queue)
                queue->AddRow(new CBuildQueueEntry(screen, military->GetBuiltType(), construction->GetCompletionDate(),
                                                   count, province, military->GetMercenaryProvince() != nullptr),
                              true);
            // Counted even when the page has no list, so the heading is still right; a null
            // province leaves it at 0.
            ++count;
        }
    if (CTextLabel* heading = page ? page->GetTextLabel("label_buildq") : nullptr) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "QUEUE_SIZE");
        text.AddInt("SIZE", count);
        heading->SetText(RenderProvinceText(text));
    }
}

bool BuildQueueChanged(CFixedWindow* page, const CProvince* province) {
    const CListboxWidget* queue = page ? page->GetListbox("buildqueue") : nullptr;
    if (!queue || !province) return false;
    // Only the numbers are compared: 3 rows against 2 remaining constructions gives true.
    return static_cast<size_t>(CountMilitaryConstructions(*province)) != queue->GetRowCount();
}
