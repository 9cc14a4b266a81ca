// The Band column of a line of a comma-separated export: the viewer's loader and lumicurve-prepare
// both take it from here, so that prepare splits an export exactly as the viewer selects a band.
#pragma once

#include <string_view>

// The text of the fifth comma-separated field of `line`, which ends at its first "\n" (the line
// channel has already dropped the CR of a CRLF end), fields split as data/export_fields.h says. A
// line with fewer than five fields has no band: `found` is then false. In a real export the
// fields before the band are a Julian Date and numbers, never quoted, so honouring quotes changes
// no band of a real file.
std::string_view BandColumn(std::string_view line, bool& found);

// The visual band's code in an export, and the Band field that older exports write for it.
constexpr std::string_view VisualBandCode = "Vis.";
constexpr std::string_view OldVisualBandField = "Visual";

// Whether a Band field holds `band` (a code as the exports write it): the same text, or "Visual"
// for "Vis.".
bool BandFieldIs(std::string_view field, std::string_view band);

// The line without its "\n" or "\r\n" end, as the line channel reads a file's line.
std::string_view WithoutLineEnd(std::string_view line);
// The Band column of a line as a file's bytes hold it, its "\n" or "\r\n" end included: what the
// loader finds in that line.
std::string_view FileLineBandColumn(std::string_view line, bool& found);
