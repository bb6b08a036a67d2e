#pragma once
// The month's world market of trade goods: every good starts afresh, every
// owned province adds the supply of its own good and its demand for every
// good, every province adds the units it produces, and every good finishes
// with the factors that make its price for the month. The game state runs
// it on each monthly update and when the in-game screen is entered.
void UpdateTradeGoods();
