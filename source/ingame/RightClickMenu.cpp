/*
 * Fills the options list for a clicked province, keeps its buttons in step with what the player
 * may do, and hides the menu once an entry has been used. A click travels from the button through
 * the glue to OnClick, then Execute and, for an order, Post, which hands a command to the owner's
 * session. Nothing is closed on the way: the entry only sets m_done, and the next
 * UpdateRightClickMenu finds it and hides the window. The rows keep references to the owner, the
 * province and the unit type, so these must outlive them.
 */
#include "ingame/RightClickMenu.h"

#include <algorithm>

#include "commands/ConstructionCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/PossibleMercenary.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/ScrollingListbox.h"
#include "map/Province.h"
#include "rules/RulesObjects.h"
#include "rules/UnitType.h"
#include "session/Session.h"

namespace {

// The log of a missing text names the menu.
constexpr const char* kTextSource = "maprightclickmenu";
constexpr int32_t kMenuMargin = 10;

// Null without a window, so a caller that got a list may use the owner's window without testing it
// again.
CListboxWidget* MenuList(CRightClickMenuOwner& owner) {
    CFixedWindow* window = owner.GetMenuWindow();
    return window ? window->GetListbox("options") : nullptr;
}

std::string MercenaryText(const CSubUnitDefinition& unitType) {
    return LocaliseKeyAt(kTextSource, __LINE__, unitType.GetCategory() == UNIT_INFANTRY ? "MERC_INF" : "MERC_CAV");
}

}  // namespace

// --- the entries ---------------------------------------------------------------------------------------------

CRightClickEntry::CRightClickEntry(CRightClickMenuOwner& owner, const std::string& text)
    : CStandardlistboxItem(&owner.GetMenuGui(), owner.GetMenuWindow() ? owner.GetMenuWindow()->GetRoot() : nullptr,
                           kEntryType),
      m_owner(owner),
      m_gui(owner.GetMenuGui()),
      m_glue(this, &CRightClickEntry::OnClick) {
    if (CButton* button = GetButton()) {
        // The button now holds the address of a member of this entry, which is why the destructor
        // has to take the observer off again while the button still exists.
        button->AddObserver(&m_glue);
        button->SetCaption(text, nullptr);
        button->SetText(text);
    }
}

// The order of the tests matters: the manager is asked about the window before GetButton calls
// into it, since a freed window must not be followed.
CRightClickEntry::~CRightClickEntry() {
    // The manager may have freed the row's window (and its button) first.
    if (GetWindow() && m_gui.Contains(GetWindow()))
        if (CButton* button = GetButton()) button->RemoveObserver(&m_glue);
}

CButton* CRightClickEntry::GetButton() const { return GetWindow() ? GetWindow()->GetButton(kButtonName) : nullptr; }

void CRightClickEntry::Update() {
    CButton* button = GetButton();
    if (!button) return;
    if (IsEnabled()) {
        // Enabling a pressed or hovered button would drop its state.
        if (!button->IsEnabled()) button->Enable();
    } else {
        button->Disable();
    }
}

void CRightClickEntry::OnClick() {
    if (!m_done) Execute();
}

// The entry counts as done even without a session: the command is then destroyed unposted on
// return, and the menu still closes.
void CRightClickEntry::Post(std::unique_ptr<CCommand> command) {
    if (CSession* session = m_owner.GetMenuSession()) session->PostCommand(std::move(command));
    m_done = true;
}

CCountry* CRightClickEntry::GetPlayer() const { return GetCountry(m_owner.GetMenuPlayerTag()); }

CRightClickBuildUnitsItem::CRightClickBuildUnitsItem(CRightClickMenuOwner& owner, const CSubUnitDefinition& unitType,
                                                     CProvince& province)
    : CRightClickEntry(owner, unitType.GetDisplayName()), m_unitType(unitType), m_province(province) {}

bool CRightClickBuildUnitsItem::IsEnabled() const {
    const CCountry* player = GetPlayer();
    return player && player->CanBuildUnit(m_province.GetId(), m_unitType);
}

// The final -1 fills the place where a mercenary entry passes the id of its home province.
void CRightClickBuildUnitsItem::Execute() {
    // The constructor draws the unit's and the regiment's ids.
    Post(std::make_unique<CConstructUnitCommand>(m_owner.GetMenuPlayerTag(), &m_unitType, m_province.GetId(), -1));
}

CRightClickSendColonistItem::CRightClickSendColonistItem(CRightClickMenuOwner& owner, CProvince& province)
    : CRightClickEntry(owner, kText), m_province(province) {}

bool CRightClickSendColonistItem::IsEnabled() const {
    const CCountry* player = GetPlayer();
    return player && player->CanSendColonist(m_province.GetId());
}

void CRightClickSendColonistItem::Execute() {
    Post(std::make_unique<CSendColonistCommand>(m_owner.GetMenuPlayerTag(), m_province.GetId()));
}

CRightClickMercenaryItem::CRightClickMercenaryItem(CRightClickMenuOwner& owner, const CSubUnitDefinition& unitType,
                                                   CProvince& province, const CProvince& home)
    : CRightClickEntry(owner, MercenaryText(unitType)), m_province(province), m_home(home), m_unitType(unitType) {}

bool CRightClickMercenaryItem::IsEnabled() const {
    const CCountry* player = GetPlayer();
    return player && !player->GetMercenaryOffers().empty();
}

void CRightClickMercenaryItem::Execute() {
    Post(std::make_unique<CConstructUnitCommand>(m_owner.GetMenuPlayerTag(), &m_unitType, m_province.GetId(),
                                                 m_home.GetId()));
}

CRightClickCloseItem::CRightClickCloseItem(CRightClickMenuOwner& owner)
    : CRightClickEntry(owner, LocaliseKeyAt(kTextSource, __LINE__, "CLOSE")) {}

// --- the menu ------------------------------------------------------------------------------------------------

bool BuildRightClickMenu(CRightClickMenuOwner& owner, CProvince& province) {
    CFixedWindow* window = owner.GetMenuWindow();
    CListboxWidget* list = MenuList(owner);
    if (!window || !list) return false;
    // The rows of the previous click refer to that click's province, so they go before anything is
    // added for this one.
    list->DeleteAll();
    CGui& gui = owner.GetMenuGui();
    // This row is no CRightClickItemInterface, so the casts in the update loops pass over it. Only
    // the last row, Close, is added with true; the early exit below, which adds no Close, calls
    // Layout itself.
    list->AddRow(new CStandardlistboxItem(&gui, window->GetRoot(), kEmptyRightClickEntryType), false);

    const CCountryTag player = owner.GetMenuPlayerTag();
    const CCountry* country = GetCountry(player);
    // The player's country is not tested here: without one the entry is still listed, but its
    // IsEnabled returns false and the button stays disabled.
    if (province.IsLand() &&
        (province.GetOwnerTag().GetIndex() == 0 || (province.IsColony() && province.GetOwnerTag() == player)))
        list->AddRow(new CRightClickSendColonistItem(owner, province), false);
    if (country && province.GetOwnerTag() == player && province.GetControllerTag() == player &&
        !province.IsColony() && !province.IsUnderSiege()) {
        for (const CSubUnitDefinition* type : province.GetBuildableRegiments())
            list->AddRow(new CRightClickBuildUnitsItem(owner, *type, province), false);
        if (province.HasCore(player))
            for (const CSubUnitDefinition* type : province.GetBuildableShips())
                list->AddRow(new CRightClickBuildUnitsItem(owner, *type, province), false);
        if (!province.IsOverseas(player)) {
            size_t listed = 0;
            for (const auto& offer : country->GetMercenaryOffers()) {
                // The limit counts rows made, not offers looked at. If the first two of six offers
                // lack a home or type, the other four are all listed.
                if (listed == kRightClickMercenaries) break;
                // An offer read without a home or type never reaches the list.
                if (!offer || !offer->GetHome() || !offer->GetUnitType()) continue;
                // The row takes references to the offer's unit type and home, not to the offer
                // itself.
                list->AddRow(new CRightClickMercenaryItem(owner, *offer->GetUnitType(), province, *offer->GetHome()),
                             false);
                ++listed;
            }
        }
    }
    if (list->GetRowCount() < 2) {
        list->Layout();
        window->Hide();
        return false;
    }
    list->AddRow(new CRightClickCloseItem(owner), true);
    const SGuiSize listSize = RightClickListSize(static_cast<int32_t>(list->GetRowCount()), list->GetRows().front()->GetSize());
    list->SetSize(listSize.width, listSize.height);
    // The window fits its rows: as wide as the widest, as high as all, with
    // the list's own offset on every side.
    const SGuiPoint at = list->GetPosition();
    // Every row adds the list's spacing, the last one too. Three rows 20 high with a spacing of 2
    // give 66; a border of 3 and a list offset of 10 make the window 66 + 6 + 20 = 92 high. A
    // negative offset counts as 0.
    int32_t width = 0, height = 0;
    for (const CStandardlistboxItem* row : list->GetRows()) {
        width = std::max(width, static_cast<int32_t>(row->GetSize().width));
        height += row->GetSize().height + list->GetSpacing();
    }
    const int32_t border = 2 * list->GetBorder();
    window->SetSize({static_cast<int16_t>(width + border + 2 * std::max<int32_t>(at.x, 0)),
                     static_cast<int16_t>(height + border + 2 * std::max<int32_t>(at.y, 0))});
    // Done before the window is shown, so that the buttons already match the player's means when
    // the menu appears.
    for (CStandardlistboxItem* row : list->GetRows())
        if (auto* entry = dynamic_cast<CRightClickItemInterface*>(row)) entry->Update();
    window->Show();
    return true;
}

// With a first row of 100 by 20, three rows give 120 by (3 + 1) * 20 + 14 = 94, and four rows give
// 120 by 5 * 20 + 7 = 107.
SGuiSize RightClickListSize(int32_t rows, SGuiSize firstRow) {
    const int32_t extra = rows == 3 ? 14 : 7;
    return {static_cast<uint16_t>(firstRow.width + 20), static_cast<uint16_t>((rows + 1) * firstRow.height + extra)};
}

void UpdateRightClickMenu(CRightClickMenuOwner& owner) {
    CListboxWidget* list = MenuList(owner);
    // A hidden menu waits for the next right click.
    if (!list || !owner.GetMenuWindow()->IsVisible()) return;
    bool done = false;
    for (CStandardlistboxItem* row : list->GetRows())
        if (auto* entry = dynamic_cast<CRightClickItemInterface*>(row)) {
            // The loop does not stop at a done entry; the remaining rows are still updated, and
            // the window is hidden only afterwards.
            entry->Update();
            done = done || entry->IsDone();
        }
    // The rows stay in the list with their done flags until the next build deletes them; the
    // visibility test above keeps them from being looked at meanwhile.
    if (done) owner.GetMenuWindow()->Hide();
}

SGuiPoint PlaceRightClickMenu(SGuiPoint mouse, SGuiPoint size, int32_t screenWidth, int32_t screenHeight) {
    int32_t x = mouse.x, y = mouse.y;
    // Each axis is decided alone. On a screen 1024 wide, a menu 200 wide opened at 1000 moves to
    // 1000 - 210 = 790; opened at 824 it ends exactly at the edge and stays.
    if (x + size.x > screenWidth) x -= size.x + kMenuMargin;
    if (y + size.y > screenHeight) y -= size.y + kMenuMargin;
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}
