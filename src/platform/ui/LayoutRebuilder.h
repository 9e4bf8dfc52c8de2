#pragma once
// Runs the layout of a subtree now: first every width, then every height
// (a height may depend on a width), each from the top down: an element's
// size fitter, then its layout group placing its children, then the children.

namespace Engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace Engine
