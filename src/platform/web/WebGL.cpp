// The page's WebGL context, fitted to how the window draws its frames. SDL's GL renderer asks
// checkFramebufferStatus every time it sets a texture as its target, and the window sets one every
// frame it draws (the kept frame, the layers). Where the page's GL runs in another process (a
// phone's browser, chromium's GPU process) that question is a synchronous round trip: the page's
// thread waits for the GPU process to finish everything it was sent, a frame's worth of drawing.
// The answer is known without asking for what SDL attaches: a framebuffer whose only attachment is
// one level-0 RGBA / UNSIGNED_BYTE texture of a size the GL takes is complete (WebGL guarantees that
// combination), and a framebuffer and texture found complete once stay so while that texture is
// the attachment (SDL never gives a texture new storage). Anything else is asked as before.
#include <emscripten.h>

#include "platform/sdl/Shell.h"

namespace {

// Wraps the current context's framebuffer and texture calls, once per context, right after the
// renderer made it and before any texture. Module.quenFramebufferChecks() tells how many questions
// still went to the GL; Module.quenTextureBytes() and quenTexturePeak() the textures' memory.
EM_JS(void, quen_remember_framebuffers, (), {
    var gl = (typeof GLctx !== 'undefined' && GLctx) || Module.ctx;
    if (!gl || gl.quenFramebuffersRemembered) return;
    gl.quenFramebuffersRemembered = true;
    var FRAMEBUFFER = 0x8D40, DRAW_FRAMEBUFFER = 0x8CA9, COLOR_ATTACHMENT0 = 0x8CE0, COMPLETE = 0x8CD5;
    var RGBA = 0x1908, UNSIGNED_BYTE = 0x1401;
    var maxSize = gl.getParameter(gl.MAX_TEXTURE_SIZE);
    var asked = 0;     // questions that went to the GL
    var bound = null;  // the framebuffer drawn into, when known to be one the page made
    var bind = gl.bindFramebuffer, attach = gl.framebufferTexture2D, check = gl.checkFramebufferStatus;
    var attachRenderbuffer = gl.framebufferRenderbuffer;
    gl.bindFramebuffer = function(target, fb) {
        if (target === FRAMEBUFFER || target === DRAW_FRAMEBUFFER) bound = fb || null;
        return bind.call(gl, target, fb);
    };
    gl.framebufferTexture2D = function(target, attachment, textarget, tex, level) {
        if (bound && (target === FRAMEBUFFER || target === DRAW_FRAMEBUFFER) && attachment === COLOR_ATTACHMENT0)
            bound.quenColour = level === 0 ? tex : null;
        return attach.call(gl, target, attachment, textarget, tex, level);
    };
    gl.framebufferRenderbuffer = function(target, attachment, rbtarget, rb) {
        if (bound && (target === FRAMEBUFFER || target === DRAW_FRAMEBUFFER)) bound.quenOther = true;
        return attachRenderbuffer.call(gl, target, attachment, rbtarget, rb);
    };
    gl.checkFramebufferStatus = function(target) {
        var fb = bound, tex = fb && fb.quenColour;
        var mine = (target === FRAMEBUFFER || target === DRAW_FRAMEBUFFER) && tex;
        if (mine && !fb.quenOther && (tex.quenRenderable || tex.quenCompleteIn === fb)) return COMPLETE;
        ++asked;
        var status = check.call(gl, target);
        if (mine && status === COMPLETE) tex.quenCompleteIn = fb;
        return status;
    };
    Module.quenFramebufferChecks = function() { return asked; };

    // Every texture's level 0 as texImage2D last sized it, in bytes, for the page's memory
    // figures: the pictures, the text, the layers and the kept frame alike; now, and the most the
    // page has held at once (the renderer lets go of them all when the game ends).
    var units = [], unit = 0, bytes = 0, peak = 0;
    var activeTexture = gl.activeTexture, bindTexture = gl.bindTexture, texImage2D = gl.texImage2D;
    var deleteTexture = gl.deleteTexture;
    var perPixel = {0x1908: 4, 0x80E1: 4, 0x1907: 3, 0x190A: 2, 0x1906: 1, 0x1909: 1};
    gl.activeTexture = function(u) { unit = u; return activeTexture.call(gl, u); };
    gl.bindTexture = function(target, tex) {
        if (target === 0x0DE1) units[unit] = tex || null;
        return bindTexture.call(gl, target, tex);
    };
    gl.texImage2D = function(target, level, internal, a, b, c, d, e) {
        var tex = units[unit];
        if (target === 0x0DE1 && level === 0 && tex && arguments.length >= 9) {
            var size = a * b * (perPixel[d] || 4);
            bytes += size - (tex.quenBytes || 0);
            tex.quenBytes = size;
            tex.quenRenderable = internal === RGBA && d === RGBA && e === UNSIGNED_BYTE && a > 0 && b > 0 && a <= maxSize && b <= maxSize;
            if (bytes > peak) peak = bytes;
        }
        return texImage2D.apply(gl, arguments);
    };
    gl.deleteTexture = function(tex) {
        if (tex && tex.quenBytes) { bytes -= tex.quenBytes; tex.quenBytes = 0; }
        return deleteTexture.call(gl, tex);
    };
    Module.quenTextureBytes = function() { return bytes; };
    Module.quenTexturePeak = function() { return peak; };
});

}  // namespace

namespace plat::sdl::shell {

void rendererMade() { quen_remember_framebuffers(); }

}  // namespace plat::sdl::shell
