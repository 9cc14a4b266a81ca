// The Band column of a line of a comma-separated export: the viewer's loader and lumicurve-prepare
// both take it from here, so that prepare splits an export exactly as the viewer selects a band.
#pragma once

#include <string_view>

// The text of the fifth comma-separated field of `line`, which ends at its first "\n" (the line
// channel has already dropped the CR of a CRLF end). Commas inside a quoted field do not separate
// (a doubled quote inside quotes stands for one quote character). A line with fewer than five
// fields has no band: `found` is then false. In a real export the fields before the band are a
// Julian Date and numbers, never quoted, so honouring quotes changes no band of a real file.
std::string_view BandColumn(std::string_view line, bool& found);

// The line without its "\n" or "\r\n" end, as the line channel reads a file's line.
std::string_view WithoutLineEnd(std::string_view line);
// The Band column of a line as a file's bytes hold it, its "\n" or "\r\n" end included: what the
// loader finds in that line.
std::string_view FileLineBandColumn(std::string_view line, bool& found);
