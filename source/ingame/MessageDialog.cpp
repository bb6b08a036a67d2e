/*
 * Builds a message's popup window, fills it from the message's parameters and turns clicks into
 * answers. The constructor picks a builder by the type's popup kind; the builders find elements by
 * name, put text, icons and shields in them and attach observers, which the destructor takes off
 * again. For the default and battle popups the height is set before the bottom buttons and the
 * cascaded place, since both are worked out from it. An answer goes through Answer, which asks the
 * owner's callback before it closes the popup.
 */
#include "ingame/MessageDialog.h"

#include <algorithm>
#include <array>

#include "commands/StandingCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/EditBox.h"
#include "gui/GuiButton.h"
#include "gui/GuiTextBoxTypes.h"
#include "gui/GuiWindowType.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "gui/TextLabel.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/KT7Idler.h"
#include "ingame/MessageSettingWindow.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// These template positions hold distances, not places. The first one's y is how far the buttons
// stand above the bottom edge; the second's y is the gap between text lines and its x the room
// under the last line; the third's y is the gap above the second line.
constexpr const char* kPopupBottomButtonPos = "popup_bottom_button_pos";
constexpr const char* kPopupTextlineDist = "popup_textline_dist";
constexpr const char* kPopupTextlineDistTwo = "popup_textline_dist_two";
constexpr const char* kBottomButtons[] = {"CenterOK", "AgreeButton", "DeclineButton"};
// How far the settings window opens above the mouse.
constexpr int32_t kSettingWindowLift = 150;
// How far below its cascaded place a popup opens.
constexpr int32_t kCascadeDrop = 40;
// How far inside the right and bottom edges a popup that would pass them stands.
constexpr int32_t kCascadeMargin = 10;
// Each cascade index moves a popup 10 right and 10 down: index 3 gives 30 right and, with the drop
// of 40, 70 down.
constexpr int32_t kCascadeStep = 10;

// Narrows by cast and does not clamp: a value past 32767 wraps, so 40000 becomes -25536.
// Coordinates must be in range before they come here.
int16_t PopupClip16(int32_t value) { return static_cast<int16_t>(value); }

// The battle reports' parameters and the window elements that show them.
struct SBattleField {
    const char* key;
    const char* element;
    // A missing LABEL or ICON element is logged, a missing OPTIONAL_LABEL is passed over in
    // silence. An ICON's value picks a picture layer instead of being shown as text.
    enum EKind { LABEL, ICON, OPTIONAL_LABEL } kind;
};

constexpr SBattleField kLandBattleFields[] = {
    {"WINORLOSE", "winORLose", SBattleField::LABEL},
    {"OURCAVSTART", "Our_unit_type_1_1_text", SBattleField::LABEL},
    {"OURINFSTART", "Our_unit_type_2_1_text", SBattleField::LABEL},
    {"OURARTSTART", "Our_unit_type_3_1_text", SBattleField::LABEL},
    {"OURPRESTIGE", "our_prestige", SBattleField::LABEL},
    {"OURTRADITION", "our_tradition", SBattleField::LABEL},
    {"OUREXHAUSTION", "our_exhaustion", SBattleField::LABEL},
    {"ENEMYPRESTIGE", "enemy_prestige", SBattleField::LABEL},
    {"ENEMYTRADITION", "enemy_tradition", SBattleField::LABEL},
    {"ENEMYEXHAUSTION", "enemy_exhaustion", SBattleField::LABEL},
    {"OURCAVLOST", "Our_unit_type_1_2_text", SBattleField::LABEL},
    {"OURINFLOST", "Our_unit_type_2_2_text", SBattleField::LABEL},
    {"OURARTLOST", "Our_unit_type_3_2_text", SBattleField::LABEL},
    {"OURCAVEND", "Our_unit_type_1_3_text", SBattleField::LABEL},
    {"OURINFEND", "Our_unit_type_2_3_text", SBattleField::LABEL},
    {"OURARTEND", "Our_unit_type_3_3_text", SBattleField::LABEL},
    {"OURLEADER", "OurLeader", SBattleField::LABEL},
    {"OURFIRE", "our_fire_value", SBattleField::ICON},
    {"OURSHOCK", "our_shock_value", SBattleField::ICON},
    {"OURMANEUVER", "our_maneuver_value", SBattleField::ICON},
    {"OURSIEGE", "our_siege_value", SBattleField::ICON},
    {"ENEMYCAVSTART", "Enemy_unit_type_1_1_text", SBattleField::LABEL},
    {"ENEMYINFSTART", "Enemy_unit_type_2_1_text", SBattleField::LABEL},
    {"ENEMYARTSTART", "Enemy_unit_type_3_1_text", SBattleField::LABEL},
    {"ENEMYCAVLOST", "Enemy_unit_type_1_2_text", SBattleField::LABEL},
    {"ENEMYINFLOST", "Enemy_unit_type_2_2_text", SBattleField::LABEL},
    {"ENEMYARTLOST", "Enemy_unit_type_3_2_text", SBattleField::LABEL},
    {"ENEMYCAVEND", "Enemy_unit_type_1_3_text", SBattleField::LABEL},
    {"ENEMYINFEND", "Enemy_unit_type_2_3_text", SBattleField::LABEL},
    {"ENEMYARTEND", "Enemy_unit_type_3_3_text", SBattleField::LABEL},
    {"ENEMYLEADER", "EnemyLeader", SBattleField::LABEL},
    {"ENEMYFIRE", "enemy_fire_value", SBattleField::ICON},
    {"ENEMYSHOCK", "enemy_shock_value", SBattleField::ICON},
    {"ENEMYMANEUVER", "enemy_maneuver_value", SBattleField::ICON},
    {"ENEMYSIEGE", "enemy_siege_value", SBattleField::ICON},
};

// The naval report's transports beside the land report's fields.
constexpr SBattleField kNavalBattleFields[] = {
    {"OURTRANSSTART", "Our_unit_type_1_4_text", SBattleField::LABEL},
    {"OURTRANSLOST", "Our_unit_type_2_4_text", SBattleField::LABEL},
    {"OURTRANSEND", "Our_unit_type_3_4_text", SBattleField::LABEL},
    {"ENEMYTRANSSTART", "Enemy_unit_type_4_1_text", SBattleField::OPTIONAL_LABEL},
    {"ENEMYTRANSLOST", "Enemy_unit_type_4_2_text", SBattleField::OPTIONAL_LABEL},
    {"ENEMYTRANSEND", "Enemy_unit_type_4_3_text", SBattleField::OPTIONAL_LABEL},
};

// The new-colony popup's facts about the province, each shown in the label
// of its key in lower case inside "infoWidow".
constexpr const char* kColonyFacts[] = {
    "PROVINCETEXT_GROWTH",
    "PROVINCETEXT_NATIVES",
    "PROVINCETEXT_AGGRESSIVENESS",
    "PROVINCETEXT_FEROCITY",
    "PROVINCETEXT_SUPPLYLIMIT_VALUE",
    "PROVINCETEXT_MAXATTRITION_VALUE",
    "PROVINCETEXT_CULTURE_VALUE",
    "PROVINCETEXT_TAX_VALUE",
    "PROVINCETEXT_PRODUCTION_VALUE",
    "PROVINCETEXT_TOTALINCOME_LABEL",
    "PROVINCETEXT_RESOURCE_PRICE_VALUE",
    "PROVINCETEXT_RESOURCE_TRADE_VALUE",
};

// Changes only A to Z, whatever the locale, so "PROVINCETEXT_GROWTH" finds the label
// "provincetext_growth".
std::string PopupLowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The label's text, its top kept where its position says (a text of a new
// height would otherwise move it).
void ShowPopupText(CTextLabel& label, const std::string& text) {
    label.SetText(text);
    label.SetPosition(PackGuiPosition(label.GetPosition()));
}

// The same laid out to the text's own height (the stacked lines of the
// default popup take only the room their text needs).
void ShowFittedPopupText(CTextLabel& label, const std::string& text) {
    const auto* type = dynamic_cast<const CTextBoxType*>(label.GetType());
    label.SetTextFormatted(text, type ? type->GetFormat() : 0, true);
    label.SetPosition(PackGuiPosition(label.GetPosition()));
}

std::string MessageDialogText(const TextSubstitutionList& text) {
    return FormatText(text, GetSettings().GetTextVariantKey());
}

void SetPopupCaption(CButton& button, const std::string& text) {
    button.SetText(text);
    button.SetCaption(text, nullptr);
}

void PopupScreenSize(CKT7Idler& screen, int32_t& width, int32_t& height) {
    // Without graphics the screen counts as 0 by 0. PlaceSettingWindow then settles at 0, 0, as
    // its last step lifts negative places to 0.
    width = height = 0;
    if (const CGraphics* graphics = screen.GetGui().GetGraphics()) graphics->GetScreenSize(width, height);
}

}  // namespace

// Null for any other kind, so a caller must test the result before making a string of it. The
// kinds named here are those the constructor has a builder for.
const char* CMessageDialog::GetWindowTypeName(int32_t popupKind) {
    switch (popupKind) {
        case CMessageType::POPUP_DEFAULT: return "DefaultPopup";
        case CMessageType::POPUP_END_OF_LAND_COMBAT: return "EndOfLandCombatPopup";
        case CMessageType::POPUP_END_OF_NAVAL_COMBAT: return "EndOfNavalCombatPopup";
        case CMessageType::POPUP_NEW_COLONY: return "NewColonyDialog";
        default: return nullptr;
    }
}

bool CMessageDialog::RaisesWithChildren(const std::string& typeName) {
    // The papacy's popups, the second name spelled as its type is.
    static constexpr const char* kNames[] = {"WECARDINALBRIBE", "WEFCARDINABRIBE", "CURIACONTROLLER",
                                             "CARDINALBRIBE"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&typeName](const char* name) { return typeName == name; });
}

SGuiPoint CMessageDialog::PlaceCascaded(SGuiPoint screenPlace, SGuiPoint size, int32_t d, int32_t screenWidth,
                                        int32_t screenHeight) {
    // On a screen 1024 wide, a popup 400 wide at x 600 with d 30 would reach 1030, so it goes to
    // 1024 - 400 - 10 = 614. One too large for the screen starts at 0. Only the right and bottom
    // edges are tested.
    int32_t x = screenPlace.x + d;
    int32_t y = screenPlace.y + d + kCascadeDrop;
    if (x + size.x > screenWidth) x = std::max(0, screenWidth - size.x - kCascadeMargin);
    if (y + size.y > screenHeight) y = std::max(0, screenHeight - size.y - kCascadeMargin);
    return {PopupClip16(x), PopupClip16(y)};
}

SGuiPoint CMessageDialog::PlaceSettingWindow(SGuiPoint mouse, SGuiPoint size, int32_t screenWidth,
                                             int32_t screenHeight) {
    // The far edges are tested first and 0 last, so a window larger than the screen keeps its top
    // left corner in view. With the mouse at y 700, a window 300 high and a screen 768 high, 550
    // would end at 850, so y becomes 468; a mouse at y 100 gives -50 and then 0.
    int32_t x = mouse.x;
    int32_t y = mouse.y - kSettingWindowLift;
    if (y + size.y > screenHeight) y = screenHeight - size.y;
    if (x + size.x > screenWidth) x = screenWidth - size.x;
    return {PopupClip16(std::max(0, x)), PopupClip16(std::max(0, y))};
}

CMessageDialog::CMessageDialog(CKT7Idler& screen, const CMessage& message, FMessageCallback callback,
                               const std::string& windowType)
    : CKT7Dialog(screen, windowType),
      m_screen(screen),
      m_message(message),
      m_callback(std::move(callback)),
      m_firstAnswer(this, &CMessageDialog::OnFirstAnswer),
      m_secondAnswer(this, &CMessageDialog::OnSecondAnswer),
      m_settingsOpener(this, &CMessageDialog::OpenMessageSettings, CButtonObserverGlue<CMessageDialog>::RIGHT_CLICK),
      m_nameObserver(this, &CMessageDialog::CommitColonyName, CTextBufferObserverGlue<CMessageDialog>::ENTER) {
    // The builders use GetWindow without testing it, so none may run when there is no window.
    if (!GetWindow()) return;
    switch (m_message.GetType()->GetPopupKind()) {
        case CMessageType::POPUP_DEFAULT: BuildDefaultPopup(); break;
        case CMessageType::POPUP_END_OF_LAND_COMBAT: BuildBattlePopup(false); break;
        case CMessageType::POPUP_END_OF_NAVAL_COMBAT: BuildBattlePopup(true); break;
        case CMessageType::POPUP_NEW_COLONY: BuildNewColonyPopup(); break;
        default: break;
    }
}

CMessageDialog::~CMessageDialog() {
    // The rename goes with a button or Return, never here: a popup torn
    // down with the screen posts nothing.
    if (GetWindow()) {
        // Observers that are members of this dialog die with it, so they must come off the buttons
        // first. The list holds pairs because one observer can sit on several buttons and one
        // button can carry several observers. A listed button must still exist here.
        for (const auto& [button, observer] : m_listening) button->RemoveObserver(observer);
        if (m_nameBox) m_nameBox->RemoveObserver(&m_nameObserver);
    }
}

// --- helpers -------------------------------------------------------------------------

void CMessageDialog::NoteMissing(const std::string& name) {
    // The set lets a name be logged once per popup, though PlaceBottomButtons and
    // SetUpAnswerButtons both ask for the same buttons. The log line reads the window's type,
    // which is why the Need functions test for a window before they call this.
    if (!m_missing.insert(name).second) return;
    LogLine(LOG_ERROR, "messagehandler", 1) << "The popup window " << GetWindow()->GetWindowType().GetName()
                                            << " has no element " << name << "\n";
}

CButton* CMessageDialog::NeedButton(const std::string& name) {
    CButton* button = GetWindow() ? GetWindow()->GetButton(name) : nullptr;
    if (!button && GetWindow()) NoteMissing(name);
    return button;
}

CTextLabel* CMessageDialog::NeedLabel(const std::string& name) {
    CTextLabel* label = GetWindow() ? GetWindow()->GetTextLabel(name) : nullptr;
    if (!label && GetWindow()) NoteMissing(name);
    return label;
}

void CMessageDialog::Listen(CButton* button, CButtonObserver* observer) {
    // Null is accepted so that the result of a lookup by name can be passed straight in. An
    // observer added to a button without this call would not be in the destructor's list.
    if (!button) return;
    button->AddObserver(observer);
    m_listening.emplace_back(button, observer);
}

void CMessageDialog::Unlisten(CButton* button, CButtonObserver* observer) {
    if (!button) return;
    button->RemoveObserver(observer);
    m_listening.erase(std::remove(m_listening.begin(), m_listening.end(), std::make_pair(button, observer)),
                      m_listening.end());
}

std::string CMessageDialog::Localised(const std::string& suffix) const {
    return LocaliseMessageKey(m_message.GetType()->GetName() + suffix);
}

// --- answers -------------------------------------------------------------------------

void CMessageDialog::Answer(int32_t answer) {
    // A late click on a finished popup reaches neither the owner nor the rename.
    if (IsFinished()) return;
    // Set before the callback, which is handed the message and so can read the choice: 0 stores
    // false, any other answer true.
    m_message.SetOptionChosen(answer != 0);
    // Without an owner's answer (the new-colony popup binds its buttons
    // whatever the message brings) a button only closes the popup.
    if (m_callback && m_callback(m_message, answer)) return;
    // Reached when there is no callback or it returned false. On true neither the rename nor Close
    // runs here, and the popup's fate is the callback's. The rename goes before Close because its
    // name is read from the window's edit box.
    if (m_message.GetType()->GetPopupKind() == CMessageType::POPUP_NEW_COLONY) CommitColonyName();
    Close();
}

void CMessageDialog::OpenMessageSettings(CButton&) {
    CMessageType* type = GetMessageHandler()->Find(m_message.GetType()->GetName());
    if (!type) return;
    // The window has to exist before it is placed, as PlaceSettingWindow needs its size, and has
    // to be placed before the screen takes it over, since the pointer is empty after the move.
    auto window = std::make_unique<CMessageSettingWindow>(m_screen, kSettingWindowType, *type);
    int32_t width = 0, height = 0;
    PopupScreenSize(m_screen, width, height);
    int32_t mouseX = 0, mouseY = 0;
    m_screen.GetMousePosition(mouseX, mouseY);
    const SGuiPoint place =
        PlaceSettingWindow({PopupClip16(mouseX), PopupClip16(mouseY)}, window->GetSize(), width, height);
    window->MoveTo(place);
    m_screen.AddUpdateable(std::move(window));
}

void CMessageDialog::CommitColonyName() {
    // Only BuildNewColonyPopup sets these two. A province id that named no province leaves nothing
    // to rename.
    if (!m_colonyProvince || !m_nameBox) return;
    // Only the local player's colony: the rename's sender is checked again
    // where it executes.
    const CCountryTag player = m_screen.GetPlayerTag();
    if (!player.IsValid() || m_colonyProvince->GetOwnerTag() != player) return;
    const std::string name = m_nameBox->GetText();
    // The tests run left to right: an empty or unchanged name is dropped before it reaches the
    // set, and insert then refuses a name this popup has already taken. Return followed by a
    // button therefore posts one command, even while the province still bears its old name.
    if (name.empty() || name == m_colonyProvince->GetName() || !m_postedNames.insert(name).second) return;
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CChangeProvinceNameCommand>(name, m_colonyProvince->GetId()));
}

// --- frame steps -----------------------------------------------------------------------

void CMessageDialog::AttachSettingsOpener() {
    // The opener was made for right clicks, so it can share a button with the answer observers.
    // Buttons are looked up here without logging; NeedButton reports missing ones in the later
    // steps.
    CKT7DialogGui* window = GetWindow();
    if (CPictureButton* background = window->GetBackground()) Listen(background, &m_settingsOpener);
    for (const char* name : kBottomButtons) Listen(window->GetButton(name), &m_settingsOpener);
}

void CMessageDialog::PlaceBottomButtons() {
    const SGuiPoint bottom = m_screen.GetGui().GetTemplatePosition(kPopupBottomButtonPos);
    // Needs the height that SetBackgroundHeight stored. Only y is replaced; each button keeps its
    // own x.
    const int16_t height = m_backgroundSize.y;
    for (const char* name : kBottomButtons) {
        CButton* button = NeedButton(name);
        if (!button) continue;
        const SGuiPoint place = button->GetPosition();
        button->SetPosition(PackGuiPosition({place.x, PopupClip16(height - bottom.y)}));
    }
}

void CMessageDialog::SetUpAnswerButtons() {
    CButton* centre = NeedButton("CenterOK");
    CButton* agree = NeedButton("AgreeButton");
    CButton* decline = NeedButton("DeclineButton");
    if (m_message.GetType()->HasOption()) {
        if (centre) centre->Hide();
        if (agree) SetPopupCaption(*agree, Localised("_BTN2"));
        if (decline) {
            SetPopupCaption(*decline, Localised("_BTN3"));
            // The first answer in the decline button's place; agree still
            // just closes.
            if (m_callback) {
                // Left on, this observer would run beside the first answer, and one click would be
                // handled twice.
                decline->RemoveObserver(&GetDeclineObserver());
                Listen(decline, &m_firstAnswer);
            }
        }
        return;
    }
    if (agree) agree->Hide();
    if (decline) decline->Hide();
    if (centre) {
        // The centre button gets the observer that serves the decline button, so it needs no
        // answer observer of its own.
        Listen(centre, &GetDeclineObserver());
        SetPopupCaption(*centre, Localised("_BTN1"));
    }
}

void CMessageDialog::SetBackgroundHeight(int32_t height) {
    // The window type's width (a headless background has no picture to
    // measure).
    const int32_t width = GetWindow()->GetWindowType().GetSize().x;
    // Stored for PlaceBottomButtons and Cascade, which must both run after this.
    m_backgroundSize = {PopupClip16(width), PopupClip16(height)};
    GetWindow()->SetSize(m_backgroundSize);
}

void CMessageDialog::Cascade() {
    m_cascadeIndex = GetMessageHandler()->NextPopupIndex();
    CKT7DialogGui* window = GetWindow();
    int32_t width = 0, height = 0;
    PopupScreenSize(m_screen, width, height);
    const SGuiPoint before = window->GetScreenPosition();
    const SGuiPoint after = PlaceCascaded(before, m_backgroundSize, kCascadeStep * m_cascadeIndex, width, height);
    // Moved by the difference, whatever the window's orientation.
    const SGuiPoint stored = window->GetPosition();
    // If the screen place goes from 300, 200 to 330, 270, a stored position of -100, 50 becomes
    // -70, 120.
    window->SetPositionRaw(PackGuiPosition(
        {PopupClip16(stored.x + after.x - before.x), PopupClip16(stored.y + after.y - before.y)}));
}

void CMessageDialog::Raise() {
    m_raisedWithChildren = RaisesWithChildren(m_message.GetType()->GetName());
    if (m_raisedWithChildren) GetWindow()->BringChildrenToFront();
    BringToFront();
}

// --- the default popup ---------------------------------------------------------------

void CMessageDialog::BuildDefaultPopup() {
    AttachSettingsOpener();
    const std::string& name = m_message.GetType()->GetName();
    static constexpr const char* kSuffixes[] = {"_HEADER", "_1", "_2", "_3", "_4", "_5", "_6"};
    static constexpr const char* kLabels[] = {"Header", "Line1", "Line2", "Line3", "Line4", "Line5", "Line6"};
    std::array<CTextLabel*, 7> labels{};
    // The two tables run in step: label i takes the text named by the type plus suffix i, so Line1
    // shows "_1". The texts must be in place before the stacking below, which reads each label's
    // text height.
    for (size_t i = 0; i < labels.size(); ++i) {
        TextSubstitutionList text = GetText(MakeSourceLocation("messagehandler", 10), name + kSuffixes[i]);
        BindMessageParameters(text, m_message.GetParameters());
        labels[i] = NeedLabel(kLabels[i]);
        if (labels[i]) ShowFittedPopupText(*labels[i], MessageDialogText(text));
    }
    CGui& gui = m_screen.GetGui();
    const SGuiPoint bottom = gui.GetTemplatePosition(kPopupBottomButtonPos);
    const SGuiPoint gap = gui.GetTemplatePosition(kPopupTextlineDist);
    const SGuiPoint gapTwo = gui.GetTemplatePosition(kPopupTextlineDistTwo);
    int16_t y = 0;
    // From here y is the bottom of the last line placed. Say the header ends at 60, gap.y is 10,
    // gapTwo.y is 20 and each line is 15 high: Line1 goes to 70 and ends at 85, Line2 goes to 105
    // and ends at 120. Were Line1 empty, Line2 would stand at 80, because the special gap belongs
    // to Line2 itself.
    if (labels[0]) y = PopupClip16(labels[0]->GetPosition().y + labels[0]->GetTextSize().y);
    for (size_t i = 1; i < labels.size(); ++i) {
        CTextLabel* label = labels[i];
        // An empty line keeps its place and takes no room.
        if (!label || label->GetText().empty()) continue;
        y = PopupClip16(y + (i == 2 ? gapTwo.y : gap.y));
        label->SetPosition(PackGuiPosition({label->GetPosition().x, y}));
        y = PopupClip16(y + label->GetTextSize().y);
    }
    // The gap's x becomes the room between the last line and the buttons: text ending at 120,
    // gap.x 5 and bottom.y 50 give a height of 175, and PlaceBottomButtons then sets the buttons
    // at 125.
    SetBackgroundHeight(y + bottom.y + gap.x);
    PlaceBottomButtons();
    SetUpAnswerButtons();
    const CCountryTag& first = m_message.GetFirstTag();
    const CCountryTag& second = m_message.GetSecondTag();
    // With one valid tag both shields show it; with none neither is set.
    if (first.IsValid() || second.IsValid()) {
        SetLeftShield(first.IsValid() ? first : second);
        SetRightShield(second.IsValid() ? second : first);
    }
    Cascade();
    Raise();
}

// --- the battle popups -----------------------------------------------------------------

void CMessageDialog::AddBattleShields(const std::string& key, int16_t x) {
    CKT7DialogGui* window = GetWindow();
    CGui& gui = m_screen.GetGui();
    // Without a country database the count is 0, so every index is refused and no shield is made.
    const int32_t countries = HasCountryDatabase() ? GetCountryDatabase()->GetCount() : 0;
    int16_t offset = 0;
    for (const SMessageParameter& parameter : m_message.GetParameters().GetParameters()) {
        if (parameter.key != key) continue;
        // An index outside the country table makes no shield.
        const int32_t index = StringToInt(parameter.value);
        if (index < 0 || index >= countries) continue;
        CGuiButton* shield = gui.CreateGuiButton(kBattleShieldType);
        if (!shield) return;
        shield->Show();
        shield->SetValue(index);
        // The offset serves as both place and name: three valid OURFLAG entries from x 25 make
        // "OURFLAG0", "OURFLAG20" and "OURFLAG40" at 25, 45 and 65. It grows only after a shield
        // is made, so refused entries leave no hole.
        window->AddChild(key + std::to_string(offset), shield);
        shield->SetPosition(PackGuiPosition({PopupClip16(x + offset), 45}));
        offset = PopupClip16(offset + 20);
    }
}

void CMessageDialog::BuildBattlePopup(bool naval) {
    CKT7DialogGui* window = GetWindow();
    AttachSettingsOpener();
    const MessageParameterList& parameters = m_message.GetParameters();
    TextSubstitutionList line = GetText(MakeSourceLocation("messagehandler", 20), m_message.GetType()->GetName() + "_1");
    AddBattleShields("OURFLAG", 25);
    AddBattleShields("ENEMYFLAG", 255);
    BindMessageParameters(line, parameters);
    CListboxWidget* captured = nullptr;
    for (const SMessageParameter& parameter : parameters.GetParameters()) {
        // This key may come many times, and each value that is not empty becomes a row. The list
        // is looked up at the first such value and kept, so a report without captures never asks
        // for it.
        if (naval && parameter.key == "CAPTURE") {
            if (parameter.value.empty()) continue;
            if (!captured) captured = window->GetListbox("captured_ships");
            if (!captured) {
                NoteMissing("captured_ships");
                break;
            }
            auto* row = new CStandardlistboxItem(&m_screen.GetGui(), nullptr, kCaptureRowType);
            if (CFixedWindow* rowWindow = row->GetWindow())
                if (CInstantTextBox* text = rowWindow->GetInstantTextBox("text")) text->SetText(parameter.value);
            captured->AddRow(row, true);
            continue;
        }
        // The land fields serve both reports, the naval table only a naval one. A transport
        // parameter in a land report matches nothing and is ignored, as is any unknown key.
        const SBattleField* field = nullptr;
        for (const SBattleField& known : kLandBattleFields)
            if (parameter.key == known.key) field = &known;
        if (naval && !field)
            for (const SBattleField& known : kNavalBattleFields)
                if (parameter.key == known.key) field = &known;
        if (!field) continue;
        if (field->kind == SBattleField::ICON) {
            CIcon* icon = window->GetIcon(field->element);
            if (!icon) {
                NoteMissing(field->element);
                continue;
            }
            // The layer is one above the value: 0 shows layer 1 and 4 shows layer 5.
            icon->SetLayer(StringToInt(parameter.value) + 1);
        } else if (field->kind == SBattleField::OPTIONAL_LABEL) {
            if (CTextLabel* label = window->GetTextLabel(field->element)) ShowPopupText(*label, parameter.value);
        } else if (CTextLabel* label = NeedLabel(field->element)) {
            ShowPopupText(*label, parameter.value);
        }
    }
    if (CTextLabel* label = NeedLabel("Line1")) ShowPopupText(*label, MessageDialogText(line));
    CGui& gui = m_screen.GetGui();
    const SGuiPoint bottom = gui.GetTemplatePosition(kPopupBottomButtonPos);
    const SGuiPoint gap = gui.GetTemplatePosition(kPopupTextlineDist);
    SetBackgroundHeight(bottom.y + gap.x);
    PlaceBottomButtons();
    SetUpAnswerButtons();
    Cascade();
    Raise();
}

// --- the new-colony popup ----------------------------------------------------------------

void CMessageDialog::BuildNewColonyPopup() {
    CKT7DialogGui* window = GetWindow();
    // Only the background opens the settings here, not the buttons. This popup also skips the
    // height, cascade and raise steps of the others.
    if (CPictureButton* background = window->GetBackground()) Listen(background, &m_settingsOpener);
    Listen(window->GetButton("GotoButton"), &m_firstAnswer);
    CButton* send = window->GetButton("NewColSendButton");
    Listen(send, &m_secondAnswer);
    m_nameBox = window->GetEditBox("Title");
    if (m_nameBox) {
        // The destructor takes this observer off by itself, because Listen's list holds only
        // buttons.
        m_nameBox->AddObserver(&m_nameObserver);
        m_screen.GetGui().SetFocus(m_nameBox);
    } else {
        NoteMissing("Title");
    }
    // The province facts and the resource icon are looked for in this inner window; without it
    // they are skipped, while the labels set through setLabel are still filled.
    CFixedWindow* info = window->GetSubWindow("infoWidow");
    const auto setLabel = [this, window](const char* name, const std::string& value) {
        if (CTextLabel* label = window->GetTextLabel(name)) ShowPopupText(*label, value);
    };
    for (const SMessageParameter& parameter : m_message.GetParameters().GetParameters()) {
        const std::string& key = parameter.key;
        if (key == "COST") {
            setLabel("Cost_Text_Value", parameter.value);
        } else if (key == "TIME") {
            setLabel("Days_Text_Value", parameter.value);
        } else if (key == "CHANCE") {
            setLabel("Chance_Text_Value", parameter.value);
        } else if (key == "PROVINCE_ID") {
            // An id outside the map's provinces sets none.
            const int32_t id = StringToInt(parameter.value);
            const CMap* map = GetMap();
            // The count itself is out of range: with a count of 10, ids 1 to 9 are accepted.
            // CommitColonyName renames the province kept here.
            m_colonyProvince = map && id >= 1 && id < map->GetProvinceCount() ? GetProvince(id) : nullptr;
        } else if (key == "TITLE") {
            if (m_nameBox) m_nameBox->SetText(parameter.value);
        } else if (key == "FAILED") {
            setLabel("failed", parameter.value);
        } else if (key == "RESOURCE_ICON") {
            if (CIcon* icon = info ? info->GetIcon("resource_icon") : nullptr)
                icon->SetLayer(StringToInt(parameter.value));
        } else if (info && std::find_if(std::begin(kColonyFacts), std::end(kColonyFacts), [&key](const char* fact) {
                               return key == fact;
                           }) != std::end(kColonyFacts)) {
            if (CTextLabel* label = info->GetTextLabel(PopupLowerCase(key))) ShowPopupText(*label, parameter.value);
        }
    }
    // Decided after the loop, since the province id may come anywhere among the parameters. The
    // button ends up enabled only if the local player has a valid tag and a country that can send
    // a colonist there; with no province found it keeps the state it had.
    if (send && m_colonyProvince) {
        send->Enable();
        const CCountryTag player = m_screen.GetPlayerTag();
        const CCountry* country = player.IsValid() ? GetCountry(player) : nullptr;
        if (!country || !country->CanSendColonist(m_colonyProvince->GetId())) send->Disable();
    }
}
