#pragma once
// Draws the shown scene tree onto an SDL renderer whose logical size is the 720 x 1280 canvas.
// The window and the offscreen Shooter share it. Everything it makes from the tree is cached:
// text textures per label (rendered again only when what they show changes), pictures per file and
// raster size, emoji per sequence; what a frame no longer uses is dropped after a few seconds.
// Everything below a scroll view is drawn clipped to its viewport (nested viewports intersect).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Node.h"
#include "platform/sdl/DrawLog.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/TextRender.h"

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
    // are always drawn exactly.
    TreeRenderer(SDL_Renderer* renderer, const WindowOptions& opt, bool live = false);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // Draws every shown node of `engine`, parents before children. `pixelScale` is output pixels per
    // canvas unit (text and vector art are rasterised at that density); `held` is the button under
    // a pressed pointer, drawn with its down face.
    void draw(Engine& engine, float pixelScale, const Button* held);

    // Drops every texture (the renderer is about to go).
    void clear();

    // Debugging: each following frame replaces the contents of `out` with its drawing calls
    // (null: stops).
    void recordDraws(std::vector<DrawCall>* out) { draws_ = out; }
    // A list that each following draw() fills with the labels it drew (null: stops).
    void recordLabels(std::vector<LabelFit>* out) { labels_ = out; }

private:
    struct Texture {
        TexturePtr tex;
        int w = 0, h = 0;
        uint64_t used = 0;
        // Every pixel of the raster is this colour (a dimmer, a plain panel): drawn as a filled
        // rect, several times cheaper than a copy in the software renderer.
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

    void drawNode(Node* n, float opacity, const Button* held);
    // Whether `n` is an opaque screen that hides the whole canvas now (see Node::opaque).
    static bool coversCanvas(const Node* n);
    // Clips what follows to `clip` (canvas units; nullopt: the whole canvas). False when the clip
    // is empty and nothing should be drawn.
    bool setClip(const std::optional<Node::WorldRect>& clip);
    void drawPicture(Node* n, const PictureAsset& asset, Color color, float fill, float opacity, const void* owner);
    void drawLabel(Node* n, const Label& label, float opacity);
    void drawAnim(Node* n, const SkeletonAnim& anim, float opacity);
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
    // A sprite for effects, rasterised at a power-of-two size near `px`.
    Texture* sprite(const std::string& path, float px);
    const std::filesystem::path& fileOf(const std::string& path);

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
    std::unordered_map<std::string, std::string> svgText_;
    std::unordered_map<std::string, std::filesystem::path> files_;
    std::unordered_map<const void*, Sizing> sizing_;
    std::unordered_map<const Label*, TextTexture> texts_;
    std::vector<DrawCall>* draws_ = nullptr;
    std::vector<LabelFit>* labels_ = nullptr;
    std::optional<SDL_Rect> clip_;  // the clip rect set on the renderer now
};

}  // namespace plat::sdl
