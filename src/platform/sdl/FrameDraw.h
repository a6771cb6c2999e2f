#pragma once
// The drawing calls of one frame, recorded while the tree is walked and sent to SDL at its end, so
// the frame is seen whole before a pixel is blended:
//  - what an opaque copy or fill over the whole canvas hides is not drawn at all;
//  - what lies under the last call over the whole canvas that lets it show through (the dimmer
//    behind a dialog) is drawn once into a layer of its own, the backdrop, as soon as two frames in
//    a row drew the very same calls there (the frame that opens a dialog over an unchanged screen
//    is such a frame); the frames after copy that layer instead of blending the
//    screens under the dialog again, until one of those calls changes (a label's text, a picture,
//    a move, a tint, a clip). The software renderer spends most of a dialog's frame on the screens
//    under it; with the backdrop it spends one copy.
//  - for an output that keeps what it was last sent (a window between presents: `setRetained`),
//    the whole frame is kept in a texture the canvas's size as well, drawn again only where its
//    calls differ from the last frame's and sent as one opaque copy; a frame whose calls are all
//    the last one's sends nothing. The browser composites the page in software and reads the
//    canvas back every time it was drawn to, waiting for the GL to finish everything the frame
//    drew: at a phone's density, a still screen blending full-screen pictures over each other cost
//    its main thread 50-60 ms a frame that way.
// A texture is known by a serial that the renderer gives it when made (`tagTexture`), not by its
// address: a label drawn with new text gets a new texture, perhaps at the old one's address, and a
// new serial. A copy of an untagged texture is never taken for the same call twice.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/sdl/DrawLog.h"
#include "platform/sdl/Region.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/TextureUpload.h"

namespace plat::sdl {

// Gives `tex` a serial of its own; `opaque`: every pixel of it has full alpha.
void tagTexture(SDL_Texture* tex, bool opaque);

class FrameDraw {
public:
    explicit FrameDraw(SDL_Renderer* renderer) { attach(renderer); }
    // The renderer of one made before it (FrameDraw(nullptr)), before its first frame.
    void attach(SDL_Renderer* renderer);

    // A new frame: nothing recorded, no clip.
    void begin();
    // Clips the calls that follow to `clip`, in logical pixels (nullopt: the whole canvas).
    void setClip(const std::optional<SDL_Rect>& clip) { clip_ = clip; }
    // A copy of `tex` with the blend mode and colour and alpha modulation it has now.
    void copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, double angle, const SDL_FPoint* centre,
              SDL_RendererFlip flip);
    // `dst` blended with `c`.
    void fill(const SDL_FRect& dst, SDL_Color c);
    void shape(std::vector<SDL_Vertex>&& v, SDL_BlendMode mode);

    // The output keeps what was last sent to it until the next frame is sent (see the top); finish()
    // then clears the output itself before it sends anything.
    void setRetained(bool on);
    // What the output shows was lost (the window was exposed): the next frame is sent.
    void invalidate() { shown_ = false; }

    // Sends the frame to the renderer; `log`, when given, receives the calls sent to the output, the
    // backdrop's or the kept frame's copy included. False when nothing was sent (retained: the
    // output shows this frame already), so there is nothing to present.
    bool finish(std::vector<DrawCall>* log);
    // Work between frames, so that the first frame of a dialog draws no more than the frames after
    // it: makes the flat texture of the dimmer over the whole canvas and those wantFlat asked for,
    // and draws the last frame into the backdrop when it was drawn twice alike (a dialog opening
    // over it now finds it there).
    // Must come before anything between frames destroys a texture; it checks that nothing has.
    // False when there is nothing to do, or when the next step would make a texture the canvas's
    // size and `mayMakeTexture` is false (the longest step there is: it waits for the start of the
    // work between two frames).
    bool makeAhead(bool mayMakeTexture = true);
    // A translucent fill that a screen not shown yet will draw over `dst` (logical pixels) in `c`:
    // when large, the flat texture sendFill copies for it is made between frames (see makeAhead),
    // not in the frame that opens the screen; one made already is kept as used.
    void wantFlat(const SDL_FRect& dst, SDL_Color c);
    // The output pixels the next step of makeAhead draws when it draws a band of the layer ahead
    // (each call's rect within the band, and the band itself); 0 when its next step is another.
    double nextAheadPixels() const;
    // Lets go of the backdrop (the renderer is about to go).
    void clear();

    // Whether the last frame copied the backdrop instead of drawing what is under it, and how
    // many calls it sent to the renderer.
    bool backdropCopied() const { return backdropCopied_; }
    size_t callsSent() const { return callsSent_; }
    // Retained: the output pixels of the kept frame that the last frame drew again (0: none).
    uint64_t pixelsRedrawn() const { return pixelsRedrawn_; }

private:
    struct Recorded {
        DrawCall call;
        std::optional<SDL_Rect> clip;
        uint64_t serial = 0;  // Copy: the texture's serial (0: untagged)
        bool opaque = false;  // Copy: the texture has full alpha everywhere
        // Copy of a layer: the serial the layer had before its last change, and where that change
        // drew (a copy of that serial differs from this one only there).
        uint64_t grewFrom = 0;
        Region grewIn;
    };
    static bool same(const Recorded& a, const Recorded& b);
    static bool overCanvas(const Recorded& r);
    static bool hides(const Recorded& r);
    // Whether the first `count` calls of `a` are b[first, first + count), one for one.
    static bool alike(const std::vector<Recorded>& a, const std::vector<Recorded>& b, size_t first, size_t count);
    // Where drawing calls[first, end) differs from drawing `before`, in logical pixels (empty: the
    // same), each rect grown to take in whole every call not drawn exactly when clipped that it
    // touches; null when more than `maxCalls` calls differ.
    std::optional<Region> damage(const std::vector<Recorded>& calls, size_t first, size_t end,
                                   const std::vector<Recorded>& before, size_t maxCalls) const;
    // Draws calls[first, end) into `tex` (w x h pixels for the canvas) again within each rect of
    // `within`, or whole when null. False when the texture cannot be drawn into.
    bool repaint(SDL_Texture* tex, int w, int h, const std::vector<Recorded>& calls, size_t first, size_t end,
                 const std::optional<Region>& within);
    // Retained: sends `backdrop` (when given) and calls_[from, end) by way of the kept frame.
    bool sendRetained(const std::optional<Recorded>& backdrop, size_t from, std::vector<DrawCall>* log);

    // The canvas as a list of calls drew it: what is under a dialog, or (made ahead) a whole frame.
    struct Layer {
        TexturePtr tex;
        int w = 0, h = 0;
        std::vector<Recorded> calls;
        uint64_t used = 0;  // the frame that last copied or made it
        uint64_t serial = 0;  // new whenever what it holds changes
        uint64_t grewFrom = 0;  // the serial before the last change, when that was a mend within grewIn
        Region grewIn;
    };
    // The layer that holds calls[first, end), if one does.
    Layer* holding(const std::vector<Recorded>& calls, size_t first, size_t end);
    // The layer most like calls_[first, end), drawn again only where the calls that differ draw;
    // null when too much differs.
    Layer* mend(size_t first, size_t end);
    // Draws calls[first, end) into a layer, never into `keep`; null when no layer can be had.
    Layer* build(const std::vector<Recorded>& calls, size_t first, size_t end, const Layer* keep);
    // The layer calls[first, end) are to be drawn into (never `keep`), with a texture of the canvas's
    // output size, and in `base` the layer that holds their first calls, if one does; null when no
    // layer can be had.
    // Null too when that texture would have to be made and `mayMakeTexture` is false.
    Layer* layerFor(const std::vector<Recorded>& calls, size_t first, size_t end, const Layer* keep, Layer*& base,
                    bool mayMakeTexture = true);
    // A layer no frame used for a while: it holds nothing from now on (and, on a GL renderer,
    // its texture goes).
    void forget(Layer& l);
    void send(const Recorded& r, std::vector<DrawCall>* log);
    // Sends `r` clipped to `area` (within its own clip), or nothing when it reaches no pixel there.
    void sendWithin(Recorded r, const SDL_Rect& area);
    void sendClip(const std::optional<SDL_Rect>& clip);
    void sendFill(const DrawCall& c, std::vector<DrawCall>* log);
    // A texture of one opaque colour, `w` x `h` pixels, without an alpha channel (see sendFill).
    SDL_Texture* flatTexture(int w, int h, SDL_Color c);
    SDL_Texture* keepFlat(int w, int h, uint32_t rgb, TexturePtr tex);

    SDL_Renderer* renderer_;
    std::vector<Recorded> calls_;
    std::optional<SDL_Rect> clip_;
    std::optional<SDL_Rect> sentClip_;
    // The last frame's calls from the first one it drew.
    std::vector<Recorded> last_;
    // Two layers: the one a dialog's frames copy, and the one made ahead for the next dialog (or
    // the base of the next layer: a layer that holds the first calls of another is copied into it).
    // A layer unused for a while is forgotten (see forget).
    Layer layers_[2];
    Layer* inUse_ = nullptr;  // the layer the last frame copied
    struct Flat {
        int w, h;
        uint32_t rgb;
        TexturePtr tex;
        uint64_t used;
    };
    std::vector<Flat> flats_;
    // Retained: the frame the output shows, and the texture that holds it (when it can be had).
    bool retained_ = false;
    Layer kept_;
    bool keptDrawn_ = false;     // kept_.tex holds kept_.calls
    bool shown_ = false;         // the output shows kept_.calls, at shownW_ x shownH_
    int shownW_ = 0, shownH_ = 0;
    std::vector<Recorded> sending_;
    uint64_t pixelsRedrawn_ = 0;
    bool clipsExact_ = false;    // the renderer clips every call exactly (the GL ones; not software)
    uint64_t frames_ = 0;
    bool targetsRefused_ = false;
    bool dimmerMade_ = false;
    bool flatCopies_ = true;  // large translucent fills go as copies of flat textures (software)
    bool lastStable_ = false;           // the last frame drew what the one before it drew
    uint64_t destroyedAtFinish_ = 0;    // texturesDestroyed() when the last frame was sent
    bool backdropCopied_ = false;
    size_t callsSent_ = 0;

    // The last frame drawn into a layer ahead a band of rows at a time, one band a step, so that no
    // step between frames draws a whole frame. It goes on only while every
    // frame repeats those calls and nothing else draws into the layers it uses.
    struct AheadBuild {
        Layer* into = nullptr;  // its calls stay empty (it holds nothing) until it is whole
        SDL_Texture* tex = nullptr;
        Layer* base = nullptr;  // copied under the calls it holds
        SDL_Texture* baseTex = nullptr;
        size_t baseCalls = 0;
        std::vector<Recorded> calls;
        std::vector<int> cuts;  // band edges, logical rows from 0 to the canvas's height
        size_t band = 0;        // the next band to draw
    };
    std::optional<AheadBuild> ahead_;
    // Flat textures made between frames, in bands: the dimmer first, then those wantFlat asked for.
    struct WantedFlat {
        int w, h;
        uint32_t rgb;
    };
    std::deque<WantedFlat> wantedFlats_;
    struct FlatAhead {
        BandedUpload bands;
        WantedFlat flat;
    };
    std::optional<FlatAhead> flatAhead_;
    void makeFlatAhead();
    bool aheadStillGood() const;
    bool startAhead(bool mayMakeTexture);
    void drawAheadBand();
};

}  // namespace plat::sdl
