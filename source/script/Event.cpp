/*
 * Reads events and their options from script blocks and runs them. Each ReadToken sorts the keys
 * of its block: scalars go into members, sub-blocks into objects made in the constructor, and
 * whatever an option does not know goes to its action block. At run time the calls are passed on:
 * triggers to the condition tree, chances to the mean time, actions and tooltips through the
 * option to its CEffect. The caller's scope is handed down by reference, so one action sees what
 * an earlier one changed.
 */
#include "script/Event.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "script/Condition.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "script/MeanTimeToHappen.h"
#include "system/Log.h"

namespace {

// A yes/no value: true only for the keyword yes; a block where the value
// belongs is passed over whole.
bool ReadEventYesNo(CReader& reader) {
    // Anything but the keyword gives false and overwrites an earlier yes: `major = yes` followed
    // by `major = { }` leaves false, whereas a text key given a block keeps its earlier text.
    const CToken& value = reader.GetValueToken();
    if (value.GetType() == TOKEN_OPEN_BRACE) {
        reader.SkipBlock();
        return false;
    }
    return value.GetType() == KW_YES;
}

// A text key; a block where it belongs is passed over and leaves the key.
void ReadEventTextKey(CReader& reader, std::string& out) {
    const CToken& value = reader.GetValueToken();
    if (value.GetType() == TOKEN_OPEN_BRACE) {
        LogLine(LOG_ERROR, "eventmanager", 190) << "A block where the text key " << reader.GetKeyToken().GetView()
                                                << " belongs in " << reader.GetName() << " line " << reader.GetLine()
                                                << " passed over\n";
        reader.SkipBlock();
        return;
    }
    out = value.GetString();
}

// A block key given a plain value: nothing to read.
bool EventValueIsBlock(CReader& reader) {
    // Only a test: on true the reader still stands at the opening brace, and the caller must go on
    // to Read the block. On false nothing needs skipping, since the plain value is already held as
    // the value token.
    if (reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) return true;
    LogLine(LOG_ERROR, "eventmanager", 191) << "A value where the block " << reader.GetKeyToken().GetView()
                                            << " belongs in " << reader.GetName() << " line " << reader.GetLine()
                                            << " passed over\n";
    return false;
}

}  // namespace

// --- an option ---------------------------------------------------------------------------------

CEventOption::CEventOption() : m_aiChance(std::make_unique<CAIMTTHChance>()), m_actions(std::make_unique<CEffect>()) {}

// Defined here because the header only declares CAIMTTHChance and CEffect, and unique_ptr needs
// the full types to delete them.
CEventOption::~CEventOption() = default;

// The action block gets single keys through ReadToken, not Read, because the braces around them
// belong to the option. The immediate block is a CEventOption too, so it is read by the same
// rules.
void CEventOption::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: ReadEventTextKey(reader, m_name); return;
        case KW_AI_CHANCE:
            if (EventValueIsBlock(reader)) m_aiChance->Read(reader);
            return;
        default: m_actions->ReadToken(reader, keyId); return;
    }
}

// The option number becomes the seed offset. GetEffectText passes the same one, so option 2 is
// described and run with offset 2.
void CEventOption::Execute(CEventScope& scope, int32_t option) const { m_actions->ExecuteEffect(scope, option); }

float CEventOption::GetAIChance(CEventScope& scope) const { return m_aiChance->GetValue(scope); }

std::string CEventOption::GetEffectText(CEventScope& scope, int32_t option) const {
    return m_actions->EffectBlockText(scope, 0, "", option);
}

// --- an event ----------------------------------------------------------------------------------

CEvent::CEvent()
    : m_trigger(std::make_unique<CAndTrigger>()),
      m_immediate(std::make_unique<CEventOption>()),
      m_meanTime(std::make_unique<CMeanTimeToHappen>()) {}

CEvent::CEvent(int32_t number) : CEvent() { SetId(CId(kEventIdType, number)); }

CEvent::~CEvent() = default;

void CEvent::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_ID: {
            const CToken& value = reader.GetValueToken();
            if (value.GetType() == TOKEN_OPEN_BRACE) {
                reader.SkipBlock();
                return;
            }
            // Set as soon as the key is met. An unknown key standing before id is therefore logged
            // with the number the event had until then.
            SetId(CId(kEventIdType, value.GetInt()));
            return;
        }
        case KW_TRIGGER:
            if (EventValueIsBlock(reader)) m_trigger->Read(reader);
            return;
        case KW_MEAN_TIME_TO_HAPPEN:
            if (EventValueIsBlock(reader)) m_meanTime->Read(reader);
            return;
        case KW_OPTION:
            // The option is appended before it is read, so its number is its place in the file:
            // the third option block is number 2, even if it is empty.
            if (EventValueIsBlock(reader)) AddOption().Read(reader);
            return;
        case KW_IMMEDIATE:
            if (EventValueIsBlock(reader)) m_immediate->Read(reader);
            return;
        case KW_TITLE: ReadEventTextKey(reader, m_title); return;
        case KW_DESC: ReadEventTextKey(reader, m_desc); return;
        case KW_IS_TRIGGERED_ONLY: m_triggeredOnly = ReadEventYesNo(reader); return;
        case KW_MAJOR: m_major = ReadEventYesNo(reader); return;
        default:
            // Passed over whole, so the next key is read in step.
            LogLine(LOG_ERROR, "eventmanager", 192) << "Unknown key " << reader.GetKeyToken().GetView() << " in event #"
                                                    << GetId().GetNumber() << " in " << reader.GetName() << " line "
                                                    << reader.GetLine() << " passed over\n";
            reader.SkipBlock();
            return;
    }
}

// The reference stays good when more options are added, because the vector holds pointers and
// growing it does not move the options.
CEventOption& CEvent::AddOption() {
    m_options.push_back(std::make_unique<CEventOption>());
    return *m_options.back();
}

bool CEvent::IsTriggerTrue(CEventScope& scope) const { return m_trigger->Evaluate(scope); }

std::string CEvent::GetTriggerText(CEventScope& scope) const {
    return m_trigger ? m_trigger->ConditionTreeText(scope, false, 0) : std::string();
}

float CEvent::GetFireProbability(CEventScope& scope, int32_t days) const {
    return m_meanTime->FireProbability(scope, days);
}

void CEvent::ExecuteImmediate(CEventScope& scope) const { m_immediate->Execute(scope, 0); }

void CEvent::ExecuteOption(CEventScope& scope, int32_t option) const {
    if (option < 0) {
        m_immediate->Execute(scope, 0);
        return;
    }
    // Negative numbers must be gone by here: -1 is below the count and would become a huge index
    // in the cast.
    if (option < GetOptionCount()) m_options[static_cast<size_t>(option)]->Execute(scope, option);
}

std::string CEvent::GetOptionText(CEventScope& scope, int32_t option) const {
    // Offset 0 matches the one ExecuteOption uses for the immediate block.
    if (option < 0) return m_immediate->GetEffectText(scope, 0);
    if (option < GetOptionCount()) return m_options[static_cast<size_t>(option)]->GetEffectText(scope, option);
    return std::string();
}
