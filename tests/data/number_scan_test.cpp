// ScanNumber must store what sscanf "%lf" stores, bit for bit, and scan exactly when "%lf" scans.
// The reference is the platform's own sscanf, so on Windows it is the C runtime of that program.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/number_scan.h"
#include "support/test_files.h"

namespace {

uint64_t Bits(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Fields where the Windows C runtime's "%lf" and the reader differ in the last bit (see below).
int windowsRoundingDifferences = 0;

// Compares one field; returns false (after reporting) when ScanNumber and "%lf" disagree.
bool AgreesWithSscanf(const std::string& field) {
    double expected = 0, got = 0;
    bool expectedScans = std::sscanf(field.c_str(), "%lf", &expected) == 1;
    bool scans = ScanNumber(field.data(), field.data() + field.size(), got);
    if (scans == expectedScans && (!scans || Bits(got) == Bits(expected))) return true;
#ifdef _WIN32
    // mingw-w64's "%lf" is not correctly rounded: for some decimals of nine or more digits it is
    // one unit in the last place off. The reader stores the correctly rounded value, as glibc's
    // "%lf" and mingw's own strtod do, so that all three programs hold the same numbers.
    double correctlyRounded = std::strtod(field.c_str(), nullptr);
    uint64_t distance = Bits(got) > Bits(expected) ? Bits(got) - Bits(expected) : Bits(expected) - Bits(got);
    if (scans == expectedScans && Bits(got) == Bits(correctlyRounded) && distance == 1) {
        ++windowsRoundingDifferences;
        return true;
    }
#endif
    ADD_FAILURE() << "field '" << field << "': %lf " << (expectedScans ? "scans " : "fails ")
                  << testing::PrintToString(expected) << ", ScanNumber " << (scans ? "scans " : "fails ")
                  << testing::PrintToString(got);
    return false;
}

TEST(ScanNumber, AgreesWithSscanfOnEveryFormAFieldCanHold) {
    const char* fields[] = {
        "12.5", "+12.5", "-12.5", "12.5:", "12.5<", "<12.5", "12.5\n", "\n", "", "12", "12.", ".5", ".", "-", "+",
        "+-1", "1e5", "1E+05", "1e-5", "1.25e1", "1e", "1e+", "1E-", "12e3x", "12ex", "1e5e", "1.5.2", "00012",
        "-0", "+0", "0", "-0.0", "1e400", "-1e400", "1e-400", "4.9e-324", "2.4703282292062327e-324",
        "2.2250738585072011e-308", "2.2250738585072012e-308", "9007199254740993", "9007199254740992.5",
        "0.1000000000000000055511151231257827", "1.7976931348623157e308", "1.7976931348623159e308",
        "123456789012345678901234567890", "0.000000000000000000000000000000000000000000001234", "inf", "-inf",
        "Infinity", "nan", "NaN", "nan(1)", "0x1p3", "0x1.8p1", "0x", "0X10", "0xg", " 12.5", "\r12.5", "\t1",
        "None", "Vis.", "JD", "Magnitude", "2455411", "56527.12345", "-0.626", "1,36", "1:2", "9.6V", "12.5e+3:",
        "3.14159265358979323846264338327950288419716939937510", "1e0000000000000000000000001", "1e-99999999999",
    };
    for (const char* field : fields) AgreesWithSscanf(field);
}

// Random decimals of the shapes exports hold and of many others: 1 to 25 digits, a point anywhere
// or nowhere, signs, exponents, and a stray character after.
TEST(ScanNumber, AgreesWithSscanfOnGeneratedDecimals) {
    windowsRoundingDifferences = 0;
    std::mt19937_64 random(20130821);
    const char tails[] = {'\0', ':', '<', 'V', '\n', 'e', '.', 'x'};
    int failures = 0;
    for (int k = 0; k < 200000 && failures < 10; ++k) {
        std::string field;
        uint64_t r = random();
        if (r % 5 == 0) field += (r % 2 ? '-' : '+');
        int digits = 1 + static_cast<int>(random() % 25);
        int point = static_cast<int>(random() % (digits + 2));
        for (int d = 0; d < digits; ++d) {
            if (d == point) field += '.';
            field += static_cast<char>('0' + random() % 10);
        }
        if (random() % 4 == 0) {
            field += (random() % 2 ? 'e' : 'E');
            if (random() % 2) field += (random() % 2 ? '-' : '+');
            field += std::to_string(random() % 330);
        }
        char tail = tails[random() % sizeof tails];
        if (tail != '\0') field += tail;
        if (!AgreesWithSscanf(field)) ++failures;
    }
    // Doubles written back with 17 significant digits and with fewer: the text of every double.
    for (int k = 0; k < 50000 && failures < 10; ++k) {
        uint64_t bits = random();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        char text[40];
        std::snprintf(text, sizeof text, "%.*g", 1 + static_cast<int>(random() % 17), v);
        if (!AgreesWithSscanf(text)) ++failures;
    }
    std::printf("fields where the C runtime's %%lf is not correctly rounded: %d\n", windowsRoundingDifferences);
}

// Every time and magnitude field of the four real exports, as the loader takes them.
TEST(ScanNumber, AgreesWithSscanfOnEveryFieldOfTheRealExports) {
    windowsRoundingDifferences = 0;
    int compared = 0;
    for (const char* name : {"TUMi_1995-2017.csv", "alfOri_2010-2026.csv", "alfOri_2023.csv",
                             "SSCyg_1963-1981_headerless.csv"}) {
        std::string text = ReadWholeFile(std::string(LUMICURVE_FIXTURES) + "/" + name);
        ASSERT_FALSE(text.empty()) << name;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            std::size_t firstComma = line.find(',');
            if (firstComma == std::string::npos) continue;
            std::size_t secondComma = line.find(',', firstComma + 1);
            std::string time = line.substr(2 < firstComma ? 2 : firstComma, firstComma - (2 < firstComma ? 2 : firstComma));
            std::string magnitude = line.substr(firstComma + 1, secondComma - firstComma - 1);
            if (!magnitude.empty() && magnitude[0] == '<') magnitude.erase(0, 1);
            if (!AgreesWithSscanf(time) || !AgreesWithSscanf(magnitude) || !AgreesWithSscanf(line.substr(0, firstComma))) {
                return;
            }
            compared += 3;
        }
    }
    EXPECT_GT(compared, 3 * 86000);
    EXPECT_EQ(windowsRoundingDifferences, 0) << "every real value is read exactly as the platform's %lf reads it";
}

}  // namespace
