#pragma once
// kt7sim's script cases: after the set-up, condition blocks are evaluated
// on the running game and each result is written with its condition tree,
// so the conditions can be checked against a real world from a file:
//   case = {
//       name = capital_rich
//       scope = { country = "ABC" seed = 3 }
//       trigger = { capital_scope = { base_tax = 5 } }
//   }
// The output holds, per case in file order, "case NAME = yes" (or no) and
// then the trigger's condition tree text. Entries that are no case, and keys
// a case does not know, are logged and passed over with their whole value.
#include <ostream>
#include <string>

class CReader;

struct SSimulationScriptFiles {
    std::string script;  // the cases (empty: none)
    std::string out;     // where the results go
};

// Takes "--script FILE" and "--out FILE"; false when the key is neither.
bool ReadSimulationScriptArgument(const std::string& key, const std::string& value, SSimulationScriptFiles& files);

// Reads every case of the reader and writes its result and tree to `out`.
void WriteSimulationScriptCases(CReader& reader, std::ostream& out);

// Reads the script file and writes the results file (both named as given).
// False, with the reason in `error`, when either cannot be opened.
bool RunSimulationScriptCases(const SSimulationScriptFiles& files, std::string& error);
