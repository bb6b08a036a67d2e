/*
 * Reads the message types with their display switches, builds messages from a type, parameters,
 * tags and a place, and passes them to the presenter. Types must be read before messages are made,
 * because a name that is not found gives the shared null type. Showing a message also logs its
 * text, but only while the handler is enabled and has a presenter. A message can carry a callback,
 * such as the two here that move the map view to its place or send a colonist there.
 */
#include "country/MessageHandler.h"

#include <utility>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "core/SingletonOwner.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "commands/ConstructionCommands.h"
#include "ingame/KT7Idler.h"
#include "map/GraphicalMap.h"
#include "map/Province.h"
#include "session/Session.h"
#include "text/Localisation.h"
#include "rules/DataFolders.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "system/System.h"
#include "text/TextFormat.h"

// --- types ----------------------------------------------------------------------

CMessageType::CMessageType(std::string name) : m_name(std::move(name)) {}

void CMessageType::WriteMembers(CWriter& writer) const {
    writer.WriteBool(KW_LOG, m_log);
    writer.WriteBool(KW_ONMAP, m_onMap);
    writer.WriteBool(KW_POPUP, m_popup);
    writer.WriteBool(KW_IDLE, m_idle);
    writer.WriteBool(KW_OPTION, m_option);
    writer.WriteBool(KW_PAUSEPOPUP, m_pausePopup);
}

void CMessageType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_LOG: m_log = ReadYesFlag(reader); return;
        case KW_ONMAP: m_onMap = ReadYesFlag(reader); return;
        case KW_POPUP: m_popup = ReadYesFlag(reader); return;
        case KW_IDLE: m_idle = ReadYesFlag(reader); return;
        case KW_OPTION: m_option = ReadYesFlag(reader); return;
        case KW_PAUSEPOPUP: m_pausePopup = ReadYesFlag(reader); return;
        // Any other key is left to the base class.
        default: CPersistent::ReadToken(reader, keyId); return;
    }
}

// Created on first use and never deleted, so a message can keep the pointer until the process
// ends.
CNullMessageType* GetNullMessageType() {
    static CNullMessageType* const nullType = new CNullMessageType;
    return nullType;
}

// --- parameters and messages --------------------------------------------------------

int32_t MessageParameterList::Append(const SMessageParameter& parameter) {
    // The count before the append is the new parameter's index: the first one returns 0.
    const int32_t before = GetCount();
    m_parameters.push_back(parameter);
    return before;
}

std::string LocaliseMessageKey(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("messagehandler", 60), key), GetSettings().GetTextVariantKey());
}

void BindMessageParameters(TextSubstitutionList& text, const MessageParameterList& parameters) {
    const CTextDatabase* database = GetTextDatabase();
    for (const SMessageParameter& parameter : parameters.GetParameters()) {
        // A value that is also a text key is replaced by that key's text, which may hold
        // placeholders of its own and so goes in as a list. With asTyped set, the value is
        // inserted unchanged even if such a key exists.
        if (!parameter.asTyped && database->HasKey(parameter.value))
            text.AddList(parameter.key, ::GetText(MakeSourceLocation("messagehandler", 70), parameter.value));
        else
            text.AddString(parameter.key, parameter.value);
    }
}

namespace {

// The capital of a tag's country when the tag names one.
CProvince* CapitalOf(const CCountryTag& tag) {
    // Checked before the lookup, so an invalid tag never reaches the country table.
    if (!tag.IsValid()) return nullptr;
    const CCountry* country = GetCountry(tag);
    return country ? country->GetCapitalProvince() : nullptr;
}

}  // namespace

CMessage::CMessage(const CMessageType* type, const MessageParameterList& parameters, const CCountryTag& firstTag,
                   CProvince* province, const CCountryTag& secondTag, std::string text, const CId& objectId,
                   int32_t extra)
    : m_type(type ? type : GetNullMessageType()),
      m_parameters(parameters),
      m_firstTag(firstTag),
      m_secondTag(secondTag),
      m_province(province),
      m_text(std::move(text)),
      m_objectId(objectId),
      m_extra(extra) {
    // Without a given province the message takes a capital. The second tag counts only when the
    // first is invalid: a valid first tag whose country has no capital leaves the place null.
    if (!m_province) m_province = firstTag.IsValid() ? CapitalOf(firstTag) : CapitalOf(secondTag);
}

std::unique_ptr<CMessage> CMessage::Clone() const { return std::make_unique<CMessage>(*this); }

// Overridden so that the copy keeps its callback; copying as a plain CMessage would lose it.
std::unique_ptr<CMessage> CFunctionMessage::Clone() const { return std::make_unique<CFunctionMessage>(*this); }

// The callback gets 1 when the option was chosen and 0 otherwise, and its result is passed on.
// Without a callback the result is false.
bool CFunctionMessage::Activate() { return m_callback ? m_callback(*this, IsOptionChosen() ? 1 : 0) : false; }

// Looks the capital up again when the message has no place, since a country may have gained one
// after the message was made. The tags are tried in the constructor's order.
CProvince* FindMessagePlace(const CMessage& message) {
    if (CProvince* province = message.GetProvince()) return province;
    if (message.GetFirstTag().IsValid()) return CapitalOf(message.GetFirstTag());
    return CapitalOf(message.GetSecondTag());
}

namespace {

CKT7Idler* MessageAnswerScreen() {
    const CGameState* game = GetGameState();
    // Null without a game, so callers must test the screen before using it.
    return game ? game->GetCurrentScreen() : nullptr;
}

}  // namespace

// The answer makes no difference here, and the result is true even when there is no place or
// screen to move to.
bool GotoMessageProvince(const CMessage& message, int32_t) {
    const CProvince* province = FindMessagePlace(message);
    if (CKT7Idler* screen = MessageAnswerScreen(); screen && province) screen->CentreOnProvince(*province);
    return true;
}

bool GotoOrColonizeMessageProvince(const CMessage& message, int32_t answer) {
    CProvince* province = FindMessagePlace(message);
    CKT7Idler* screen = MessageAnswerScreen();
    if (!province || !screen) return true;
    // A nonzero answer means the option was chosen: send a colonist instead of going to the
    // province.
    if (answer != 0) {
        const CCountryTag tag = screen->GetPlayerTag();
        const CCountry* country = tag.IsValid() ? GetCountry(tag) : nullptr;
        // The colonist is sent as a command through the session, and nothing in the game is
        // changed directly here. If the country cannot send one or there is no session, nothing is
        // posted, yet the result is still false.
        if (country && country->CanSendColonist(province->GetId()))
            if (CSession* session = screen->GetSession())
                session->PostCommand(std::make_unique<CSendColonistCommand>(tag, province->GetId()));
        return false;
    }
    // A province that is already selected keeps the selection as it is; otherwise it replaces
    // whatever was selected.
    if (!province->IsSelected()) {
        screen->ClearSelection();
        screen->SelectObject(*province);
    }
    screen->CentreOnProvince(*province);
    return true;
}

std::string CMessage::GetLogText() const {
    // The log line has its own text key: a type named X uses X_LOG. The current game date is put
    // in front.
    TextSubstitutionList text = ::GetText(MakeSourceLocation("messagevalue", 95), m_type->GetName() + "_LOG");
    BindMessageParameters(text, m_parameters);
    return GetCurrentGameDate().ToDisplayString() + " " + FormatText(text, GetSettings().GetTextVariantKey());
}

// --- the handler ---------------------------------------------------------------------

CMessageHandler::CMessageHandler() = default;

CMessageHandler::~CMessageHandler() = default;

CMessageType* CMessageHandler::Find(const std::string& name) const {
    // The hash only narrows the search; the names are compared as well because different names can
    // share a hash.
    CMessageType* const* found =
        m_table.Find(HashString(name), [&name](const CMessageType* type) { return type->GetName() == name; });
    return found ? *found : nullptr;
}

void CMessageHandler::ReadMessageTypes(CReader& reader) {
    while (!reader.AtEndOfFile()) {
        // Taken before the entry is read, so that an error in this one entry can be told from
        // earlier ones.
        const size_t errors = reader.GetErrorCount();
        if (!reader.NextToken()) {
            LogLine(LOG_ERROR, "messagehandler", 121) << "Failed to read message types\n";
            return;
        }
        auto type = std::make_unique<CMessageType>(reader.GetKeyToken().GetString());
        type->Read(reader);
        // A faulty entry ends the whole reading. It is dropped itself, while the types added
        // before it stay.
        if (reader.GetErrorCount() != errors) {
            LogLine(LOG_ERROR, "messagehandler", 121) << "Failed to read message types\n";
            return;
        }
        // The first of a name wins: the custom file is read first.
        if (Find(type->GetName())) continue;
        // The table and the list hold plain pointers, and m_owned keeps the objects alive. Moving
        // the unique_ptr afterwards does not move the object, so both pointers stay valid.
        m_table.Add(HashString(type->GetName()), type.get());
        m_types.push_back(type.get());
        m_owned.push_back(std::move(type));
    }
}

void CMessageHandler::WriteCustomMessageTypes(const std::string& path) const {
    try {
        // The types at the first level, their switches one level deeper.
        CWriter writer(path, false, false, 1);
        // Written in the order the types were first read.
        for (const CMessageType* type : m_types) writer.WriteNamedObject(type->GetName(), *type);
    } catch (const CException& e) {
        // A failed write is logged and goes no further, so the caller is not told.
        LogLine(LOG_ERROR, "messagehandler", 145) << "Could not write " << path << ": " << e.GetDescription() << "\n";
    }
}

int32_t CMessageHandler::NextPopupIndex() {
    // Runs from 0 up to and including kMaxPopupIndex, then starts again at 0.
    if (++m_popupIndex > kMaxPopupIndex) m_popupIndex = 0;
    return m_popupIndex;
}

std::string CMessageHandler::GetSettingTitle(const CMessageType& type) const {
    return LocaliseMessageKey(type.GetName() + "_SETUP");
}

void CMessageHandler::ShowMessage(const CMessage& message) {
    // A message that is not presented is not logged either.
    if (!m_presenter || !m_enabled) return;
    m_presenter->Present(message);
    LogLine(LOG_GAME, "messagehandler", 163) << message.GetLogText() << "\n";
}

void CMessageHandler::ShowMessage(const CMessage& message, FMessageCallback callback) {
    // An empty callback falls back to the plain message, so no function message is made without
    // something to call.
    if (!callback) {
        ShowMessage(message);
        return;
    }
    // This message is a temporary that ends with the statement: a presenter that needs it longer
    // has to keep a Clone.
    ShowMessage(CFunctionMessage(message, std::move(callback)));
}

void CMessageHandler::ShowMapText(const CProvince& province, const std::string& text) const {
    // A little above the province's object, as the other floating texts.
    static constexpr float kMapTextHeight = 3.0f;
    // Without a graphical map the text is simply not shown.
    if (CGraphicalMap* map = GetGraphicalMap()) map->ShowProvinceText(province, kMapTextType, text, kMapTextHeight);
}

CMessageHandler* GetMessageHandler() { return &CSingletonOwner<CMessageHandler>::Get(); }

// Deletes the types the handler owns, so pointers from FindMessageType must not be used
// afterwards, except the null type.
void DestroyMessageHandler() { CSingletonOwner<CMessageHandler>::Destroy(); }

const CMessageType* FindMessageType(const std::string& name) {
    if (const CMessageType* type = GetMessageHandler()->Find(name)) return type;
    LogLine(LOG_ERROR, "messagehandler", 174) << "Failed to find message type: " << name << "\n";
    // Callers get a usable type even for an unknown name, so the result is never null.
    return GetNullMessageType();
}

void ShowMessage(const CMessage& message) { GetMessageHandler()->ShowMessage(message); }
