/*
 * Supplies the do-nothing boss-key layer, whose grab always fails, and picks the layer for the
 * running session by trying each candidate factory in turn.
 */
#include "platform/Platform.h"

#include "platform/SessionChoice.h"

namespace {
class NullPlatform final : public Platform {
public:
    bool grabBossKey(int, bool, bool) override { return false; }
    void releaseBossKey() override {}
    const char* name() const override { return "null"; }
};
} // namespace

std::unique_ptr<Platform> createNullPlatform() {
    return std::make_unique<NullPlatform>();
}

std::unique_ptr<Platform> createPlatform() {
    // A Wayland session without the portal still tries the X11 layer, because Qt may be running on
    // XWayland there.
    if (SessionEnvironment::fromProcess().waylandSession())
        if (auto portal = createPortalPlatform())
            return portal;
    if (auto x11 = createX11Platform())
        return x11;
    return createNullPlatform();
}
