/*
 * Keeps where and why a failure was raised, and builds the readable message only when Describe is
 * called.
 */
#include "core/Exception.h"

#include "core/Conversions.h"

CException::CException(int line, std::string file, std::string description)
    : m_line(line), m_file(std::move(file)), m_description(std::move(description)) {}

std::string CException::Describe() const {
    return "Exception in: " + m_file + ", line: " + IntToString(m_line) + ". Description: " + m_description;
}
