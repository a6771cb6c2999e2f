/*
 * Takes screenshots through one OffscreenCanvas that lives as long as the Shooter: each shot first
 * checks that the canvas was made, then draws the scene, then saves that frame.
 */
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/SdlBackend.h"

namespace plat::sdl {

struct Shooter::Impl {
    explicit Impl(const WindowOptions& opt) : canvas(opt) {}
    OffscreenCanvas canvas;
};

Shooter::Shooter(const WindowOptions& opt) : impl_(std::make_unique<Impl>(opt)) {}
Shooter::~Shooter() = default;

bool Shooter::shot(Engine& engine, const std::string& file, std::string& err) {
    if (!impl_->canvas.ok()) {
        err = impl_->canvas.error();
        return false;
    }
    impl_->canvas.draw(engine);
    return impl_->canvas.save(file, err);
}

}  // namespace plat::sdl
