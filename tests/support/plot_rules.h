// The rules that every writer of the plot state keeps, checked alike by the GoogleTest suites, the
// hardening tests and the fuzz targets.
#pragma once

#include <string>
#include <vector>

// Each rule that plotState, the journal and the scene GL holds break, by its wording; empty when
// all hold. Read after the first size: the layout's numbers exist from then on.
std::vector<std::string> BrokenPlotRules();

// The scene's share, as the GL the test program links sees it: the vertices, the text placement
// and the projection finite. Defined beside the recording GL and the fuzz targets' checking GL.
void AddBrokenSceneRules(std::vector<std::string>& broken);
