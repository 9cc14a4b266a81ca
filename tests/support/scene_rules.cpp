// The scene's share of the plot rules, read from the recording GL.
#include <array>
#include <cmath>

#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "support/gl_recorder.h"
#include "support/plot_rules.h"

namespace {

bool FiniteVertices(const std::vector<glrec::Primitive>& primitives) {
    for (const glrec::Primitive& p : primitives)
        for (const std::array<float, 2>& v : p.vertices)
            if (!std::isfinite(v[0]) || !std::isfinite(v[1])) return false;
    return true;
}

bool FiniteTextPlacement(const glrec::ListRecord& record) {
    for (const glrec::TextCall& t : record.texts)
        if (!std::isfinite(t.translate[0]) || !std::isfinite(t.translate[1]) || !std::isfinite(t.scale[0]) ||
            !std::isfinite(t.scale[1]))
            return false;
    return true;
}

}  // namespace

void AddBrokenSceneRules(std::vector<std::string>& broken) {
    // Glyph vertices are the text's placement applied to the font's own finite strokes.
    if (!FiniteVertices(glrec::List(SceneList).primitives)) broken.emplace_back("scene vertices finite");
    if (!FiniteTextPlacement(glrec::List(SceneList))) broken.emplace_back("scene text placement finite");
    if (!FiniteVertices(glrec::Immediate().primitives)) broken.emplace_back("overlay vertices finite");
    for (double side : glrec::Current().ortho)
        if (!std::isfinite(side)) {
            broken.emplace_back("glOrtho finite");
            break;
        }
}
