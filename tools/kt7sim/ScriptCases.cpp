/*
 * Runs a script file of test cases and writes each one's outcome as text. The reader loop builds a
 * fresh case object for every "case" block, fills it through the key handler and writes it before
 * reading the next, so no case sees another's scope or conditions. Unknown entries are logged and
 * skipped, and the rest of the file still runs.
 */
#include "kt7sim/ScriptCases.h"

#include <fstream>
#include <memory>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "kt7sim/ScriptEffectCases.h"
#include "script/Condition.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "system/Log.h"

namespace {

// One case: a name, the scope it runs in and the conditions.
class CSimulationScriptCase : public CPersistent {
public:
    // Keys may come in any order, since nothing is evaluated until the whole block is read. A
    // second effect block replaces the first.
    void ReadToken(CReader& reader, int32_t keyId) override {
        switch (keyId) {
            case KW_NAME: reader.ReadString(m_name); return;
            case KW_SCOPE: reader.ReadObject(m_scope); return;
            case KW_TRIGGER: reader.ReadObject(m_trigger); return;
            case KW_EFFECT:
                m_effect = std::make_unique<CEffect>();
                reader.ReadObject(*m_effect);
                return;
            default:
                LogLine(LOG_ERROR, "scriptcases", 1) << "unknown key '" << reader.GetKeyToken().GetString()
                                                     << "' in a script case of " << reader.GetFileName() << "\n";
                // The unknown key's value must be consumed too, or its contents would be taken for
                // keys of this case.
                reader.SkipBlock();
        }
    }

    // Both passes work on their own copy of the scope, and the effect part is handed the member
    // itself. A case named a whose conditions hold gives "case a = yes", then the condition tree.
    void Write(std::ostream& out) const {
        // Reading the seed does not reseed: each pass starts the scope's
        // draws afresh, so the tree explains what the result saw.
        CEventScope evaluated(m_scope);
        evaluated.SetThisScope(nullptr);
        evaluated.Reseed();
        const bool holds = m_trigger.Evaluate(evaluated);
        CEventScope described(m_scope);
        described.SetThisScope(nullptr);
        described.Reseed();
        out << "case " << m_name << " = " << (holds ? "yes" : "no") << "\n"
            << m_trigger.ConditionTreeText(described, false, 0);
        // Written whether or not the trigger holds.
        if (m_effect) WriteScriptEffectCase(*m_effect, m_scope, out);
    }

private:
    std::string m_name;
    CEventScope m_scope;
    CAndTrigger m_trigger;
    std::unique_ptr<CEffect> m_effect;  // an effect case's actions (none: a condition case)
};

}  // namespace

// False means the key is not one of these two, and files is left unchanged.
bool ReadSimulationScriptArgument(const std::string& key, const std::string& value, SSimulationScriptFiles& files) {
    if (key == "--script") {
        files.script = value;
        return true;
    }
    if (key == "--out") {
        files.out = value;
        return true;
    }
    return false;
}

void WriteSimulationScriptCases(CReader& reader, std::ostream& out) {
    while (!reader.AtEndOfFile()) {
        // A failed read does not end the loop; only the end of the file does.
        if (!reader.NextToken()) continue;
        if (reader.GetKeyToken().GetString() != "case") {
            LogLine(LOG_ERROR, "scriptcases", 2) << "not a case: '" << reader.GetKeyToken().GetString() << "' in "
                                                 << reader.GetFileName() << "\n";
            reader.SkipBlock();
            continue;
        }
        CSimulationScriptCase scriptCase;
        reader.ReadObject(scriptCase);
        scriptCase.Write(out);
    }
}

bool RunSimulationScriptCases(const SSimulationScriptFiles& files, std::string& error) {
    // The script is tested before the output is opened, because opening the output empties an
    // existing file: a mistyped script path leaves earlier results in place.
    if (!std::ifstream(files.script, std::ios::binary)) {
        error = "cannot read " + files.script;
        return false;
    }
    std::ofstream out(files.out, std::ios::binary);
    if (!out) {
        error = "cannot write " + files.out;
        return false;
    }
    CReader reader(std::make_unique<CTextLexer>(files.script), files.script);
    WriteSimulationScriptCases(reader, out);
    // Only file trouble makes the run fail. Unknown keys and entries that are not cases go to the
    // log and still return true.
    if (!out.good()) error = "cannot write " + files.out;
    return out.good();
}
