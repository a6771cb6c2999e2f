#pragma once
// Draws the shown scene tree onto an SDL renderer whose logical size is the 720 x 1280 canvas.
// The window and the offscreen Shooter share it. Everything it makes from the tree is cached:
// text textures per label (rendered again only when what they show changes), pictures per file and
// raster size, emoji per sequence. Pictures stay for the session within a memory budget (the least
// recently drawn go first beyond it); text textures of labels no longer in the tree go after a few
// seconds. Everything below a scroll view is drawn clipped to its viewport (nested viewports
// intersect), and what lies out of its reach there is not walked at all (see `outOfReach`).
//
// Live frames (the window) make almost nothing themselves: between frames, `prepare` rasterises
// ahead what hidden screens and templates would show, and a frame draws a picture it has at another
// size scaled, leaving the exact raster to the next `prepare`. What a live frame still has to make
// (new text, a picture never seen) it makes within a time budget; a label or picture left over is
// drawn from the next frame on, never from a stale texture.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Node.h"
#include "platform/sdl/DrawLog.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/FrameDraw.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/RasterWorker.h"
#include "platform/sdl/TextRender.h"
#include "platform/sdl/TextureUpload.h"

namespace plat {
class Engine;
class Node;
class Button;
class Label;
class Resources;
class SkeletonAnim;
class ParticleBurst;
struct PictureAsset;
}  // namespace plat

namespace plat::sdl {

class TreeRenderer {
public:
    // `live`: frames follow each other on screen, so art that changes size every frame (a pop-in,
    // a pulse) may be drawn from its last raster, scaled, until it holds still. Offscreen shots
    // are always drawn exactly. `renderer` may be null until attach() (see makeOpening).
    TreeRenderer(SDL_Renderer* renderer, const WindowOptions& opt, bool live = false);
    // Picture rasters kept for the session, in bytes of texture (4 a pixel), on any canvas: what a
    // phone's browser can spare (256 MiB) less the page's heap (64) and what else its GL holds at
    // the most at that density (up to 96 measured: the kept frame, the two layers and the dimmer at
    // the canvas's size, the text, and what a frame makes past the budget before the least recently
    // drawn go). Every picture of the game takes about 85 MiB at one output pixel per unit,
    // 224 MiB on a phone's 1170-pixel canvas: there, pictures for hidden screens are made ahead
    // only up to it, and what a frame draws is never dropped.
    static constexpr size_t kPictureBudgetBytes = size_t(96) << 20;
    // Past the budget the least recently drawn pictures go until this much is left; pictures are
    // made ahead only up to it, so a picture made ahead never pushes out another made ahead, to be
    // made again at the next scan.
    static constexpr size_t kPictureKeepBytes = kPictureBudgetBytes / 10 * 9;
    // What a live frame may spend making text and pictures, seconds; the rest waits for `prepare`.
    static constexpr double kFrameMakeBudget = 0.001;
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // Draws every shown node of `engine`, parents before children. `pixelScale` is output pixels per
    // canvas unit (text and vector art are rasterised at that density); `held` is the button under
    // a pressed pointer, drawn with its down face. False when nothing was sent: a retained output
    // shows this frame already (see setRetained).
    bool draw(Engine& engine, float pixelScale, const Button* held);
    // The output keeps what it was sent until the next frame (a window between presents): the frame
    // is kept in a texture and drawn again only where it changed, a frame that changed nothing is
    // not sent, and draw() clears the output itself (FrameDraw::setRetained).
    void setRetained(bool on) { frameDraw_.setRetained(on); }
    // What the output showed was lost (the window was exposed): the next frame is sent whole.
    void invalidateShown() { frameDraw_.invalidate(); }

    // Work between frames, for at most `budgetSeconds`: rasterises ahead the pictures that nodes not
    // drawn yet (hidden screens, templates of clones) would need at `pixelScale`. False when nothing
    // is left to make.
    bool prepare(Engine& engine, float pixelScale, double budgetSeconds);

    // Drops every texture (the renderer is about to go).
    void clear();

    // The window's opening: a renderer made with no SDL renderer yet (null) does, in makeOpening,
    // what the first frame of `engine` would make at `pixelScale` without one, the rasters of the
    // SVG pictures it shows and the images of its labels, as surfaces; the window calls it on a
    // thread while it opens and then attaches its renderer. The first draw() only turns them into
    // textures. Rasters made for another scale than the first frame's are kept as rasters of that
    // size; text images that do not match what the frame draws are left unused.
    void makeOpening(Engine& engine, float pixelScale);
    // A build without threads whose host makes SVG rasters (the browser) hands the opening's
    // pictures to the host, and the first frame waits for them: true while some are still out.
    // Each call takes in what came back (one the host could not make is made here).
    bool openingOut();
    void attach(SDL_Renderer* renderer);

    // Debugging: each following frame replaces the contents of `out` with its drawing calls
    // (null: stops).
    void recordDraws(std::vector<DrawCall>* out) { draws_ = out; }
    // A list that each following draw() fills with the labels it drew (null: stops).
    void recordLabels(std::vector<LabelFit>* out) { labels_ = out; }

private:
    struct Texture {
        TexturePtr tex;
        int w = 0, h = 0;  // the raster's size
        size_t bytes = 0;  // of the texture
        uint64_t used = 0;
        // Every pixel of the raster is this colour (a dimmer, a plain panel): drawn as a filled
        // rect, several times cheaper than a copy in the software renderer. Made between frames,
        // its texture is one pixel of that colour, stretched where it is drawn turned.
        std::optional<SDL_Color> flat;
    };
    struct TextKey {
        uint64_t version = 0;
        std::string text;
        TextStyle style;
        bool operator==(const TextKey&) const = default;
    };
    // How long something has been changing size: the number of frames in a row, each drawn at
    // another size than the frame before.
    struct Sizing {
        int w = 0, h = 0;
        uint64_t frame = 0;
        int changing = 0;
        // Records this frame's size; true while it has changed for two frames or more.
        bool animating(int nw, int nh, uint64_t now);
    };
    struct TextTexture {
        TextKey key;
        TexturePtr tex;
        int w = 0, h = 0, pad = 0;
        int drawnPx = 0;  // the size the texture was drawn at: below the style's when shrunk to fit
        uint64_t used = 0;
        Sizing sizing;
    };

    // A shown node to draw, with what it inherits from above: opacity and the clip of the scroll
    // views it lies in.
    struct Item {
        Node* node;
        float opacity;
        std::optional<Node::WorldRect> clip;
    };
    // The shown subtree of `n` in draw order, parents first, less what lies out of reach.
    void collect(Node* n, float opacity, const std::optional<Node::WorldRect>& clip, std::vector<Item>& out);
    // Fills items_ with what `engine` shows; returns the first item not hidden by an opaque screen.
    size_t collectShown(Engine& engine);
    // The SVG rasters the items from `firstSeen` on need and have not, cut in bands to be made in
    // parallel (see rasteriseBands).
    struct ShownRasters {
        struct Want {
            std::string key, path;
            int pw, ph;
        };
        std::vector<Want> wants;
        std::vector<BandJob> jobs;
        std::vector<std::pair<size_t, size_t>> bandsOf;  // per want: first job, count
    };
    ShownRasters planShownRasters(size_t firstSeen);
    // The density, as a part of the frame's, that a live window's first frame rasterises an SVG
    // at that covers `area` canvas units. With threads they are made while the window opens, so
    // exactly. Without (the browser) the page waits for each in turn: there they are made at half
    // the density, drawn scaled, and the exact ones follow between frames as for any picture drawn
    // at another size. A picture that covers a fourth of the canvas or more (a background, whose
    // cost grows with its pixels) is made at a third: soft colour fields lose nothing one sees in
    // the moment before the exact one comes.
    static constexpr float kOpeningDensity = kThreaded ? 1.0f : 0.5f;
    static constexpr float kOpeningDensityLarge = kThreaded ? 1.0f : 0.34f;
    float openingDensity(float area) const;
    // A raster made away from the renderer, waiting for its texture.
    struct MadeRaster {
        std::string key, path;
        SurfacePtr surface;
        RasterLook look;
    };
    // The planned rasters whose bands were all made, put together.
    static std::vector<MadeRaster> assemble(ShownRasters& plan);
    // The first frame: takes in the rasters the opening made; a live one also rasterises every
    // other SVG it shows at once, in parallel.
    void makeFirstFrame(size_t firstSeen);
    void drawNode(Node* n, float opacity, const Button* held);
    void drawLabelTexture(Node* n, const Label& label, const TextTexture& e, float stretch, float opacity);
    // Whether `n`, drawn inside `clip`, is out of reach there: its rect grown by its own width and
    // height on every side misses the clip. An item of a scroll view keeps what it draws within that
    // reach, so such a node is skipped with everything below it. Nodes of no size are never out.
    static bool outOfReach(const Node* n, const Node::WorldRect& clip);
    // Whether `n` is an opaque screen that hides the whole canvas now (see Node::opaque).
    static bool coversCanvas(const Node* n);
    // Clips what follows to `clip` (canvas units; nullopt: the whole canvas). False when the clip
    // is empty and nothing should be drawn.
    bool setClip(const std::optional<Node::WorldRect>& clip);
    void drawPicture(Node* n, const PictureAsset& asset, Color color, float fill, float opacity, const void* owner);
    void drawLabel(Node* n, const Label& label, float opacity);
    void drawAnim(Node* n, const SkeletonAnim& anim, float opacity);
    // The sprites an animation effect draws, so they can be made before it plays.
    static std::vector<std::string> effectSprites(const std::string& effect);
    void drawBurst(Node* n, const ParticleBurst& burst, float opacity);
    // One texture onto the canvas, turned (degrees, clockwise) about `centre` (null: the middle
    // of `dst`) and mirrored as asked; `src` null is the whole texture.
    void copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, double angle = 0,
              const SDL_FPoint* centre = nullptr, SDL_RendererFlip flip = SDL_FLIP_NONE);
    // Untextured triangles blended with `mode`.
    void shape(std::vector<SDL_Vertex>&& v, SDL_BlendMode mode);
    // `dst` blended with `c`.
    void fillRect(const SDL_FRect& dst, SDL_Color c);

    // A picture's texture for drawing at `pw` x `ph` output pixels; null when it cannot be had.
    Texture* picture(const std::string& path, int pw, int ph, const void* owner);
    Texture* emoji(const std::string& path);
    Texture* raster(const std::string& path, const std::filesystem::path& file, int pw, int ph);
    // The file's SVG text sized to pw x ph and stretched to fill it.
    std::string sizedSvg(const std::string& path, const std::filesystem::path& file, int pw, int ph);
    // Makes a texture of a raster and keeps it under `key` (`svgPath`: the SVG it was made from).
    std::unordered_map<std::string, Texture>::iterator adopt(const std::string& key, const std::string& svgPath,
                                                             SurfacePtr s, const RasterLook& look,
                                                             const std::string& loadError);
    // Keeps `tex`, made of a raster w x h, under `key` (null: it could not be made, `why`).
    std::unordered_map<std::string, Texture>::iterator keepPicture(const std::string& key, const std::string& svgPath,
                                                                   TexturePtr tex, int w, int h, const RasterLook& look,
                                                                   const std::string& why);
    // A raster of an SVG for drawing at `pw` x `ph`: the exact one when made, else (live) another
    // size of the same file, scaled, with the exact one left to `prepare`; made now only when no
    // raster of the file exists and the frame's budget allows. `owner` follows pop-ins.
    Texture* svgRaster(const std::string& path, const std::filesystem::path& file, int pw, int ph,
                       const void* owner);
    static std::string rasterKey(const std::string& path, int pw, int ph);

    // ---- making ahead (TreeRendererAhead.cpp)
    // Whether a live frame may still make something now (the first frame makes all it shows).
    bool mayMake() const;
    // Charges what was made since `start` (a performance counter) to this frame's budget.
    void charge(uint64_t start);
    // `ahead`: for a node no frame draws yet (a scan found it); such a picture is made only within
    // the budget. What frames ask for is made first, labels before pictures; what scans find follows
    // in the order they found it, labels and pictures alike, so the screens first in the tree (the
    // main screen under every dialog) are whole first.
    void wantPicture(const std::string& path, int pw, int ph, bool ahead = false);
    void wantLabel(Node* n, const Label* label, bool ahead = false);
    // Walks the whole tree, hidden screens too, and queues what is not made yet; keeps what is.
    // It walks the tree twice: first for what each hidden screen would show the moment it opens
    // (its nodes shown below its own root, no effect sprites), then for everything else, so a screen
    // about to open is whole before the effects and nested dialogs of any other.
    void scan(Engine& engine);
    // `hidden`: the nodes on the way down to `n` that are hidden themselves, `n` included.
    void scanNode(Node* n, const std::optional<Node::WorldRect>& clip, int hidden);
    bool scanAll_ = false;  // the second walk
    // What makeOne did, so its cost is known the next time.
    enum class Made { Nothing, Queued, Label, Emoji, Raster };
    // Makes (or hands to the worker) one queued thing; Nothing when the queue is empty.
    Made makeOne();
    struct WantedLabel;
    struct WantedPicture;
    // Whether makeOne takes a label next (else a picture, when one is queued).
    bool labelNext() const;
    // One queued label or picture made; Nothing when it needs making no more.
    Made makeLabel(WantedLabel w);
    Made makePicture(WantedPicture w);
    // What the next makeOne will cost, seconds, from what such steps cost before.
    double nextMakeCost() const;
    // A text the worker made, taken in when it is still wanted: a texture made in bands (or at once
    // when it has no pixels).
    void takeText(RasterWorker::TextDone d);
    // The next step of the texture being made in bands; when it is whole it is kept.
    void uploadStep();
    // The text style a label is drawn with now.
    TextStyle styleOf(const Node* n, const Label& label) const;
    // A label's text in `style`, drawn smaller where one line would not fit the node's width;
    // `drawnPx` gets the size it was drawn at.
    TextImage fitText(Node* n, const Label& label, const TextStyle& style, int& drawnPx);
    // Makes the label's texture for `key` (its look now), from the opening's image when it matches.
    void renderLabel(Node* n, const Label& label, TextTexture& e, TextKey key);
    // The label's texture becomes `tex` (null: nothing to draw), an image w x h with `pad` around.
    void setText(TextTexture& e, TextKey key, TexturePtr tex, int w, int h, int pad, int drawnPx);
    // The width of a node's box in output pixels, what a one-line label is fitted to.
    int boxPxOf(const Node* n) const;
    void dropPicture(std::unordered_map<std::string, Texture>::iterator it);
    // A sprite for effects, rasterised at a power-of-two size near `px`.
    Texture* sprite(const std::string& path, float px);
    const std::filesystem::path& fileOf(const std::string& path);
    // Whether a picture's file is an SVG (rasterised at the size drawn); its name's end, read as it
    // is: a path's extension() splits the whole path, and scans ask it of every picture.
    static bool isSvgFile(const std::filesystem::path& file) {
        const std::string& s = file.native();
        return s.size() > 4 && s.compare(s.size() - 4, 4, ".svg") == 0 && s[s.size() - 5] != '/';
    }

    // Effect primitives, in logical pixels (y down).
    void drawSprite(const std::string& path, float cx, float cy, float size, Color c, float alpha,
                    float angle, SDL_BlendMode mode);
    void drawRays(float cx, float cy, int count, float inner, float outer, float halfWidthRad,
                  float turn, Color c, float alpha);
    void drawStar(float cx, float cy, int points, float outer, float inner, float turn, Color c, float alpha);
    void drawAnnulus(float cx, float cy, float r, float thickness, Color c, float alpha);
    void evict();

    SDL_Renderer* renderer_;
    bool live_;
    FontCache fonts_;
    Resources* resources_ = nullptr;
    float pixelScale_ = 1;
    uint64_t frame_ = 0;
    std::unordered_map<std::string, Texture> pictures_;
    std::unordered_map<std::string, std::string> lastRaster_;  // path -> key of its newest raster
    // The opening's pictures made at a lower density (path -> the key of that raster): their exact
    // rasters replace them all in one frame, once each one drawn has its own, or kOpeningSwapFrames
    // after the first frame. Each frame a page sends costs it a compositing step; one a picture
    // would be a dozen in the first seconds of a start.
    std::unordered_map<std::string, std::string> openingStandIns_;
    int openingWaiting_ = 0;  // opening pictures drawn this frame whose exact raster is not made yet
    static constexpr uint64_t kOpeningSwapFrames = 120;
    // The opening's raster of `path` while its exact one (`exact`, made) is held back, else null.
    Texture* heldStandIn(const std::string& path, const std::string& exact);
    std::unordered_map<std::string, std::string> svgText_;
    std::unordered_map<std::string, std::filesystem::path> files_;
    std::unordered_map<const void*, Sizing> sizing_;
    std::unordered_map<const Label*, TextTexture> texts_;
    std::vector<DrawCall>* draws_ = nullptr;
    std::vector<LabelFit>* labels_ = nullptr;
    FrameDraw frameDraw_;  // the frame's calls, sent at its end

    // Making ahead.
    struct WantedPicture {
        std::string path;
        int pw = 0, ph = 0;  // 0 x 0: an emoji or a bitmap, made at its own size
        bool ahead = false;  // asked for by a scan (a hidden node), not by a frame
        uint64_t order = 0;  // when it was asked for, among everything queued
    };
    struct WantedLabel {
        NodeWatch node;
        const Label* label;
        bool ahead = false;
        uint64_t order = 0;
    };
    // Frames' pictures at the front, scans' at the back in the order found.
    std::deque<WantedPicture> wantedPictures_;
    std::deque<WantedLabel> wantedLabels_;  // asked for by frames
    std::deque<WantedLabel> aheadLabels_;   // hidden labels a scan found
    std::unordered_map<const Label*, bool> wantedLabelSet_;  // labels queued: whether only ahead
    std::unordered_map<std::string, bool> wantedKeys_;  // picture keys queued: whether only ahead
    uint64_t nextOrder_ = 0;
    uint64_t nextScan_ = 0;
    double madeThisFrame_ = 0;  // seconds spent making in this frame
    bool ahead_ = false;        // inside prepare: making ahead, which no frame's budget limits
    size_t pictureBytes_ = 0;
    size_t pendingBytes_ = 0;  // of the rasters at the worker
    std::vector<Item> items_;  // reused by every frame
    std::unique_ptr<RasterWorker> worker_;  // live renderers only
    std::vector<RasterWorker::Done> ready_;  // rasters finished, waiting for their texture
    struct AtWorker {
        std::string svgPath;
        size_t bytes = 0;
    };
    std::unordered_map<std::string, AtWorker> svgOf_;  // the rasters at the worker, by key (and in upload)
    // Labels' texts at the worker, by the id they were queued under; a label's newest id.
    struct TextAtWorker {
        NodeWatch node;
        const Label* label = nullptr;
        TextKey key;
        bool shown = false;  // a frame drew it: worth waiting for between frames
    };
    std::unordered_map<uint64_t, TextAtWorker> textsAtWorker_;
    std::unordered_map<const Label*, uint64_t> textIdOf_;
    uint64_t nextTextId_ = 1;
    std::deque<RasterWorker::TextDone> readyTexts_;
    // The one texture made in bands between frames, shown once whole: a picture's raster (its key
    // stays in svgOf_ until then) or a label's text (its id stays at the worker).
    struct Upload {
        BandedUpload bands;
        std::string key, svgPath;
        RasterLook look;
        uint64_t textId = 0;  // a text's, else 0
        int pad = 0, drawnPx = 0;
        int rasterW = 0, rasterH = 0;  // a one-colour raster's, made a texture of one pixel
    };
    std::optional<Upload> upload_;
    // What steps between frames took lately, to start one only when it fits what is left.
    struct StepCosts {
        // Seconds; below 0 until a step of the kind was measured.
        double ahead = -1, scan = -1, label = -1, emoji = -1, raster = -1;
        double made = 0.5e-9, copied = 0.5e-9;                          // seconds per byte of texture
        double aheadPixel = 3e-9;  // seconds per output pixel a band of the layer ahead draws
    } costs_;
    // Drops the texts at the worker and the upload (the caches start afresh).
    void dropMaking();

    // What makeOpening made, taken by the first frame.
    struct OpenedText {
        TextKey key;
        TextImage image;
        int drawnPx = 0;
    };
    std::vector<MadeRaster> openedRasters_;
    std::unordered_map<const Label*, OpenedText> openedTexts_;
    // The opening's rasters at the host (their ids are kOpeningRasterId + their job's index), and
    // how many are still out.
    static constexpr uint32_t kOpeningRasterId = 0x80000000u;
    ShownRasters openingAtHost_;
    size_t openingOut_ = 0;
    bool handOpeningToHost(ShownRasters& plan);
};

}  // namespace plat::sdl
