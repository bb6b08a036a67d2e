/*
 * Fills the database of conditional modifiers from script text and answers whether one of them
 * applies to a country. The loader takes the file one key at a time; each key becomes a modifier
 * that reads its own block, handing the trigger part to its condition and the rest to its base
 * class. The test evaluates that condition later, in a scope built for the country on the spot.
 */
#include "rules/TriggeredModifiers.h"

#include <memory>

#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "rules/RulesObjects.h"
#include "script/EventScope.h"
#include "system/Log.h"

void CTriggeredModifier::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_TRIGGER) {
        m_condition.Read(reader);
        return;
    }
    CStaticModifier::ReadToken(reader, keyId);
}

bool CTriggeredModifier::IsActiveFor(const CCountryTag& country) const {
    CEventScope scope(0);
    scope.SetCountry(country);
    // A modifier without a trigger block has an empty AND here, which holds, so it is active for
    // every country.
    return m_condition.Evaluate(scope);
}

CTriggeredModifierDatabase* GetTriggeredModifierDatabase() {
    return &CSingletonOwner<CTriggeredModifierDatabase>::Get();
}

void DestroyTriggeredModifierDatabase() { CSingletonOwner<CTriggeredModifierDatabase>::Destroy(); }

void LoadTriggeredModifiers(CReader& reader) {
    CTriggeredModifierDatabase& database = *GetTriggeredModifierDatabase();
    database.Clear();
    // Each modifier logs the errors of its own block; the loader logs those
    // between the modifiers (an entry without "=" would else vanish unseen).
    size_t logged = reader.GetErrorCount();
    while (!reader.AtEndOfFile()) {
        if (!reader.NextToken()) continue;
        LogReaderErrors(reader, logged, "triggeredmodifier", 40);
        CTriggeredModifier* modifier =
            database.Add(std::make_unique<CTriggeredModifier>(reader.GetKeyToken().GetText()));
        modifier->Read(reader);
        // Marks the block's own errors as already reported; otherwise the next call would log them
        // a second time.
        logged = reader.GetErrorCount();
    }
    // Catches stray entries after the last modifier, which no further pass of the loop would
    // report.
    LogReaderErrors(reader, logged, "triggeredmodifier", 40);
    int32_t number = 0;
    for (const CTriggeredModifier* modifier : database.GetEntries()) {
        LogLine(LOG_SETUP, "triggeredmodifier", 61) << "TriggeredModifier #" << number << " tag = "
                                                    << modifier->GetName() << " name = " << modifier->GetDisplayName()
                                                    << "\n";
        ++number;
    }
}

void LoadTriggeredModifierFile() {
    LoadCommonRulesFile("triggered_modifiers.txt", [](CReader& reader) { LoadTriggeredModifiers(reader); });
}
