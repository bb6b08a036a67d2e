#pragma once
// Natives rising against those who settle or cross their land: the
// province's natives become an army of the natives' country (NAT), its
// army and regiments numbered by the rebel counter.
#include <cstdint>

class CArmy;
class CProvince;

// The natives of the province take up arms: an army of native size × factor
// / 10 strength (at least 0.100), in regiments of at most 1.000 of the
// native type's unit, stands in the province, which keeps no natives. With
// notify the player controlling the province is told. Nothing without the
// natives' country or a native type whose unit is a real unit type; the
// army raised otherwise.
CArmy* RaiseNativeUprising(CProvince& province, bool notify, int32_t factor);

// The month's check of every owned province that holds natives: one draw of
// the game stream each, against the natives' hostileness and ferocity.
void CheckNativeUprisings();

// The draw's bound for a province with natives: (hostileness - 4, halved
// when positive) + ferocity, squared when positive.
int32_t GetNativeUprisingThreshold(int32_t hostileness, int32_t ferocity);
// The army's strength in thousandths for a native size in thousandths.
int32_t GetNativeUprisingStrength(int32_t nativeSize, int32_t factor);
