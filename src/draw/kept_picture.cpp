/*
 * Reads the viewport's pixels back from GL into memory and can draw them again. A picture is
 * usable only while its generation, rectangle and viewport equal those it was kept under;
 * DrawKeptPicture does not check this, so KeptPictureFits must be asked first.
 */
#include "draw/kept_picture.h"

#include <new>
#include <vector>

#include "draw/gl.h"

namespace {

struct KeptPicture {
    bool valid = false;
    uint32_t generation = 0;
    UnitRect shown{};
    Viewport viewport{};
    std::vector<unsigned char> rgba;
};

KeptPicture kept;

}  // namespace

void KeepPicture(uint32_t generation, const UnitRect& shown, const Viewport& viewport) {
    // Cleared first, so that the early returns below leave no older picture that would still fit.
    kept.valid = false;
    if (viewport.width <= 0 || viewport.height <= 0) return;
    // Widened before multiplying, so the product is not formed in int; 800 by 600 takes 1,920,000
    // bytes.
    const std::size_t bytes = static_cast<std::size_t>(viewport.width) * static_cast<std::size_t>(viewport.height) * 4;
    try {
        kept.rgba.resize(bytes);
    } catch (const std::bad_alloc&) {
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport.x, viewport.y, viewport.width, viewport.height, GL_RGBA, GL_UNSIGNED_BYTE, kept.rgba.data());
    // A GL error still pending from an earlier call also leaves the picture invalid.
    kept.valid = glGetError() == GL_NO_ERROR;
    kept.generation = generation;
    kept.shown = shown;
    kept.viewport = viewport;
}

bool KeptPictureFits(uint32_t generation, const UnitRect& shown, const Viewport& viewport) {
    return kept.valid && kept.generation == generation && kept.shown == shown && kept.viewport == viewport;
}

// The raster position under identity matrices at (-1, -1) is the viewport's corner exactly.
void DrawKeptPicture() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2f(-1.0f, -1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(kept.viewport.width, kept.viewport.height, GL_RGBA, GL_UNSIGNED_BYTE, kept.rgba.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// The buffer stays allocated for the next picture.
void ForgetKeptPicture() { kept.valid = false; }

std::size_t KeptPictureBytes() { return kept.rgba.capacity(); }

void ResetKeptPictureForTests() { kept = KeptPicture{}; }
