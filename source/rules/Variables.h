#pragma once
// Named fixed-point variables of a country or a province. Scripts set, change
// and test them; the owner writes the non-zero ones into save games under
// "variables". Names are matched without regard to case; a record keeps the
// spelling it was first made with.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "core/Ternary.h"
#include "data/Persistent.h"

struct CVariable {
    std::string m_name;
    CFixedPoint m_value;
};

class CVariables : public CTernary<CVariable>, public CPersistent {
public:
    CVariables() = default;
    ~CVariables() override;

    // The variable takes the value; a missing variable is made with it. A
    // name that would not read back from a save is refused with a log line.
    void SetVariable(const std::string& name, CFixedPoint value);
    // The value; a missing variable reads as 0 and no record is made.
    CFixedPoint GetVariable(const std::string& name) const;
    // Makes a record and adds it to the tree; null (nothing made) for a name
    // that would not read back.
    CVariable* AddVariable(const std::string& name, CFixedPoint value);

    // name=1.500 (raw thousandths in the binary form) for every variable that
    // is not 0, in the tree's order.
    void WriteMembers(CWriter& writer) const override;
    // Any key: a variable named by the key. The value is read exactly as
    // thousandths (decimals past the third are dropped); a value that is no
    // number is recorded by the reader and makes no variable.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::vector<std::unique_ptr<CVariable>> m_records;
};
