// The fields of an export kept beside each observation (Uncertainty, HQuncertainty, Band, Observer
// Code, Validation Flag: fields 3, 4, 5, 6 and 14), split at commas that no quote holds, and read
// alike whatever pieces the line channel cuts a long line into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/band_column.h"
#include "data/export_fields.h"
#include "support/test_files.h"

namespace {

struct Kept {
    std::string uncertainty, hq, band, observer, flag;
    int32_t fields;  // the number of the last field read, up to 15
    bool operator==(const Kept& other) const {
        return uncertainty == other.uncertainty && hq == other.hq && band == other.band &&
               observer == other.observer && flag == other.flag && fields == other.fields;
    }
};

void PrintTo(const Kept& k, std::ostream* out) {
    *out << "[" << k.uncertainty << "|" << k.hq << "|" << k.band << "|" << k.observer << "|" << k.flag << "| "
         << k.fields << " fields]";
}

std::string TextOf(const KeptFieldText& field) { return field.overlong ? "<overlong>" : std::string(field.View()); }

Kept KeptOf(const ExportFieldScan& scan) {
    return Kept{TextOf(scan.uncertainty()), TextOf(scan.hqUncertainty()), TextOf(scan.band()), TextOf(scan.observer()),
                TextOf(scan.validationFlag()), scan.field};
}

Kept ScanPieces(const std::vector<std::string>& pieces) {
    ExportFieldScan scan;
    for (const std::string& piece : pieces) ScanExportFields(scan, piece);
    return KeptOf(scan);
}

TEST(ExportFields, KeepsFieldsThreeToSixAndFourteen) {
    struct Case {
        const char* line;
        Kept expected;
    };
    const Case cases[] = {
        {"2459945.8226,2.284,0.007,,B,CTOA,,SAO 112958,SAO 113186,PEP,|SCOPE=9.25IN|,1,1.25,Z,-2.858,-0.626,,ALF ORI\n",
         {"0.007", "", "B", "CTOA", "Z", 15}},
        {"2438364.6,9.20,,,Vis.,AC,,,,,,No,,G,,,,SS Cyg,,STD,\n", {"", "", "Vis.", "AC", "G", 15}},
        // A quoted comment holds commas: they separate nothing, and the quotes stay in the text.
        {"2455411,0.4,None,0.1,\"V\",\"A,B\",,1,,\"a, b, \"\"c\"\", d\",x,,,T,,\n", {"None", "0.1", "\"V\"", "\"A,B\"", "T", 15}},
        // A line that ends in field 14 or before has what it has.
        {"2456527.5,11.5,0.01,,V,OBS,,,,,,,,D\n", {"0.01", "", "V", "OBS", "D", 14}},
        {"2456527.5,11.5,,,V\n", {"", "", "V", "", "", 5}},
        {"2456527.5 11.5 0.01 x B obs\n", {"", "", "", "", "", 1}},
        {"", {"", "", "", "", "", 1}},
        // A field longer than what is kept is no text at all.
        {"1,2,3,4,5,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456,7\n", {"3", "4", "5", "<overlong>", "", 7}},
        {"1,2,3,4,5,ABCDEFGHIJKLMNOPQRSTUVWXYZ012345,7\n", {"3", "4", "5", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "", 7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanPieces({c.line}), c.expected) << c.line;
        // The band column is the fifth field by the same rule.
        bool found = false;
        const std::string_view band = BandColumn(c.line, found);
        EXPECT_EQ(found, c.expected.fields >= BandField) << c.line;
        if (found && c.expected.band != "<overlong>") {
            EXPECT_EQ(band, c.expected.band) << c.line;
        }
    }
}

// Every cut of a line into two pieces, and into pieces of 256 characters as the line channel hands
// a long line over, reads the same fields as the whole line: the longest lines of the real exports,
// and one whose quoted comment holds commas across the cut.
TEST(ExportFields, PiecesOfALineReadAsTheWholeLine) {
    std::vector<std::string> lines;
    for (const std::string& line : SplitFixtureLines("alfOri_2010-2026.csv")) {
        if (line.size() > 300) lines.push_back(line);
    }
    ASSERT_GT(lines.size(), 100u);
    lines.resize(20);
    lines.push_back("2455411,0.4,0.05,,Vis.,ABC,,1,,\"" + std::string(300, ',') + "\",,,,T,,,,S\n");
    for (const std::string& line : lines) {
        const Kept whole = ScanPieces({line});
        for (std::size_t cut = 0; cut <= line.size(); ++cut) {
            ASSERT_EQ(ScanPieces({line.substr(0, cut), line.substr(cut)}), whole) << "cut at " << cut << ": " << line;
        }
        std::vector<std::string> reads;
        for (std::size_t at = 0; at < line.size(); at += 256) reads.push_back(line.substr(at, 256));
        EXPECT_EQ(ScanPieces(reads), whole) << line;
    }
    EXPECT_EQ(ScanPieces({lines.back()}).flag, "T");
}

}  // namespace
