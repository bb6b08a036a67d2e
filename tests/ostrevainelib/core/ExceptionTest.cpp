/*
 * Checks the single text an exception builds from its line, file and description, and that the
 * exceptions of separate areas can be handled through their common base. The texts are compared
 * whole, so a change in wording, spacing or punctuation fails here. The TCP exception adds a
 * numeric code that is read separately and does not appear in the text.
 */
#include "core/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExceptionTest, DescribeIsOneLineWithFileLineAndDescription) {
    const CException e(120, "discfile", "Could not open file: a.txt");
    EXPECT_EQ(e.Describe(), "Exception in: discfile, line: 120. Description: Could not open file: a.txt");
    EXPECT_EQ(e.GetLine(), 120);
    EXPECT_EQ(e.GetFile(), "discfile");
    EXPECT_EQ(e.GetDescription(), "Could not open file: a.txt");
}

TEST(ExceptionTest, DescribeEdgeTexts) {
    // The rows show that empty parts leave their labels in place and that a line feed in the
    // description passes through unescaped. The lowest int is written as a subtraction because
    // 2147483648 alone does not fit an int.
    const struct {
        int line;
        const char* file;
        const char* description;
        const char* text;
    } cases[] = {
        {7, "clock", "", "Exception in: clock, line: 7. Description: "},
        {-1, "", "x", "Exception in: , line: -1. Description: x"},
        {0, "f", "two\nlines", "Exception in: f, line: 0. Description: two\nlines"},
        {-2147483647 - 1, "f", "min", "Exception in: f, line: -2147483648. Description: min"},
    };
    for (const auto& c : cases) EXPECT_EQ(CException(c.line, c.file, c.description).Describe(), c.text);
}

TEST(ExceptionTest, AreaExceptionsAreCaughtAsTheBase) {
    try {
        throw CFileException(5, "memfile", "Error reading datafile");
    } catch (const CException& e) {
        // Catching by reference keeps the thrown object whole, so its derived type can still be
        // found.
        EXPECT_NE(dynamic_cast<const CFileException*>(&e), nullptr);
        EXPECT_EQ(e.Describe(), "Exception in: memfile, line: 5. Description: Error reading datafile");
    }
    const CTcpException tcp(9, "tcp", "connect failed", 10061);
    EXPECT_EQ(tcp.GetCode(), 10061);
    EXPECT_EQ(tcp.Describe(), "Exception in: tcp, line: 9. Description: connect failed");
    EXPECT_EQ(CTcpException(1, "t", "d").GetCode(), 0);
}

}  // namespace
