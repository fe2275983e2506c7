/*
 * Brackets one render between setting and clearing the part's modified flag.
 */
#include "RenderedPart.h"

bool RenderedPart::RenderAll() {
    model.Part().set_modified(true);
    const bool rendered = renderer->Render();
    model.Part().clear_modified();
    return rendered;
}
