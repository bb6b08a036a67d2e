/*
 * Loads the policy definitions and turns a slider position into modifier values. Each definition
 * registers its two on-action lists while it is constructed and then reads its block into those
 * lists, its lock flags and three modifiers. A CPolicy only points to its definition, so the
 * definition must outlive it; moving the slider combines the step modifier with that of one side.
 */
#include "rules/Policy.h"

#include <algorithm>
#include <utility>

#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "rules/RulesObjects.h"
#include "script/OnAction.h"
#include "system/Log.h"

namespace {

// The database takes ownership and the plain pointer it returns is what the definition keeps, so
// the definition never frees its lists.
COnActionList* RegisterActions(const std::string& name) {
    return GetOnActionDatabase().Add(std::make_unique<COnActionList>(name));
}

}  // namespace

// Members are initialised in the order they are declared: the token is taken from name before the
// move empties it, and both list names are built from m_name, which is ready by then.
CPolicyDefinition::CPolicyDefinition(std::string name, int32_t index)
    : m_tokenId(::GetTokenId(name)),
      m_index(index),
      m_name(std::move(name)),
      m_leftActions(RegisterActions("on_" + m_name + "_left")),
      m_rightActions(RegisterActions("on_" + m_name + "_right")) {}

CPolicyDefinition::~CPolicyDefinition() = default;

void CPolicyDefinition::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_LEFT_SPECIFIC: m_left.Read(reader); return;
        case KW_RIGHT_SPECIFIC: m_right.Read(reader); return;
        case KW_ON_LEFT: m_leftActions->ReadEntries(reader); return;
        case KW_ON_RIGHT: m_rightActions->ReadEntries(reader); return;
        case KW_RIGHT_LOCKED: m_rightLocked = ReadYesFlag(reader); return;
        case KW_LEFT_LOCKED: m_leftLocked = ReadYesFlag(reader); return;
        // Whatever is not a key of the policy itself goes to the step modifier, which is how
        // values written directly in the block become step values.
        default: m_step.ReadToken(reader, keyId); return;
    }
}

std::string CPolicyDefinition::GetDisplayName() const { return LocaliseKey(m_name); }
std::string CPolicyDefinition::GetLeftName() const { return LocaliseKey(m_name + "_left"); }
std::string CPolicyDefinition::GetRightName() const { return LocaliseKey(m_name + "_right"); }

void CPolicy::SetPosition(int32_t position) {
    const int32_t clamped = std::clamp(position, -5, 5);
    // The values follow from the definition and the position alone, and
    // nothing else writes them: the position they were built for again
    // leaves them as they are (the country's monthly rebuild asks so of
    // every policy).
    if (m_built && clamped == m_position) return;
    m_position = clamped;
    m_built = true;
    Clear();
    CModifier values(m_definition->GetStepModifier());
    // The sign is kept, so a position on the left reverses the step values, and position 0 scales
    // them to nothing.
    values.Scale(FixedFromInt(m_position));
    if (m_position < 0) {
        CModifier side(m_definition->GetLeftModifier());
        // The distance is made positive, so side values keep the sign they have in the file. At
        // -3, a step value of 0.100 and a left value of 0.200 give -0.300 + 0.600 = 0.300.
        side.Scale(FixedFromInt(-m_position));
        values.Add(side);
    } else if (m_position >= 1) {
        CModifier side(m_definition->GetRightModifier());
        side.Scale(FixedFromInt(m_position));
        values.Add(side);
    }
    CopyValues(values);
}

std::string CPolicy::GetDisplayName() const { return m_definition->GetDisplayName(); }

CDatabase<CPolicyDefinition>& GetPolicyDatabase() { return CSingletonOwner<CDatabase<CPolicyDefinition>>::Get(); }

void DestroyPolicyDatabase() { CSingletonOwner<CDatabase<CPolicyDefinition>>::Destroy(); }

void LoadPolicyDatabase(CReader& reader) {
    CDatabase<CPolicyDefinition>& database = GetPolicyDatabase();
    database.Clear();
    int32_t index = 0;
    ForEachNamedBlock(reader, "policies", [&](const std::string& name) {
        // The definition is constructed before its block is read, so both on-action lists exist
        // even when the block has neither on_left nor on_right.
        CPolicyDefinition* definition = database.Add(std::make_unique<CPolicyDefinition>(name, index++));
        definition->Read(reader);
    });
    for (const CPolicyDefinition* definition : database.GetEntries()) {
        LogLine(LOG_SETUP, "policies", 132) << "Policy #" << definition->GetIndex() << " tag = " << definition->GetName()
                                            << " name = " << definition->GetDisplayName() << "\n";
    }
}
