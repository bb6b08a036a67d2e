#pragma once
// Messages: how game code tells the player what happened. A message has a
// type, named text parameters, up to two countries, a province, a free text
// and the id of one game object. Its type, found by name, says where a
// message of that type goes (the message log, a popup, a text on the map,
// a pause); the types are read at start-up from "messagetypes_custom.txt" of
// the working folder (when there is one) and "interface\messagetypes.txt":
//
//   TECH = { log = yes popup = no onmap = no idle = no option = no pausepopup = no }
//
// The handler owns the types. ShowMessage hands a message to the installed
// presenter (the in-game screen installs its own; tests a recording one) and
// writes its log line to the game log; without a presenter, or while the
// handler is disabled, a message is dropped without a trace.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/HashTable.h"
#include "data/ObjectId.h"
#include "data/Persistent.h"
#include "rules/CountryTag.h"

class CProvince;
class CReader;
class CWriter;

class CMessageType : public CPersistent {
public:
    // The popups the dispatcher can build; another value builds none.
    enum EPopupKind : int32_t {
        POPUP_DEFAULT = 0,
        POPUP_END_OF_LAND_COMBAT = 1,
        POPUP_END_OF_NAVAL_COMBAT = 2,
        POPUP_NEW_COLONY = 3
    };

    // log yes, every other switch no, popup kind 0.
    explicit CMessageType(std::string name);

    // log, onmap, popup, idle, option, pausepopup, each yes or no.
    void WriteMembers(CWriter& writer) const override;
    // The six switches (true only for yes); other keys as in every data file.
    void ReadToken(CReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    bool IsOnMap() const { return m_onMap; }
    bool IsLog() const { return m_log; }
    bool IsPopup() const { return m_popup; }
    bool IsIdle() const { return m_idle; }
    bool IsPausePopup() const { return m_pausePopup; }
    bool HasOption() const { return m_option; }
    void SetOnMap(bool on) { m_onMap = on; }
    void SetLog(bool on) { m_log = on; }
    void SetPopup(bool on) { m_popup = on; }
    void SetIdle(bool on) { m_idle = on; }
    void SetPausePopup(bool on) { m_pausePopup = on; }
    void SetOption(bool on) { m_option = on; }
    // Not in the file: senders set it right before they send, and it stays.
    int32_t GetPopupKind() const { return m_popupKind; }
    void SetPopupKind(int32_t kind) { m_popupKind = kind; }

private:
    bool m_onMap = false;
    bool m_log = true;
    bool m_popup = false;
    bool m_idle = false;
    bool m_pausePopup = false;
    std::string m_name;
    int32_t m_popupKind = POPUP_DEFAULT;
    bool m_option = false;
};

// "NULL_MESSAGE": the type of every name that finds none.
class CNullMessageType : public CMessageType {
public:
    CNullMessageType() : CMessageType("NULL_MESSAGE") {}
};

// A named value that fills a field of a message's texts: a name, a number
// written as text, or a text key that the reader looks up again.
// A value marked as typed (a chat line) is always shown as it stands.
struct SMessageParameter {
    std::string key;
    std::string value;
    bool asTyped = false;
};

// The parameters in the order the sender appended them; two may share a key.
class MessageParameterList {
public:
    // Appends a copy; returns the number of parameters held before.
    int32_t Append(const SMessageParameter& parameter);
    void Clear() { m_parameters.clear(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_parameters.size()); }
    const std::vector<SMessageParameter>& GetParameters() const { return m_parameters; }

private:
    std::vector<SMessageParameter> m_parameters;
};

// The localised text of a key, with no parameters filled in.
std::string LocaliseMessageKey(const std::string& key);

class TextSubstitutionList;
// Fills the fields of a message text (log line, popup, map text) from the
// parameters, in list order: a value the text database holds shows its
// localised text, any other value (a name, a number, a chat line) shows as
// it stands, "$" and all. Nothing is added to the database or logged.
void BindMessageParameters(TextSubstitutionList& text, const MessageParameterList& parameters);

class CMessage;
// What a message's owner does when the player answers its popup (answer 0
// the first button, 1 the second) or acts on its log entry: true keeps the
// popup open, false lets it close. It acts only by posting commands or by
// working the screen.
using FMessageCallback = std::function<bool(const CMessage& message, int32_t answer)>;

class CMessage {
public:
    // A copy of the parameters. Without a province, the capital of the first
    // tag when it is valid, else of the second when that is valid.
    CMessage(const CMessageType* type, const MessageParameterList& parameters, const CCountryTag& firstTag,
             CProvince* province, const CCountryTag& secondTag, std::string text = std::string(),
             const CId& objectId = CId(), int32_t extra = 0);
    CMessage(const CMessage&) = default;
    CMessage& operator=(const CMessage&) = default;
    virtual ~CMessage() = default;

    // A copy of every field.
    virtual std::unique_ptr<CMessage> Clone() const;
    // What acting on the message's log entry does; nothing here.
    virtual bool Activate() { return false; }
    // The owner's answer to the message; null: none.
    virtual const FMessageCallback* GetCallback() const { return nullptr; }

    const CMessageType* GetType() const { return m_type; }
    const MessageParameterList& GetParameters() const { return m_parameters; }
    const CCountryTag& GetFirstTag() const { return m_firstTag; }
    const CCountryTag& GetSecondTag() const { return m_secondTag; }
    CProvince* GetProvince() const { return m_province; }
    // The answer byte: which popup button the player chose (set: the second).
    bool IsOptionChosen() const { return m_optionChosen; }
    void SetOptionChosen(bool chosen) { m_optionChosen = chosen; }
    const std::string& GetText() const { return m_text; }
    const CId& GetObjectId() const { return m_objectId; }
    int32_t GetExtra() const { return m_extra; }

    // The game's date as shown, a blank and the text of "<type>_LOG" with
    // every parameter's value, looked up as a text key, in its field.
    std::string GetLogText() const;

private:
    const CMessageType* m_type;
    MessageParameterList m_parameters;
    CCountryTag m_firstTag;
    CCountryTag m_secondTag;
    CProvince* m_province;
    bool m_optionChosen = false;
    std::string m_text;
    CId m_objectId;
    int32_t m_extra;
};

// A message with its owner's answer: its popup's buttons and its log entry
// call it (the log entry with the answer the message holds).
class CFunctionMessage : public CMessage {
public:
    CFunctionMessage(const CMessage& message, FMessageCallback callback)
        : CMessage(message), m_callback(std::move(callback)) {}
    std::unique_ptr<CMessage> Clone() const override;
    // The callback's result; false without one.
    bool Activate() override;
    const FMessageCallback* GetCallback() const override { return m_callback ? &m_callback : nullptr; }

private:
    FMessageCallback m_callback;
};

// The standard answers senders hand their messages. Each finds the
// message's place as the map text does (its province, else the first valid
// tag's capital, else the second's) and works the current screen.
// Centres the map there; true.
bool GotoMessageProvince(const CMessage& message, int32_t answer);
// Answer 1: posts the local player's colonist for the place when one may be
// sent, and false; answer 0: selects the province and centres the map on
// it, and true. True when there is no place.
bool GotoOrColonizeMessageProvince(const CMessage& message, int32_t answer);
// The message's place (see above); null when none.
CProvince* FindMessagePlace(const CMessage& message);

// Where shown messages go: the in-game screen, or a recording stand-in.
class CMessagePresenter {
public:
    virtual ~CMessagePresenter() = default;
    virtual void Present(const CMessage& message) = 0;
};

// Keeps a copy of every message presented to it, and the owner's answer
// each came with.
class CRecordingMessagePresenter : public CMessagePresenter {
public:
    void Present(const CMessage& message) override {
        m_messages.push_back(message);
        const FMessageCallback* callback = message.GetCallback();
        m_callbacks.push_back(callback ? *callback : FMessageCallback());
    }
    const std::vector<CMessage>& GetMessages() const { return m_messages; }
    // In the order of the messages; empty for a message without one.
    const std::vector<FMessageCallback>& GetCallbacks() const { return m_callbacks; }
    void Clear() {
        m_messages.clear();
        m_callbacks.clear();
    }

private:
    std::vector<CMessage> m_messages;
    std::vector<FMessageCallback> m_callbacks;
};

class CMessageHandler {
public:
    // The most popups offset from one another before the cascade restarts.
    static constexpr int32_t kMaxPopupIndex = 10;

    CMessageHandler();
    ~CMessageHandler();
    CMessageHandler(const CMessageHandler&) = delete;
    CMessageHandler& operator=(const CMessageHandler&) = delete;

    // Adds the types of one file in order; a name already known keeps its
    // earlier type. A type block read with errors logs "Failed to read
    // message types" and ends the file there; the types before it stay.
    void ReadMessageTypes(CReader& reader);
    // The type of that exact name, or null.
    CMessageType* Find(const std::string& name) const;
    // The types in load order (the null type is not among them).
    const std::vector<CMessageType*>& GetMessageTypes() const { return m_types; }
    // Writes every type with all six switches to "messagetypes_custom.txt"
    // of the working folder (or the path given).
    void WriteCustomMessageTypes(const std::string& path = "messagetypes_custom.txt") const;

    // 1, 2, ... 10, then 0 again.
    int32_t NextPopupIndex();
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    bool IsEnabled() const { return m_enabled; }
    // The localised text of "<type>_SETUP".
    std::string GetSettingTitle(const CMessageType& type) const;

    // The presenter of shown messages (null: none); the caller keeps it
    // alive while it is installed.
    void SetPresenter(CMessagePresenter* presenter) { m_presenter = presenter; }
    CMessagePresenter* GetPresenter() const { return m_presenter; }
    // Hands the message to the presenter and writes its log text to the game
    // log; nothing at all without a presenter or while disabled.
    void ShowMessage(const CMessage& message);
    // A message with its owner's answer (a function message).
    void ShowMessage(const CMessage& message, FMessageCallback callback);

    // The 3D map's type of the texts that float over a message's place.
    static constexpr const char* kMapTextType = "MessageMapText";
    // Floats the text over the province on the graphical map (none: nothing).
    void ShowMapText(const CProvince& province, const std::string& text) const;

private:
    CHashTable<CMessageType*> m_table;
    std::vector<CMessageType*> m_types;
    std::vector<std::unique_ptr<CMessageType>> m_owned;
    int32_t m_popupIndex = 0;
    bool m_enabled = true;
    CMessagePresenter* m_presenter = nullptr;
};

// The handler, made empty on first use; destroyed at teardown.
CMessageHandler* GetMessageHandler();
void DestroyMessageHandler();

// The shared null type, made on first use.
CNullMessageType* GetNullMessageType();
// The type of that name; for an unknown name "Failed to find message type: "
// with the name on the Error channel, and the null type.
const CMessageType* FindMessageType(const std::string& name);
// GetMessageHandler()->ShowMessage(message).
void ShowMessage(const CMessage& message);

