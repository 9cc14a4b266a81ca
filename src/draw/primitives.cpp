// The drawing primitives. Inside the scene list a colour, width or stipple call that sets what the
// list has already set is left out: Mesa replays a display list in one batch per run of primitives
// that no state call separates, so each needless call costs a batch per paint. Only what the list
// itself set is known: the list may be called from any state, so its first primitive sets its own.
#include "draw/primitives.h"

#include "draw/font_palette.h"
#include "draw/gl.h"

int32_t journalLength = 0;
int32_t sceneJournalLength = 0;
PoolIndex journalBase = 0;
bool skipRepeatedStateCalls = true;

namespace {

constexpr int GridColour = 4;
constexpr float CrossArm = 40.0f;

struct StipplePattern {
    GLint factor;
    GLushort pattern;
};
// Indexed by stipple kind; kind 1 (solid) disables stippling and has no pattern.
constexpr StipplePattern StipplePatterns[5] = {{1, 0xFFFF}, {1, 0xFFFF}, {1, 0xCCCC}, {2, 0xF0F0}, {2, 0xFF00}};

// Indexed by size row 1 to 4.
constexpr float TextHeightTable[5] = {0.0f, 9.0f, 11.0f, 15.0f, 16.0f};
constexpr float TextWidthTable[5] = {0.0f, 7.0f, 9.0f, 12.0f, 14.0f};

// The state the scene list has set so far, while it is being compiled.
struct KnownState {
    bool colourKnown = false;
    float colour[3] = {0.0f, 0.0f, 0.0f};
    bool widthKnown = false;
    float width = 0.0f;
    bool stippleKnown = false;
    bool stippleEnabled = false;
    bool patternKnown = false;
    StipplePattern pattern = {0, 0};
};

KnownState known;
bool sceneListOpen = false;

// Outside the scene list every call is made: what is drawn there goes to the buffer at once, over
// whatever state the last paint left.
bool MaySkip() { return skipRepeatedStateCalls && sceneListOpen; }

void SetColour(const float rgb[3]) {
    if (MaySkip() && known.colourKnown && known.colour[0] == rgb[0] && known.colour[1] == rgb[1] &&
        known.colour[2] == rgb[2]) {
        return;
    }
    glColor3fv(rgb);
    known.colourKnown = true;
    for (int i = 0; i < 3; ++i) known.colour[i] = rgb[i];
}

void SetLineWidth(float width) {
    if (MaySkip() && known.widthKnown && known.width == width) return;
    glLineWidth(width);
    known.widthKnown = true;
    known.width = width;
}

void SetStippling(bool enabled) {
    if (MaySkip() && known.stippleKnown && known.stippleEnabled == enabled) return;
    if (enabled) {
        glEnable(GL_LINE_STIPPLE);
    } else {
        glDisable(GL_LINE_STIPPLE);
    }
    known.stippleKnown = true;
    known.stippleEnabled = enabled;
}

void SetStipplePattern(const StipplePattern& pattern) {
    if (MaySkip() && known.patternKnown && known.pattern.factor == pattern.factor &&
        known.pattern.pattern == pattern.pattern) {
        return;
    }
    glLineStipple(pattern.factor, pattern.pattern);
    known.patternKnown = true;
    known.pattern = pattern;
}

void AppendJournal(JournalCode code) {
    ++journalLength;
    PoolIndex unusedColumn = 0;
    journalBase = RequestArray(journalLength, PrimitiveJournal, unusedColumn);
    *PoolInt32(journalBase + journalLength - 1) = code;
}

void EmitVertices(const Vertex* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const GLfloat xy[2] = {points[i].x, points[i].y};
        glVertex2fv(xy);
    }
}

}  // namespace

void DrawPolyline(const Vertex* points, int32_t count, const DrawStyle& style) {
    if (style.stipple == 1) {
        SetStippling(false);
    } else {
        SetStipplePattern(StipplePatterns[style.stipple]);
        SetStippling(true);
    }
    const bool halfIntensity = style.lineWidth == 0;
    SetLineWidth(halfIntensity ? 1.0f : static_cast<float>(style.lineWidth));
    const float* entry = Palette[style.useGridColour == 1 ? GridColour : style.colour];
    const float factor = halfIntensity ? 0.5f : 1.0f;
    const float rgb[3] = {entry[0] * factor, entry[1] * factor, entry[2] * factor};
    SetColour(rgb);
    glBegin(GL_LINE_STRIP);
    EmitVertices(points, count);
    glEnd();
    AppendJournal(JournalLines);
}

void FillPolygon(const Vertex* points, int32_t count, const DrawStyle& style) {
    SetColour(Palette[style.colour]);
    glBegin(GL_POLYGON);
    EmitVertices(points, count);
    glEnd();
    AppendJournal(JournalLines);
}

void DrawCrosses(const Vertex* centres, int32_t count, const DrawStyle& style) {
    SetColour(Palette[style.colour]);
    SetStippling(false);
    glBegin(GL_LINES);
    for (int32_t i = 0; i < count; ++i) {
        const float x = centres[i].x;
        const float y = centres[i].y;
        glVertex2f(x - CrossArm, y);
        glVertex2f(x + CrossArm, y);
        glVertex2f(x, y - CrossArm);
        glVertex2f(x, y + CrossArm);
    }
    glEnd();
    AppendJournal(JournalCrosses);
}

void DrawText(const Vertex& anchor, int32_t length, const char* text, const DrawStyle& style, float aspect) {
    const int row = style.fontSize == 5 ? 3 : style.fontSize;
    const float h = TextHeightTable[row];
    const float w = TextWidthTable[row];
    const bool wideCell = h == 16.0f;
    const float a = wideCell ? 6.0f : 5.0f;
    const float b = wideCell ? 6.4f : 6.0f;
    const float k = style.fontSize == 5 ? 1.0f : 0.7f;

    GLuint listBase = 0;
    float originX = anchor.x - 2.0f * w;
    float originY = anchor.y - 2.0f * h;
    float scaleX = a * k;
    float scaleY = b * aspect * k;
    if (style.vertical != 0) {
        listBase = VerticalListOffset;
        originX = anchor.x + 0.8f * 2.0f * w;
        originY = anchor.y - 2.0f * h * aspect;
        scaleX = b * k;
        scaleY = a * aspect * 0.9f * k;
    }

    SetColour(Palette[style.colour]);
    glListBase(listBase);
    SetStippling(false);
    glPushMatrix();
    glTranslatef(originX, originY, 0.0f);
    glScalef(scaleX, scaleY, 1.0f);
    glCallLists(length, GL_BYTE, text);
    glPopMatrix();
    SetLineWidth(1.0f);
    AppendJournal(JournalText);
}

void OpenSceneList() {
    glDeleteLists(SceneList, 1);
    glNewList(SceneList, GL_COMPILE);
    journalLength = 0;
    sceneListOpen = true;
    known = KnownState{};
}

void CloseSceneList() {
    glEndList();
    sceneJournalLength = journalLength;
    sceneListOpen = false;
    known = KnownState{};
}
