#pragma once
// Base of every exception the program throws itself: where it was raised and why.
#include <string>

class CException {
public:
    CException(int line, std::string file, std::string description);
    virtual ~CException() = default;

    // "Exception in: <file>, line: <line>. Description: <description>"
    virtual std::string Describe() const;

    int GetLine() const { return m_line; }
    const std::string& GetFile() const { return m_file; }
    const std::string& GetDescription() const { return m_description; }

private:
    int m_line;
    std::string m_file;
    std::string m_description;
};

// The areas' exceptions add nothing but their name.
#define KT7_DECLARE_EXCEPTION(Name)                                          \
    class Name : public CException {                                         \
    public:                                                                  \
        using CException::CException;                                        \
    }

KT7_DECLARE_EXCEPTION(CFileException);
KT7_DECLARE_EXCEPTION(CChoiceException);
KT7_DECLARE_EXCEPTION(CSoundException);
KT7_DECLARE_EXCEPTION(CDatabaseException);
KT7_DECLARE_EXCEPTION(CClockException);
KT7_DECLARE_EXCEPTION(CThreadException);

// TCP failures carry one further value (the socket error).
class CTcpException : public CException {
public:
    CTcpException(int line, std::string file, std::string description, int code = 0)
        : CException(line, std::move(file), std::move(description)), m_code(code) {}
    int GetCode() const { return m_code; }

private:
    int m_code;
};
