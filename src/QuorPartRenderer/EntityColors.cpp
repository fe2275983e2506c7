#include <QuorKernel/Api.h>
#include <QuorKernel/Attributes.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/EntityColors.h>

namespace QuorViz {

namespace {

/// A kernel value nominally in 0..1 (a colour component, or the opacity 1 - t) as a channel
/// 0..255: clamped to the range first, so out-of-range values saturate instead of wrapping,
/// then `scaled` = 255 x value truncated toward zero. NaN counts as 0.
unsigned short toChannel(double scaled) {
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 255.0) return 255;
    return static_cast<unsigned short>(static_cast<int>(scaled));
}

unsigned short componentChannel(double component) { return toChannel(component * 255.0); }

/// 255 - t x 255 with t clamped to 0..1, so a transparency of 0.25 gives 191.
unsigned short alphaFromTransparency(double transparency) {
    const double t = transparency > 1.0 ? 1.0 : (transparency > 0.0 ? transparency : 0.0);
    return toChannel(255.0 - t * 255.0);
}

/// The entity's own rgb colour, if it has one.
bool entityRgb(ENTITY* entity, rgb_color& color) {
    int found = 0;
    api_rh_get_entity_rgb(entity, color, 0, found);
    return found != 0;
}

/// The transparency of the material of the entity's rendering attribute, if it has one.
bool entityTransparency(ENTITY* entity, double& transparency) {
    auto* render = dynamic_cast<ATTRIB_RENDER*>(find_attrib(entity, ATTRIB_RH_TYPE, ATTRIB_RENDER_TYPE, -1, -1));
    if (render == nullptr || render->material() == nullptr) return false;
    return rh_get_material_transparency(render->material(), transparency) != 0;
}

void setRgb(QELVizCore::RGBAColor& target, const rgb_color& source) {
    target.red = componentChannel(source.red());
    target.green = componentChannel(source.green());
    target.blue = componentChannel(source.blue());
}

} // namespace

bool getEntityRGBAColor(ENTITY* entity, QELVizCore::RGBAColor& color) {
    if (entity == nullptr) return false;
    rgb_color rgb;
    const bool hasRgb = entityRgb(entity, rgb);
    if (hasRgb) setRgb(color, rgb);
    double transparency = 0.0;
    if (entityTransparency(entity, transparency)) color.alpha = alphaFromTransparency(transparency);
    return hasRgb;
}

bool AQuorRenderer::getObjectRGBAColor(ENTITY* entity, QELVizCore::RGBAColor& color, bool& isDefault) const {
    isDefault = false;
    rgb_color rgb;
    if (entity == nullptr || !entityRgb(entity, rgb)) return false;
    setRgb(color, rgb);
    color.alpha = 255;
    return true;
}

} // namespace QuorViz
