// The embedded files, registered by name, and the loaders that turn them into
// pictures, fonts and sounds.
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

struct Registry {
    std::vector<std::string> order;
    std::unordered_map<std::string, Resource> byName;
};

Registry& Resources() {
    static Registry r;
    return r;
}

}  // namespace

void RegisterResource(const std::string& name, const uint8_t* data, size_t size) {
    Registry& r = Resources();
    auto it = r.byName.find(name);
    if (it != r.byName.end()) {
        // Registering a name again replaces its bytes and keeps its place.
        it->second = Resource{data, size};
        return;
    }
    r.order.push_back(name);
    r.byName.emplace(name, Resource{data, size});
}

Resource OpenResource(const std::string& name) {
    const Registry& r = Resources();
    auto it = r.byName.find(name);
    if (it == r.byName.end()) return Resource{};
    return it->second;
}

std::vector<std::string> ResourceNames() { return Resources().order; }

std::unique_ptr<Image> LoadImage(const std::string& resourceName) {
    Resource res = OpenResource(resourceName);
    if (res.size == 0) return nullptr;
    return DecodePng(res.data, res.size);
}

Font* LoadFont(const std::string& resourceName, int pixelSize) {
    Resource res = OpenResource(resourceName);
    if (res.size == 0) return nullptr;
    // Fonts live as long as the program: every start-up asks for the same
    // three, so each is made once and keeps its glyph cache. The embedded
    // faces are opened when first used, not at start-up.
    static std::map<std::tuple<std::string, const uint8_t*, int>, Font*> loaded;
    auto key = std::make_tuple(resourceName, res.data, pixelSize);
    auto it = loaded.find(key);
    if (it != loaded.end()) return it->second;
    Font* f = DeferFontFromMemory(res.data, res.size, pixelSize);
    if (f) loaded.emplace(key, f);
    return f;
}

Sound* LoadSound(const std::string& resourceName) {
    Resource res = OpenResource(resourceName);
    if (res.size == 0) return nullptr;
    return CurrentBackend().LoadSound(resourceName, res.data, res.size);
}

}  // namespace platform
