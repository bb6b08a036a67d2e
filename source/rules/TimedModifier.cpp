/*
 * Ties a static modifier to a date and saves it by name, looking the name up again when it is
 * read. Both factory functions give null for an unknown name: CreateTimedModifier before it builds
 * anything, ReadTimedModifier after the block has been read.
 */
#include "rules/TimedModifier.h"

#include <string>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "rules/StaticModifiers.h"
#include "system/Log.h"

void CTimedModifier::WriteMembers(CWriter& writer) const {
    if (!m_modifier) return;
    writer.WriteString(KW_MODIFIER, m_modifier->GetName());
    writer.WriteDate(KW_DATE, m_date);
}

void CTimedModifier::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_DATE:
            reader.ReadDate(m_date);
            break;
        case KW_MODIFIER: {
            std::string name;
            reader.ReadString(name);
            // An unknown name leaves the pointer null, which IsValid reports later. Reading
            // carries on, so a date after the bad name is still consumed.
            m_modifier = GetStaticModifierDatabase()->Find(name);
            if (!m_modifier) {
                LogLine(LOG_ERROR, "timedmodifier", 27) << "unknown timed modifier '" << name << "' in file "
                                                        << reader.GetFileName() << ": dropped\n";
            }
            break;
        }
        default:
            // Without this, entries inside an unknown block could be taken for this modifier's own
            // keys.
            reader.SkipBlock();
            break;
    }
}

std::unique_ptr<CTimedModifier> CreateTimedModifier(const std::string& name, const CKT7Date& date,
                                                    const std::string& context) {
    const CStaticModifier* modifier = GetStaticModifierDatabase()->Find(name);
    if (!modifier) {
        LogLine(LOG_ERROR, "timedmodifier", 45) << "unknown timed modifier '" << name << "' in " << context
                                                << ": dropped\n";
        return nullptr;
    }
    return std::make_unique<CTimedModifier>(modifier, date);
}

std::unique_ptr<CTimedModifier> ReadTimedModifier(CReader& reader) {
    auto timed = std::make_unique<CTimedModifier>();
    // The whole block is read before validity is tested, so a dropped modifier does not leave the
    // reader in the middle of it.
    reader.ReadObject(*timed);
    // The unknown name was logged while the block was read.
    if (!timed->IsValid()) return nullptr;
    return timed;
}
