#pragma once
// One row of the outliner: a category's rows are of this kind, owned by
// their category and deleted through it.
class COutLinerMember {
public:
    COutLinerMember() = default;
    virtual ~COutLinerMember() = default;
    COutLinerMember(const COutLinerMember&) = delete;
    COutLinerMember& operator=(const COutLinerMember&) = delete;
};
