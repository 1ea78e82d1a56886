#include "platform/Platform.h"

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
