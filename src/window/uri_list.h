// The files of a drop as the X11 drag-and-drop protocol hands them over: a text/uri-list.
#pragma once

#include <string>

// The path of the first URI of a text/uri-list (one URI a line, lines ending in CR LF, lines
// beginning with '#' comments) when it names a local file: "file:///home/me/My%20Data/SS_Cyg_2",
// "file://localhost/..." and "file://HOST/..." with `hostName` as HOST give "/home/me/My
// Data/SS_Cyg_2", each escape decoded to its byte. Empty when the first URI names none: another
// scheme, another host, a bad escape or an escaped NUL.
std::string FirstLocalFile(const std::string& uriList, const std::string& hostName);
