#pragma once
// The leaf conditions on the scope country's standing towards others: its
// unions and marriages, whether it is a subject or a lesser union partner,
// its overlord, its wars, and its strategy's rivals and threats. Registered
// with the factory by RegisterRelationLeaves (through RegisterScriptKeywords).

void RegisterRelationLeaves();
