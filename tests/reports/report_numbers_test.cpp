#include "reports/report_numbers.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    double value;
    const char* expected;
};

TEST(ReportNumbers, OneDecimalRoundsDecimalHalvesAwayFromZero) {
    const NumberCase cases[] = {
        {0, "0.0"},
        {10, "10.0"},
        {9.5, "9.5"},
        {0.25, "0.3"},      // exactly half in binary
        {0.35, "0.4"},      // stored a hair below the half
        {0.15, "0.2"},      // likewise
        {2.45, "2.5"},      // likewise
        {0.1 + 0.2, "0.3"}, // the noise of a decimal sum
        {9.94, "9.9"},
        {9.96, "10.0"},
        {-0.25, "-0.3"},
        {-0.04, "0.0"},            // no negative zero
        {1234567.89, "1234567.9"}, // no digit grouping
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(reports::OneDecimalText(c.value).toStdString(), c.expected) << c.value;
}

TEST(ReportNumbers, TotalIsThePlainDecimalSumWithoutBinaryNoise) {
    // 9721.8 as a term adds it up, one score after another in binary: 1045 times 9.3 and one 3.3 gives
    // 9721.799999999992; 1092 times 8.9 and one 3 drifts further, to 9721.799999999801.
    const auto termTotal = [](double score, int times, double last) {
        double total = 0;
        for (int i = 0; i < times; ++i)
            total += score;
        return total + last;
    };
    ASSERT_NE(termTotal(9.3, 1045, 3.3), 9721.8) << "the sums must carry binary noise for the cases to mean anything";
    const NumberCase cases[] = {
        {termTotal(9.3, 1045, 3.3), "9721.8"},
        {termTotal(8.9, 1092, 3.0), "9721.8"},
        {7.25 + 0.5, "7.75"}, // rounded in form only, never in meaning
        {0.1 + 0.2, "0.3"},
        {40, "40"},
        {0, "0"},
        {-0.0, "0"},
        {12.25, "12.25"},
        {0.04 + 0.04 + 0.04 + 0.04, "0.16"},
        {617296995.25, "617296995.25"}, // every digit of a nine-digit total with two decimals
        {123456.789012345678, "123456.789012"},
        {1e15, "1000000000000000"},
        {1e20, "100000000000000000000"}, // never in exponent form
        {100000, "100000"},
        {0.0001, "0.0001"},
        {1e-7, "0.0000001"},
        {-3.5, "-3.5"},
        {1.0 / 3.0, "0.333333333333"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(reports::TotalText(c.value).toStdString(), c.expected) << c.value;
}

TEST(ReportNumbers, SumTextReadsNullAndGarbageAsZero) {
    EXPECT_EQ(reports::SumFromText(QString()), 0.0);
    EXPECT_EQ(reports::SumFromText(QStringLiteral("")), 0.0);
    EXPECT_EQ(reports::SumFromText(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(reports::SumFromText(QStringLiteral("9.5")), 9.5);
    // The shortest text of a double reads back as exactly that double.
    EXPECT_EQ(reports::SumFromText(QStringLiteral("0.30000000000000004")), 0.1 + 0.2);
}

} // namespace
